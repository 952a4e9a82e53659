/*
 * Covers the whole screen whatever the size of its own rectangle, and passes clicks on to
 * on_click.
 */
#include "runtime/ui/touch_blocker.h"

namespace rt {

bool TouchBlocker::screen_quad(IntSize screen, Vec2 (&out)[4]) const {
    const float w = static_cast<float>(screen.w);
    const float h = static_cast<float>(screen.h);
    out[0] = {0, 0};
    out[1] = {w, 0};
    out[2] = {w, h};
    out[3] = {0, h};
    return true;
}

void TouchBlocker::collect_draw(DrawCollector& out) const {
    const Color c = drawn_color();
    // A transparent blocker adds no draw item; its quad does not depend on the colour.
    if (c.a <= 0.0f) return;
    DrawItem item;
    item.kind = DrawKind::Solid;
    item.color = c;
    emit(out, std::move(item));
}

void TouchBlocker::on_pointer_click(const PointerEvent& /*e*/) { on_click.invoke(); }

void TouchBlocker::expose(Exposed& out) const { out.add("alpha", drawn_color().a); }

}  // namespace rt

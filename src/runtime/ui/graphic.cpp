/*
 * Ties a UI element to its object's rectangle and queues draw items at whatever quad the virtual
 * screen_quad gives.
 */
#include "runtime/ui/graphic.h"

#include "runtime/object.h"

namespace rt {

void UiGraphic::on_awake() { rect_ = UiRect::ensure(*object()); }

bool UiGraphic::screen_quad(IntSize screen, Vec2 (&out)[4]) const {
    const UiRect* r = rect_.get();
    return r && r->screen_quad(screen, out);
}

void UiGraphic::emit(DrawCollector& out, DrawItem item) const {
    if (!out.in_canvas()) return;
    Vec2 quad[4];
    if (!screen_quad(out.screen(), quad)) return;
    // Added with a zero quad; the corners, already in screen pixels, are written in afterwards.
    const Vec2 none[4]{};
    DrawItem& added = out.add(*object(), std::move(item), none);
    for (int i = 0; i < 4; ++i) added.quad[i] = quad[i];
}

}  // namespace rt

/*
 * Measures the text in reference pixels for layout and emits it as a draw item in screen pixels.
 * Both use the same text, face and wrap setting.
 */
#include "runtime/ui/text.h"

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

Vec2 UiText::preferred_size() const {
    const World* w = world();
    if (!w) return {};
    // A width of 0 is passed when wrapping is off or there is no rectangle.
    const float wrap_width = wrap && rect() ? rect()->rect_size().x : 0.0f;
    return w->text_metrics().measure(text_, font_px, face, wrap_width);
}

void UiText::collect_draw(DrawCollector& out) const {
    const Color c = drawn_color();
    // Empty or fully transparent text adds no item, nor does text outside a canvas.
    if (text_.empty() || c.a <= 0.0f || !out.in_canvas()) return;
    DrawItem item;
    item.kind = DrawKind::Text;
    item.color = c;
    item.text = text_;
    // Draw items are in screen pixels: scale the reference size like the rectangle.
    item.font_px = font_px * ui_to_screen(*object(), out.screen()).scale().y;
    item.face = face;
    item.halign = halign;
    item.valign = valign;
    item.wrap = wrap;
    item.bold = bold;
    emit(out, std::move(item));
}

void UiText::expose(Exposed& out) const {
    out.add("text", text_);
    out.add("alpha", drawn_color().a);
}

}  // namespace rt

/*
 * Draws an element as an image, or as a solid rectangle when the image name is empty, with an
 * optional partial fill. collect_draw builds the item and passes it to the base's emit, which
 * calls back into screen_quad here, so drawn_rect decides where it lands. The image id is looked
 * up on the first draw and kept until set_image resets it.
 */
#include "runtime/ui/image.h"

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

Rect UiImage::drawn_rect() const {
    const UiRect* r = rect();
    if (!r) return {};
    Rect box = r->local_rect();
    if (!preserve_aspect || image_size.x <= 0.0f || image_size.y <= 0.0f || box.w <= 0.0f || box.h <= 0.0f) {
        return box;
    }
    const float aspect = image_size.x / image_size.y;
    // The pivot shares out the spare space: square art in a 200x100 box gives w = 100, and pivot.x
    // 0.5 moves x right by 50.
    if (box.w / box.h > aspect) {
        const float w = box.h * aspect;
        box.x += (box.w - w) * r->pivot.x;
        box.w = w;
    } else {
        const float h = box.w / aspect;
        box.y += (box.h - h) * r->pivot.y;
        box.h = h;
    }
    return box;
}

bool UiImage::screen_quad(IntSize screen, Vec2 (&out)[4]) const {
    if (!rect()) return false;
    ui_local_rect_to_quad(*object(), screen, drawn_rect(), out);
    return true;
}

void UiImage::collect_draw(DrawCollector& out) const {
    const Color c = drawn_color();
    if (c.a <= 0.0f) return;
    if (fill_method != FillMethod::None && fill_amount <= 0.0f) return;
    DrawItem item;
    if (image_.empty()) {
        item.kind = DrawKind::Solid;
    } else {
        if (image_id_ == kNoImage) image_id_ = out.world().images().id(image_);
        item.kind = DrawKind::Image;
        item.image = image_id_;
    }
    item.color = c;
    item.fill = fill_method;
    item.fill_amount = clamp01(fill_amount);
    item.fill_origin = fill_origin;
    item.fill_clockwise = fill_clockwise;
    emit(out, std::move(item));
}

void UiImage::expose(Exposed& out) const {
    out.add("image", image_);
    out.add("alpha", drawn_color().a);
    if (fill_method != FillMethod::None) out.add("fill_amount", fill_amount);
}

}  // namespace rt

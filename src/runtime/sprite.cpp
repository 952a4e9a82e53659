/*
 * Turns sprite and rectangle components into draw items, which add_rect() receives with the owning
 * object, a size and a sorting order.
 */
#include "runtime/sprite.h"

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

void SpriteRenderer::collect_draw(DrawCollector& out) const {
    if (image_.empty()) return;
    // The name is looked up once and the id kept until set_image() resets it.
    if (image_id_ == kNoImage) image_id_ = out.world().images().id(image_);
    const Color tint = color * material.get_color("_Color");
    // A fully transparent sprite is still drawn when it emits light.
    if (tint.a <= 0.0f && !material.is_keyword_enabled("_EMISSION")) return;
    DrawItem item;
    item.kind = DrawKind::Image;
    item.image = image_id_;
    item.color = tint;
    if (material.is_keyword_enabled("_EMISSION")) {
        item.emissive = true;
        item.emission = material.get_color("_EmissionColor");
    }
    // A flipped axis starts at 1 and runs by -1 back to 0.
    item.uv = {flip_x ? 1.0f : 0.0f, flip_y ? 1.0f : 0.0f, flip_x ? -1.0f : 1.0f, flip_y ? -1.0f : 1.0f};
    // Puts the pivot on the object's origin: width 2 with pivot 0 centres the image at x = 1.
    const Vec2 center{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
    out.add_rect(*object(), std::move(item), center, size, sorting_order);
}

void SpriteRenderer::expose(Exposed& out) const {
    out.add("image", image_);
    out.add("alpha", color.a * material.get_color("_Color").a);
    if (material.is_keyword_enabled("_EMISSION")) out.add("emission", true);
}

void SolidRect::collect_draw(DrawCollector& out) const {
    DrawItem item;
    item.kind = DrawKind::Solid;
    item.color = color;
    out.add_rect(*object(), std::move(item), {0, 0}, size, sorting_order);
}

}  // namespace rt

/*
 * Scrolls a content object vertically behind a viewport rectangle. offset_ is the state everything
 * shares: how far the content's top sits above the viewport's top. Dragging, the normalized
 * position and scroll_into_view all go through set_scroll_offset, and apply clamps the offset and
 * moves the content. apply also runs on start and on every late step, so a position given to the
 * content by other code is overwritten vertically.
 */
#include "runtime/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

float ScrollView::max_offset() const {
    const Object* c = content.get();
    const UiRect* view = rect();
    const UiRect* cr = c ? c->get<UiRect>() : nullptr;
    // With no content or rectangle the limit is 0, which makes apply reset the offset to 0.
    if (!cr || !view) return 0.0f;
    const float content_h = cr->rect_size().y * c->local_scale().y;
    return std::max(0.0f, content_h - view->rect_size().y);
}

void ScrollView::set_scroll_offset(float offset) {
    // Clamping would let a NaN through, since its comparisons are all false, and it would end up
    // in the content's position.
    offset_ = std::isnan(offset) ? 0.0f : offset;
    apply();
}

float ScrollView::normalized_position() const {
    const float m = max_offset();
    // 1 is the top and 0 the bottom: offset 50 of 200 gives 0.75. Content that fits reports 1.
    return m > 0.0f ? 1.0f - offset_ / m : 1.0f;
}

void ScrollView::set_normalized_position(float t) { set_scroll_offset((1.0f - clamp01(t)) * max_offset()); }

void ScrollView::apply() {
    offset_ = std::clamp(offset_, 0.0f, max_offset());
    Object* c = content.get();
    const UiRect* view = rect();
    const UiRect* cr = c ? c->get<UiRect>() : nullptr;
    if (!cr || !view) return;
    const Rect vr = view->local_rect();
    const Rect local = cr->local_rect();
    // The content's top edge, in the viewport's space, sits offset_ above the viewport's top.
    const float top_in_content = (local.y + local.h) * c->local_scale().y;
    Vec3 p = c->local_position();
    // With the viewport from -100 to 100, the content's top 250 above its pivot and offset 50, y
    // is -100, which puts that top at 150.
    p.y = vr.y + vr.h - top_in_content + offset_;
    c->set_local_position(p);
}

void ScrollView::on_start() { apply(); }

// The content may grow or shrink at any time: keep it within the limits.
void ScrollView::on_late_step(float /*dt*/) { apply(); }

void ScrollView::collect_draw(DrawCollector& out) const {
    const Color c = drawn_color();
    if (c.a <= 0.0f) return;
    DrawItem item;
    item.kind = DrawKind::Solid;
    item.color = c;
    emit(out, std::move(item));
}

bool ScrollView::clip_children(const DrawCollector& in, Rect& out) const {
    Vec2 quad[4];
    if (!screen_quad(in.screen(), quad)) return false;
    // The clip is axis-aligned, so a rotated viewport clips to its bounding box.
    out = ui_quad_bounds(quad);
    return true;
}

float ScrollView::pixels_per_unit() const {
    if (!world() || !object()) return 1.0f;
    const float s = ui_to_screen(*object(), world()->screen_size()).scale().y;
    return s > 0.0f ? s : 1.0f;
}

// Each drag event is measured from this offset and the press point, not from the last event, so
// nothing accumulates.
void ScrollView::on_drag_begin(const PointerEvent& /*e*/) { drag_start_offset_ = offset_; }

void ScrollView::on_drag(const PointerEvent& e) {
    // Dragging up moves the content up, that is, scrolls down the list.
    set_scroll_offset(drag_start_offset_ + (e.position.y - e.press_position.y) / pixels_per_unit());
}

void ScrollView::expose(Exposed& out) const {
    out.add("scroll_offset", offset_);
    out.add("normalized_position", normalized_position());
}

void scroll_into_view(const Object& obj) {
    for (const Object* p = obj.parent(); p; p = p->parent()) {
        auto* view = p->get<ScrollView>();
        Object* content = view ? view->content.get() : nullptr;
        const auto* view_rect = view ? view->rect() : nullptr;
        const auto* content_rect = content ? content->get<UiRect>() : nullptr;
        if (!content_rect || !view_rect) continue;
        bool inside = false;
        for (const Object* q = &obj; q && !inside; q = q->parent())
            inside = q == content;
        // An object can sit under the view without being in its content; scrolling would not move
        // it.
        if (!inside) continue;
        const Vec2 at = (content->world_matrix().inverse() * obj.world_matrix()).apply({0, 0});
        const Rect local = content_rect->local_rect();
        const float from_top = local.y + local.h - at.y;
        // Aims to put the object's origin mid-viewport: 300 below the top in a 200 high view asks
        // for offset 200. Near either end the clamp wins. The loop then goes on to any outer
        // views.
        view->set_scroll_offset(from_top - view_rect->rect_size().y * 0.5f);
    }
}

}  // namespace rt

/*
 * Maps a pointer position along the rectangle to a value, and the value back to the fill and the
 * handle. Presses and drags go through drag_to and end in set_value, which applies the limits,
 * refreshes the visuals and then notifies. The press sets grab_offset_, which the drags after it
 * rely on.
 */
#include "runtime/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

namespace {
bool is_within(const Object* obj, const Object* root) {
    for (const Object* o = obj; o; o = o->parent()) {
        if (o == root) return true;
    }
    return false;
}
}  // namespace

void Slider::set_value(float v, bool notify) {
    // The limits may be given in reverse, while std::clamp needs the lower one first.
    const float lo = std::min(min_value, max_value);
    const float hi = std::max(min_value, max_value);
    // NaN would pass through std::clamp and differ from value_ on every call.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (whole_numbers) v = std::round(v);
    if (v == value_) {
        // The limits or the handle may have changed although the value did not, so the visuals are
        // refreshed without notifying.
        apply_visuals();
        return;
    }
    value_ = v;
    apply_visuals();
    if (notify) on_value_changed.invoke(value_);
}

float Slider::normalized_value() const {
    if (max_value == min_value) return 0.0f;
    // Reversed limits work too: from 10 to 0, the value 7 gives -3 / -10 = 0.3.
    return clamp01((value_ - min_value) / (max_value - min_value));
}

void Slider::set_normalized_value(float t, bool notify) { set_value(lerp(min_value, max_value, clamp01(t)), notify); }

// Brings the initial value within the limits and places the visuals, without telling listeners.
void Slider::on_start() { set_value(value_, false); }

float Slider::local_along(Vec2 screen_y_up) const {
    const UiRect* r = rect();
    if (!r || !world()) return 0.0f;
    const Vec2 p = r->screen_to_local(screen_y_up, world()->screen_size());
    return horizontal ? p.x : p.y;
}

void Slider::drag_to(Vec2 screen_y_up) {
    const UiRect* r = rect();
    if (!r) return;
    const Rect box = r->local_rect();
    const float start = horizontal ? box.x : box.y;
    const float length = horizontal ? box.w : box.h;
    if (length <= 0.0f) return;
    set_normalized_value((local_along(screen_y_up) + grab_offset_ - start) / length);
}

void Slider::on_pointer_down(const PointerEvent& e) {
    Selectable::on_pointer_down(e);
    if (!interactable()) return;
    grab_offset_ = 0.0f;
    Object* h = handle.get();
    if (h && is_within(e.target, h)) {
        // Keep the handle where it was grabbed.
        const Vec3 hp = h->local_position();
        // With the handle at 20 and the press at 26 the offset is -6, so dragging to 36 puts the
        // handle at 30.
        grab_offset_ = (horizontal ? hp.x : hp.y) - local_along(e.position);
        return;
    }
    drag_to(e.position);
}

void Slider::on_drag(const PointerEvent& e) {
    if (interactable()) drag_to(e.position);
}

void Slider::apply_visuals() {
    const float t = normalized_value();
    if (UiImage* f = fill.get()) {
        if (f->fill_method == FillMethod::None) f->fill_method = horizontal ? FillMethod::Horizontal : FillMethod::Vertical;
        f->fill_amount = t;
    }
    const UiRect* r = rect();
    if (Object* h = handle.get(); h && r) {
        const Rect box = r->local_rect();
        Vec3 p = h->local_position();
        if (horizontal) {
            p.x = box.x + box.w * t;
        } else {
            p.y = box.y + box.h * t;
        }
        h->set_local_position(p);
    }
}

void Slider::expose(Exposed& out) const {
    Selectable::expose(out);
    out.add("value", value_);
}

}  // namespace rt

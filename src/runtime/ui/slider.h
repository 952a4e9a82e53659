// A slider: a value between min_value and max_value picked by pressing or
// dragging along the slider's rectangle (left to right, or bottom to top when
// not horizontal). Grabbing the handle drags it without a jump.
#pragma once

#include "runtime/ui/event.h"
#include "runtime/ui/image.h"
#include "runtime/ui/selectable.h"

namespace rt {

class Slider : public Selectable {
public:
    float min_value = 0.0f;
    float max_value = 1.0f;
    bool whole_numbers = false;
    bool horizontal = true;
    UiEvent<float> on_value_changed;
    // Optional visuals: an image whose fill amount follows the value, and a
    // handle object (a child of the slider) moved along the rectangle.
    Handle<UiImage> fill;
    Handle<Object> handle;

    float value() const { return value_; }
    void set_value(float v, bool notify = true);
    // 0 at min_value, 1 at max_value.
    float normalized_value() const;
    void set_normalized_value(float t, bool notify = true);

    void on_start() override;
    bool wants_drag() const override { return true; }
    void on_pointer_down(const PointerEvent& e) override;
    void on_drag(const PointerEvent& e) override;
    void expose(Exposed& out) const override;

private:
    float local_along(Vec2 screen_y_up) const;
    void drag_to(Vec2 screen_y_up);
    void apply_visuals();
    float value_ = 0.0f;
    float grab_offset_ = 0.0f;
};

}  // namespace rt

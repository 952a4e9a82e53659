// A UI image: a picture of the project's art stretched over the element's
// rectangle, or a plain colour rectangle when it has no image. Bars and radial
// gauges use the partial fills.
#pragma once

#include <string>

#include "runtime/ui/graphic.h"

namespace rt {

class UiImage : public UiGraphic {
public:
    UiImage() = default;
    explicit UiImage(std::string image) { set_image(std::move(image)); }

    void set_image(std::string name) {
        image_ = std::move(name);
        image_id_ = kNoImage;
    }
    const std::string& image() const { return image_; }

    FillMethod fill_method = FillMethod::None;
    float fill_amount = 1.0f;  // 0..1
    // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom,
    // 1 right, 2 top, 3 left.
    int fill_origin = 0;
    bool fill_clockwise = true;
    // Keep the art's aspect inside the rectangle; needs image_size (the art's
    // size in any unit) since the runtime does not load the art itself.
    bool preserve_aspect = false;
    Vec2 image_size{0.0f, 0.0f};

    // The drawn rectangle in local space (the element's rect, narrowed when the
    // aspect is kept).
    Rect drawn_rect() const;
    bool screen_quad(IntSize screen, Vec2 (&out)[4]) const override;
    void collect_draw(DrawCollector& out) const override;
    void expose(Exposed& out) const override;
    void set_anim_image(const std::string& name) override { set_image(name); }

private:
    std::string image_;
    mutable ImageId image_id_ = kNoImage;
};

}  // namespace rt

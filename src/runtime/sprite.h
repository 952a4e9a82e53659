// World-space sprites: an image of the project's art drawn with a size in world
// units, a colour and a material.
#pragma once

#include <string>

#include "runtime/draw.h"

namespace rt {

class SpriteRenderer : public Component {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string image, Vec2 size = {1, 1}) : size(size) { set_image(std::move(image)); }

    void set_image(std::string name) { image_ = std::move(name); image_id_ = kNoImage; }
    const std::string& image() const { return image_; }

    Vec2 size{1.0f, 1.0f};    // world units at scale 1
    Vec2 pivot{0.5f, 0.5f};   // 0..1 within the sprite
    Color color{1, 1, 1, 1};
    Material material;
    int sorting_order = 0;
    bool flip_x = false;
    bool flip_y = false;

    void collect_draw(DrawCollector& out) const override;
    void expose(Exposed& out) const override;
    bool anim_color(Color& out) const override {
        out = color;
        return true;
    }
    void set_anim_color(const Color& c) override { color = c; }
    void set_anim_image(const std::string& name) override { set_image(name); }

private:
    std::string image_;
    mutable ImageId image_id_ = kNoImage;
};

// A plain coloured rectangle in world space (backgrounds, debug).
class SolidRect : public Component {
public:
    Vec2 size{1.0f, 1.0f};
    Color color{1, 1, 1, 1};
    int sorting_order = 0;
    void collect_draw(DrawCollector& out) const override;
};

}  // namespace rt

// The base of every UI element that draws in a canvas and can catch the
// pointer: a colour, a state tint set by the selectable that targets it (a
// button's colour block), and the raycast_target flag.
#pragma once

#include "runtime/draw.h"
#include "runtime/ui/rect.h"

namespace rt {

class UiGraphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Whether the element catches the pointer (also when fully transparent).
    bool raycast_target = true;

    UiRect* rect() const { return rect_.get(); }
    // Set by a Selectable's colour transition; multiplies the colour.
    void set_state_tint(Color tint) { tint_ = tint; }
    Color state_tint() const { return tint_; }
    Color drawn_color() const { return color * tint_; }

    // The element's quad in draw-item pixels (y down). Drawing and hit testing
    // both use it.
    virtual bool screen_quad(IntSize screen, Vec2 (&out)[4]) const;

    void on_awake() override;
    bool anim_color(Color& out) const override {
        out = color;
        return true;
    }
    void set_anim_color(const Color& c) override { color = c; }

protected:
    // Adds item to the draw list with the element's quad; nothing outside a canvas.
    void emit(DrawCollector& out, DrawItem item) const;

private:
    Handle<UiRect> rect_;
    Color tint_{1, 1, 1, 1};
};

}  // namespace rt

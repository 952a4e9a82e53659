// The rectangle of a UI element. Every UI element (image, text, button, ...)
// lives on an object with a UiRect: an element adds one in on_awake when its
// object has none. Reach it through the element's rect(), or add the UiRect
// before the element; UiRect::ensure never adds a second one.
//
// Sizes and positions are reference pixels of the enclosing Canvas (origin at
// the canvas centre, y up). The object's position is the pivot point of its
// rectangle; with `stretch` the rectangle instead fills the parent's UiRect (or
// the whole canvas when the parent has none), inset by the margins.
#pragma once

#include "runtime/draw.h"

namespace rt {

struct UiMargins {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

class UiRect : public Component {
public:
    UiRect() = default;
    explicit UiRect(Vec2 size, Vec2 pivot = {0.5f, 0.5f}) : size(size), pivot(pivot) {}

    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
    bool stretch = false;
    UiMargins margins;

    // The object's UiRect, added when it has none.
    static UiRect* ensure(Object& obj);

    // The rectangle in the object's local space (y up; x, y = lower-left).
    Rect local_rect() const;
    Vec2 rect_size() const;
    // Local corners in the collector's order: top-left, top-right, bottom-right, bottom-left.
    void local_corners(Vec2 (&out)[4]) const;
    // The rectangle's quad in draw-item pixels (y down), as it is drawn.
    bool screen_quad(IntSize screen, Vec2 (&out)[4]) const;
    // A y-up screen point in the object's local space.
    Vec2 screen_to_local(Vec2 screen_y_up, IntSize screen) const;
    void set_stretch(UiMargins m = {}) {
        stretch = true;
        margins = m;
    }

private:
    mutable bool computing_ = false;  // guards against a stretch cycle
};

// The Canvas that draws obj (the nearest ancestor, obj included, with an active
// and enabled Canvas), and the object that carries it; nullptr when none.
const Canvas* ui_canvas_of(const Object& obj, const Object** canvas_obj = nullptr);
// The matrix from obj's local space to y-up screen pixels, the same one the
// draw list uses. Outside a canvas this is the plain world matrix.
Affine ui_to_screen(const Object& obj, IntSize screen);
// The whole visible area of a canvas in its own space (reference pixels, centred).
Rect ui_canvas_rect(const Canvas& canvas, IntSize screen);
// A local rectangle of obj as a draw-item quad (y down): the single mapping used
// both for drawing UI elements and for finding what the pointer touches.
void ui_local_rect_to_quad(const Object& obj, IntSize screen, const Rect& local, Vec2 (&out)[4]);
// Point-in-quad test for a convex quad in any winding.
bool ui_quad_contains(const Vec2 (&quad)[4], Vec2 p);
// The axis-aligned bounds of a quad.
Rect ui_quad_bounds(const Vec2 (&quad)[4]);

}  // namespace rt

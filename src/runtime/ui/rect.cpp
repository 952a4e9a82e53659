/*
 * Works out where a UI rectangle lies, first in its object's local space and then on the screen.
 * local_rect gives the rectangle from size and pivot or, when stretched, from the parent's
 * rectangle or the canvas area, recursing up through stretched parents. ui_to_screen finds the
 * enclosing canvas and builds the matrix to y-up pixels, and ui_local_rect_to_quad applies it and
 * flips y for the draw list. Nothing is cached, so each call reflects the current tree.
 */
#include "runtime/ui/rect.h"

#include <algorithm>

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

namespace {

// Bounds of a rectangle after an affine map.
Rect map_rect(const Affine& m, const Rect& r) {
    // All four corners are mapped because a rotation can make any of them the extreme one.
    const Vec2 pts[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}),
                         m.apply({r.x, r.y + r.h})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

IntSize screen_of(const Object& obj) { return obj.world() ? obj.world()->screen_size() : IntSize{828, 1792}; }

}  // namespace

UiRect* UiRect::ensure(Object& obj) {
    if (UiRect* r = obj.get<UiRect>()) return r;
    return obj.add<UiRect>();
}

Rect UiRect::local_rect() const {
    const Object* obj = object();
    // Also the way out of a cycle: a call that re-enters while computing_ is set gets the plain
    // rectangle. Size 100x100 with pivot 0.5, 0.5 gives {-50, -50, 100, 100}.
    if (!stretch || !obj || computing_) return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    computing_ = true;
    // The area to fill, in the parent's local space.
    Rect area{};
    const Object* parent = obj->parent();
    const UiRect* parent_rect = parent ? parent->get<UiRect>() : nullptr;
    if (parent_rect) {
        area = parent_rect->local_rect();
    } else {
        const Object* canvas_obj = nullptr;
        const Canvas* canvas = parent ? ui_canvas_of(*parent, &canvas_obj) : ui_canvas_of(*obj, &canvas_obj);
        if (canvas) {
            const Rect whole = ui_canvas_rect(*canvas, screen_of(*obj));
            // The canvas area is in the canvas object's space. When the parent is that object, or
            // there is no parent, it serves as it is; otherwise it is carried into the parent's
            // space.
            if (parent && canvas_obj != parent) {
                const Affine parent_to_canvas = canvas_obj->world_matrix().inverse() * parent->world_matrix();
                area = map_rect(parent_to_canvas.inverse(), whole);
            } else {
                area = whole;
            }
        } else {
            area = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        }
    }
    // Margins inset the area in the parent's units: x -100, width 200, left 10 and right 20 give x
    // -90, width 170. Margins wider than the area give a size of 0, never a negative one.
    area = {area.x + margins.left, area.y + margins.bottom, std::max(0.0f, area.w - margins.left - margins.right),
            std::max(0.0f, area.h - margins.top - margins.bottom)};
    computing_ = false;
    // The object sits somewhere inside its parent: express the area locally.
    return map_rect(obj->local_matrix().inverse(), area);
}

Vec2 UiRect::rect_size() const {
    const Rect r = local_rect();
    return {r.w, r.h};
}

void UiRect::local_corners(Vec2 (&out)[4]) const {
    const Rect r = local_rect();
    out[0] = {r.x, r.y + r.h};
    out[1] = {r.x + r.w, r.y + r.h};
    out[2] = {r.x + r.w, r.y};
    out[3] = {r.x, r.y};
}

bool UiRect::screen_quad(IntSize screen, Vec2 (&out)[4]) const {
    if (!object()) return false;
    ui_local_rect_to_quad(*object(), screen, local_rect(), out);
    return true;
}

// Takes y-up pixels, unlike the y-down corners from screen_quad, so flip a quad's y before passing
// it here.
Vec2 UiRect::screen_to_local(Vec2 screen_y_up, IntSize screen) const {
    if (!object()) return screen_y_up;
    return ui_to_screen(*object(), screen).inverse().apply(screen_y_up);
}

const Canvas* ui_canvas_of(const Object& obj, const Object** canvas_obj) {
    for (const Object* o = &obj; o; o = o->parent()) {
        const Canvas* c = o->get<Canvas>();
        // A disabled or inactive canvas is passed over and the search goes on to the ancestors.
        if (c && c->active_and_enabled()) {
            if (canvas_obj) *canvas_obj = o;
            return c;
        }
    }
    if (canvas_obj) *canvas_obj = nullptr;
    return nullptr;
}

Affine ui_to_screen(const Object& obj, IntSize screen) {
    const Object* canvas_obj = nullptr;
    const Canvas* canvas = ui_canvas_of(obj, &canvas_obj);
    if (!canvas) return obj.world_matrix();
    // Same composition as the draw collector: canvas space, then the canvas's scale.
    const Affine in_canvas = canvas_obj->world_matrix().inverse() * obj.world_matrix();
    return canvas->to_screen_matrix(screen) * in_canvas;
}

Rect ui_canvas_rect(const Canvas& canvas, IntSize screen) {
    const float s = canvas.scale(screen);
    // Screen pixels divided by the scale give reference pixels: 800x600 at scale 2 is {-200, -150,
    // 400, 300}. A scale of 0 would divide by zero, so the reference size is used instead.
    const float w = s > 0.0f ? static_cast<float>(screen.w) / s : static_cast<float>(canvas.reference.w);
    const float h = s > 0.0f ? static_cast<float>(screen.h) / s : static_cast<float>(canvas.reference.h);
    return {-w * 0.5f, -h * 0.5f, w, h};
}

void ui_local_rect_to_quad(const Object& obj, IntSize screen, const Rect& r, Vec2 (&out)[4]) {
    const Affine m = ui_to_screen(obj, screen);
    const Vec2 corners[4] = {{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
    const float h = static_cast<float>(screen.h);
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        // Matrices give y up and draw items use y down: on a screen 600 high, y 450 becomes 150.
        out[i] = {p.x, h - p.y};
    }
}

bool ui_quad_contains(const Vec2 (&q)[4], Vec2 p) {
    // Inside a convex quad when p lies on the same side of every edge.
    bool pos = false;
    bool neg = false;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = q[i];
        const Vec2 b = q[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A cross product of 0 sets neither flag, so a point exactly on an edge counts as inside.
        if (cross > 0.0f) pos = true;
        if (cross < 0.0f) neg = true;
        if (pos && neg) return false;
    }
    // A degenerate (zero-area) quad catches nothing.
    const Rect b = ui_quad_bounds(q);
    return b.w > 0.0f && b.h > 0.0f;
}

Rect ui_quad_bounds(const Vec2 (&q)[4]) { return bounds_of(q); }

}  // namespace rt

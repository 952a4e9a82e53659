// The draw list: what one frame shows, built by walking the scene tree and handed
// to a renderer backend. Items are in screen pixels with the origin at the top-left
// and y down (the backends' convention); everything above the draw list is y up.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/component.h"
#include "runtime/math.h"

namespace rt {

class Object;
class World;

using ImageId = int;
constexpr ImageId kNoImage = -1;

// Interns art names ("panel_rank3") so draw items carry a number. The backend
// resolves a name to assets/art/<name>.svg (or .png).
class ImageRegistry {
public:
    ImageId id(std::string_view name);
    const std::string& name(ImageId id) const;
    std::size_t size() const { return names_.size(); }

private:
    std::map<std::string, ImageId, std::less<>> ids_;
    std::vector<std::string> names_;
};

enum class FontFace { Japanese = 0, Korean = 1, SimplifiedChinese = 2, TraditionalChinese = 3 };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class DrawKind { Image, Solid, Text };

struct DrawItem {
    DrawKind kind = DrawKind::Image;
    // Corners in screen pixels (y down): top-left, top-right, bottom-right, bottom-left.
    Vec2 quad[4]{};
    Rect uv{0, 0, 1, 1};
    ImageId image = kNoImage;
    Color color{};
    bool emissive = false;
    Color emission{0, 0, 0, 0};
    // Partial fills (bars and radial gauges). For Horizontal origin 0 = left,
    // 1 = right; Vertical 0 = bottom, 1 = top; Radial360 0 = bottom, 1 = right,
    // 2 = top, 3 = left.
    FillMethod fill = FillMethod::None;
    float fill_amount = 1.0f;
    int fill_origin = 0;
    bool fill_clockwise = true;
    // Text: drawn inside the axis-aligned box quad[0]..quad[2].
    std::string text;
    float font_px = 32.0f;
    FontFace face = FontFace::Japanese;
    HAlign halign = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = false;
    bool bold = false;
    // Optional clip rectangle in screen pixels (y down, x, y = top-left).
    bool clipped = false;
    Rect clip{};
    // Sorting: layer (0 world, 1 screen canvases), order, depth (world z: larger is
    // farther, drawn first), then collection sequence.
    int layer = 0;
    int order = 0;
    float depth = 0.0f;
    std::uint32_t seq = 0;
};

// The sides a screen may have, in pixels. Art is rasterised at most kMaxScreenSide
// pixels across, so a larger screen could only show it blurred, at a gigabyte a picture.
inline constexpr int kMinScreenSide = 16;
inline constexpr int kMaxScreenSide = 4096;

struct DrawList {
    Color clear{0, 0, 0, 1};
    IntSize screen{828, 1792};
    std::vector<DrawItem> items;
    void sort();
};

// Measures text for layout; the SDL backend measures with the real font, the
// fallback estimates.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Size in pixels of the text at font_px; wrap_width <= 0 means one line.
    virtual Vec2 measure(const std::string& utf8, float font_px, FontFace face, float wrap_width) const;
};

// Camera: orthographic, looking along +z at its object's position. size is half
// the visible height in world units (the visible width follows the screen aspect).
class Camera : public Component {
public:
    float size = 5.0f;
    Color background{0.1f, 0.1f, 0.12f, 1.0f};
    int depth_order = 0;  // the lowest active camera with the lowest order is the main camera

    // World point (x, y) to screen pixels (y up, origin bottom-left).
    Vec2 world_to_screen(Vec2 p, IntSize screen) const;
    Vec2 screen_to_world(Vec2 s, IntSize screen) const;
    Affine world_to_screen_matrix(IntSize screen) const;  // y-up screen pixels
    void expose(Exposed& out) const override;
    // The world keeps a list of its cameras, so the main camera is found without searching the tree.
    void on_awake() override;
    void on_destroy() override;
};

// The game's reference screen: art, layouts and gesture sizes are measured in its pixels.
inline constexpr IntSize kReferenceScreen{828, 1792};
// Screen pixels per reference pixel when `reference` is fitted whole into `screen`.
float fit_scale(IntSize screen, IntSize reference = kReferenceScreen);

// Screen-space UI root: children are laid out in reference pixels (origin at
// the canvas centre, y up), scaled to fit the screen.
class Canvas : public Component {
public:
    int sorting_order = 0;
    IntSize reference = kReferenceScreen;

    // Pixels of the screen per reference pixel.
    float scale(IntSize screen) const;
    // Canvas space (reference pixels, centre origin, y up) to y-up screen pixels.
    Affine to_screen_matrix(IntSize screen) const;
    void expose(Exposed& out) const override;
    const Canvas* as_canvas() const override { return this; }
};

// Material of a sprite: a tint property "_Color" and an emission colour that
// counts only while the "_EMISSION" keyword is on.
struct Material {
    std::string name;
    std::map<std::string, Color, std::less<>> colors{{"_Color", Color{1, 1, 1, 1}}};
    std::vector<std::string> keywords;

    void enable_keyword(std::string_view k);
    void disable_keyword(std::string_view k);
    bool is_keyword_enabled(std::string_view k) const;
    void set_color(std::string_view property, Color c);
    Color get_color(std::string_view property) const;  // white when unset
    bool has_color(std::string_view property) const;
};

// Collects draw items while the tree is walked.
class DrawCollector {
public:
    DrawCollector(World& world, DrawList& out);
    World& world() const { return world_; }
    IntSize screen() const { return out_.screen; }
    bool in_canvas() const { return canvas_ != nullptr; }
    const Canvas* canvas() const { return canvas_; }
    const Object* canvas_object() const { return canvas_obj_; }
    const Camera* camera() const { return camera_; }
    // The matrix from an object's local space to y-up screen pixels.
    Affine object_to_screen(const Object& obj) const;
    // Adds an item whose corners are local points of obj (y up, corners in the
    // order top-left, top-right, bottom-right, bottom-left); fills in sorting.
    DrawItem& add(const Object& obj, DrawItem item, const Vec2 (&local_corners)[4], int order_in_world = 0);
    // A rectangle centred on `center` with `size`, local to obj.
    DrawItem& add_rect(const Object& obj, DrawItem item, Vec2 center, Vec2 size, int order_in_world = 0);
    // Convert a y-up screen point to the y-down convention of draw items.
    Vec2 flip(Vec2 p) const { return {p.x, static_cast<float>(out_.screen.h) - p.y}; }

    // Internal: tree walk state. The walk hands down each object's world matrix and depth as it
    // goes, so that nothing is computed again along the chain of parents for every item.
    void enter_canvas(const Canvas* c, const Object* canvas_obj);
    void enter_object(const Object* obj, const Affine& world, float world_z) {
        current_ = obj;
        current_world_ = world;
        current_z_ = world_z;
    }
    void push_clip(Rect screen_rect_y_down);
    void pop_clip();

private:
    Affine world_matrix_of(const Object& obj) const;
    float world_z_of(const Object& obj) const;

    World& world_;
    DrawList& out_;
    const Camera* camera_ = nullptr;
    Affine camera_matrix_{};
    const Canvas* canvas_ = nullptr;
    const Object* canvas_obj_ = nullptr;
    Affine canvas_matrix_{};  // the canvas object's world space to screen pixels
    const Object* current_ = nullptr;
    Affine current_world_{};
    float current_z_ = 0.0f;
    std::vector<Rect> clips_;
    std::uint32_t seq_ = 0;
};

// Builds the frame's draw list from every active object of the world.
void build_draw_list(World& world, DrawList& out);

// A renderer backend: shows a draw list, or writes it to a PNG file.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void present(const DrawList& list) = 0;
    virtual bool save_png(const DrawList& list, const std::string& path, std::string& error) = 0;
};

}  // namespace rt

/*
 * Turns the scene tree into the sorted items of one frame. build_draw_list walks down from the
 * hidden root, and each active component adds items through the DrawCollector, which places their
 * corners on the screen and stamps the sorting fields. The matrix comes from the nearest enabled
 * canvas at or above the object, or else from the main camera. Camera and Canvas work in y-up
 * pixels; corners are flipped to y down in DrawCollector::add.
 */
#include "runtime/draw.h"

#include <algorithm>

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

// An id is the name's index in names_, so the two containers must grow together: the first name
// gets 0, the next new one 1, and a repeated name gets its old number back.
ImageId ImageRegistry::id(std::string_view name) {
    auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    const auto id = static_cast<ImageId>(names_.size());
    names_.emplace_back(name);
    ids_.emplace(std::string(name), id);
    return id;
}

const std::string& ImageRegistry::name(ImageId id) const {
    static const std::string empty;
    return id >= 0 && static_cast<std::size_t>(id) < names_.size() ? names_[static_cast<std::size_t>(id)] : empty;
}

void DrawList::sort() {
    // The collection sequence makes the order total, so a plain sort keeps it as a stable one would.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.seq < b.seq;
    });
}

Vec2 TextMetrics::measure(const std::string& utf8, float font_px, FontFace /*face*/, float wrap_width) const {
    // Estimate: Latin glyphs about 0.55 em wide, wide (multi-byte) glyphs 1 em.
    float line = 0.0f;
    float widest = 0.0f;
    // Starts at 1, so an empty text is 0 wide but still one line high: 25 pixels at font_px 20.
    int lines = 1;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Length of the UTF-8 sequence from its lead byte: 0xC3 >> 5 is 6, so 2 bytes; 0xE3 >> 4
        // is 14, so 3.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
            ++i;
            continue;
        }
        const float w = (len == 1 ? 0.55f : 1.0f) * font_px;
        // At font_px 20 and wrap_width 50 four Latin glyphs make 44 and a fifth would make 55, so
        // it opens a new line. The line > 0 test keeps a glyph wider than wrap_width from leaving
        // an empty line before it.
        if (wrap_width > 0.0f && line + w > wrap_width && line > 0.0f) {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
        }
        line += w;
        i += len;
    }
    widest = std::max(widest, line);
    return {widest, lines * font_px * 1.25f};
}

Affine Camera::world_to_screen_matrix(IntSize screen) const {
    // Pixels per world unit: a height of 1792 and size 5 give 1792 / 10 = 179.2. A size of zero or
    // less counts as 1, which avoids a division by zero.
    const float ppu = static_cast<float>(screen.h) / (2.0f * (size > 0.0f ? size : 1.0f));
    const Vec3 p = object() ? object()->world_position() : Vec3{};
    Affine m{ppu, 0, 0, ppu, 0, 0};
    m.tx = screen.w * 0.5f - p.x * ppu;
    m.ty = screen.h * 0.5f - p.y * ppu;
    return m;
}

Vec2 Camera::world_to_screen(Vec2 p, IntSize screen) const { return world_to_screen_matrix(screen).apply(p); }

Vec2 Camera::screen_to_world(Vec2 s, IntSize screen) const {
    return world_to_screen_matrix(screen).inverse().apply(s);
}

void Camera::expose(Exposed& out) const { out.add("size", size); }

void Camera::on_awake() {
    if (World* w = world()) w->add_camera(this);
}

void Camera::on_destroy() {
    if (World* w = world()) w->remove_camera(this);
}

// The smaller ratio wins, so the reference fits in both directions: 828 x 896 against 828 x 1792
// gives min(1, 0.5) = 0.5.
float fit_scale(IntSize screen, IntSize reference) {
    const float sx = static_cast<float>(screen.w) / static_cast<float>(reference.w > 0 ? reference.w : 1);
    const float sy = static_cast<float>(screen.h) / static_cast<float>(reference.h > 0 ? reference.h : 1);
    return std::min(sx, sy);
}

float Canvas::scale(IntSize screen) const {
    return fit_scale(screen, reference);
}

Affine Canvas::to_screen_matrix(IntSize screen) const {
    const float s = scale(screen);
    return {s, 0, 0, s, screen.w * 0.5f, screen.h * 0.5f};
}

void Canvas::expose(Exposed& out) const { out.add("sorting_order", sorting_order); }

void Material::enable_keyword(std::string_view k) {
    if (!is_keyword_enabled(k)) keywords.emplace_back(k);
}

void Material::disable_keyword(std::string_view k) {
    keywords.erase(std::remove(keywords.begin(), keywords.end(), k), keywords.end());
}

bool Material::is_keyword_enabled(std::string_view k) const {
    return std::find(keywords.begin(), keywords.end(), k) != keywords.end();
}

void Material::set_color(std::string_view property, Color c) {
    auto it = colors.find(property);
    if (it != colors.end()) {
        it->second = c;
    } else {
        colors.emplace(std::string(property), c);
    }
}

Color Material::get_color(std::string_view property) const {
    auto it = colors.find(property);
    return it == colors.end() ? Color{1, 1, 1, 1} : it->second;
}

bool Material::has_color(std::string_view property) const { return colors.find(property) != colors.end(); }

DrawCollector::DrawCollector(World& world, DrawList& out) : world_(world), out_(out), camera_(world.main_camera()) {
    if (camera_) camera_matrix_ = camera_->world_to_screen_matrix(out_.screen);
}

void DrawCollector::enter_canvas(const Canvas* c, const Object* canvas_obj) {
    canvas_ = c;
    canvas_obj_ = canvas_obj;
    // World space is first taken back into the canvas object's own space and then to the screen,
    // so where the canvas object stands in the world cancels out.
    if (c && canvas_obj) canvas_matrix_ = c->to_screen_matrix(out_.screen) * world_matrix_of(*canvas_obj).inverse();
}

Affine DrawCollector::world_matrix_of(const Object& obj) const {
    return &obj == current_ ? current_world_ : obj.world_matrix();
}

float DrawCollector::world_z_of(const Object& obj) const {
    return &obj == current_ ? current_z_ : obj.world_position().z;
}

Affine DrawCollector::object_to_screen(const Object& obj) const {
    if (canvas_ && canvas_obj_) return canvas_matrix_ * world_matrix_of(obj);
    if (camera_) return camera_matrix_ * world_matrix_of(obj);
    return world_matrix_of(obj);
}

// Overwrites the item's corners, layer, order, depth and seq, whatever the caller put there. The
// returned reference points into out_.items, so a later add can invalidate it.
DrawItem& DrawCollector::add(const Object& obj, DrawItem item, const Vec2 (&local_corners)[4], int order_in_world) {
    const Affine m = object_to_screen(obj);
    for (int i = 0; i < 4; ++i) item.quad[i] = flip(m.apply(local_corners[i]));
    if (canvas_) {
        item.layer = 1;
        item.order = canvas_->sorting_order;
        item.depth = 0.0f;
    } else {
        item.layer = 0;
        item.order = order_in_world;
        item.depth = world_z_of(obj);
    }
    if (!clips_.empty()) {
        item.clipped = true;
        item.clip = clips_.back();
    }
    item.seq = seq_++;
    out_.items.push_back(std::move(item));
    return out_.items.back();
}

DrawItem& DrawCollector::add_rect(const Object& obj, DrawItem item, Vec2 center, Vec2 size, int order_in_world) {
    const float hw = size.x * 0.5f;
    const float hh = size.y * 0.5f;
    const Vec2 corners[4] = {{center.x - hw, center.y + hh},
                             {center.x + hw, center.y + hh},
                             {center.x + hw, center.y - hh},
                             {center.x - hw, center.y - hh}};
    return add(obj, std::move(item), corners, order_in_world);
}

// Each entry is already cut by the ones below it, so add needs only the top one.
void DrawCollector::push_clip(Rect r) {
    if (!clips_.empty()) r = intersect(clips_.back(), r);
    clips_.push_back(r);
}

void DrawCollector::pop_clip() {
    if (!clips_.empty()) clips_.pop_back();
}

namespace {
const Canvas* canvas_of(const Object& obj) {
    for (std::size_t i = 0; i < obj.component_count(); ++i) {
        if (const Canvas* c = obj.component(i)->as_canvas()) return c;
    }
    return nullptr;
}

// `world` and `z`: the object's world matrix and depth (the hidden root's are the identity and 0).
void walk(DrawCollector& dc, const Object& obj, const Affine& world, float z) {
    if (!obj.active_in_hierarchy() || obj.destroying()) return;
    dc.enter_object(&obj, world, z);
    const Canvas* saved_canvas = dc.canvas();
    const Object* saved_canvas_obj = dc.canvas_object();
    bool entered = false;
    // Only an object's first canvas is asked. It is entered before the components below collect,
    // so they already draw in its space.
    if (const Canvas* c = canvas_of(obj); c && c->active_and_enabled()) {
        dc.enter_canvas(c, &obj);
        entered = true;
    }
    bool clipped = false;
    for (std::size_t i = 0; i < obj.component_count(); ++i) {
        const Component* c = obj.component(i);
        if (!c->active_and_enabled()) continue;
        c->collect_draw(dc);
        Rect clip;
        // Tested after collect_draw, so the component's own items escape its clip while later
        // components and the children fall under it. One clip per object matches the single
        // pop_clip below.
        if (!clipped && c->clip_children(dc, clip)) {
            dc.push_clip(clip);
            clipped = true;
        }
    }
    for (std::size_t i = 0; i < obj.child_count(); ++i) {
        const Object& child = *obj.child(i);
        // Depth adds up the local z values: 2 above and -0.5 here give 1.5.
        walk(dc, child, world * child.local_matrix(), z + child.local_position().z);
    }
    if (clipped) dc.pop_clip();
    if (entered) dc.enter_canvas(saved_canvas, saved_canvas_obj);
}
}  // namespace

void build_draw_list(World& world, DrawList& out) {
    out.items.clear();
    // Must be set before the collector is made, whose constructor builds the camera matrix from
    // it.
    out.screen = world.screen_size();
    DrawCollector dc(world, out);
    if (const Camera* cam = dc.camera()) out.clear = cam->background;
    walk(dc, *world.hidden_root(), Affine{}, 0.0f);
    out.sort();
}

}  // namespace rt

#include "platform/sdl/sdl_drawer.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/paths.h"

namespace rt {

namespace {

// The caches keep what the last frames drew and, within their budget, what was drawn before: the image
// rasters four screens' worth of pixels (at least 16 MB, at most 40 MB), the texts 8 MB or 1 536 labels. What any of
// the last two frames drew is never let go, so a frame that needs more than the budget holds more for
// as long as it needs it, rather than making its rasters again and again.
constexpr std::size_t kMinImageBudgetBytes = 16u << 20;
constexpr std::size_t kMaxImageBudgetBytes = 40u << 20;
constexpr std::size_t kImageBudgetScreens = 4;
constexpr std::size_t kTextBudgetBytes = 8u << 20;
constexpr std::size_t kTextBudgetCount = 1536;
constexpr std::uint64_t kKeepFrames = 2;
constexpr int kMaxRasterSide = kMaxScreenSide;
constexpr float kSizeStep = 1.1f;  // stepped SVG rasters come in sizes 10% apart
// A raster made for another size serves an item in motion when it is at most this much smaller or larger.
constexpr float kReuseBelow = 0.95f;
constexpr float kReuseAbove = 1.1f;
// Turned keys: edge vectors in 1/32 pixel, a corner's place within its pixel in half pixels.
constexpr double kEdgeUnits = 32.0;
constexpr double kCornerUnits = 2.0;
// Rasters made together before a frame, on at most this many threads; a large upright one is cut into
// strips side by side of about this many pixels each. (Strips, not bands one above the other: the
// rasteriser steps along every edge from its top in fixed point, so a long slanted edge would show a
// step at each cut between bands. Strips of an upright raster only move the art by whole pixels, which
// changes none of its arithmetic; turned art is made whole.)
constexpr std::size_t kMaxRasterThreads = 8;
constexpr long kStripPixels = 192 * 1024;
constexpr int kMaxStrips = 8;

Uint8 to_byte(float v) { return static_cast<Uint8>(clamp01(v) * 255.0f + 0.5f); }
SDL_Color to_sdl(Color c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}; }

// The item's quad as a map from (s, t) in 0..1 (s left to right, t top to bottom)
// to screen and texture coordinates.
struct QuadMap {
    const DrawItem& item;

    SDL_FPoint position(Vec2 st) const {
        const Vec2* q = item.quad;
        const float s = st.x;
        const float t = st.y;
        const Vec2 p = q[0] * ((1 - s) * (1 - t)) + q[1] * (s * (1 - t)) + q[2] * (s * t) + q[3] * ((1 - s) * t);
        return {p.x, p.y};
    }
    SDL_FPoint tex(Vec2 st) const {
        const float u = item.uv.x + st.x * item.uv.w;
        const float v_up = item.uv.y + (1.0f - st.y) * item.uv.h;
        return {u, 1.0f - v_up};
    }
};

Vec2 square_edge_point(float deg) {
    const float r = deg * 3.14159265358979f / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    const float m = 0.5f / std::max(std::fabs(c), std::fabs(s));
    return {c * m, s * m};
}

// The visible part of the item as a polygon in (s, t), drawn as a fan from its
// first point.
void fill_polygon(const DrawItem& item, std::vector<Vec2>& out) {
    out.clear();
    const float a = clamp01(item.fill_amount);
    auto rect = [&out](float s0, float t0, float s1, float t1) {
        out.insert(out.end(), {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}});
    };
    switch (item.fill) {
        case FillMethod::None:
            rect(0, 0, 1, 1);
            return;
        case FillMethod::Horizontal:
            if (a <= 0.0f) return;
            if (item.fill_origin == 1) {
                rect(1.0f - a, 0, 1, 1);
            } else {
                rect(0, 0, a, 1);
            }
            return;
        case FillMethod::Vertical:
            if (a <= 0.0f) return;
            if (item.fill_origin == 1) {
                rect(0, 0, 1, a);
            } else {
                rect(0, 1.0f - a, 1, 1);
            }
            return;
        case FillMethod::Radial360: {
            if (a <= 0.0f) return;
            if (a >= 1.0f) {
                rect(0, 0, 1, 1);
                return;
            }
            // Angles in a y-up frame centred on the quad: 0 points right, 90 up.
            static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            const float start = kStart[std::clamp(item.fill_origin, 0, 3)];
            const float dir = item.fill_clockwise ? -1.0f : 1.0f;
            const float sweep = a * 360.0f;
            std::vector<float> angles{start};
            const float n = (start - 45.0f) / 90.0f;
            float corner = 45.0f + 90.0f * (dir > 0 ? std::floor(n) + 1.0f : std::ceil(n) - 1.0f);
            while ((corner - start) * dir < sweep) {
                angles.push_back(corner);
                corner += 90.0f * dir;
            }
            angles.push_back(start + dir * sweep);
            auto to_st = [](Vec2 up) { return Vec2{up.x + 0.5f, 0.5f - up.y}; };
            out.push_back({0.5f, 0.5f});
            for (const float deg : angles) out.push_back(to_st(square_edge_point(deg)));
            return;
        }
    }
}

std::string read_file(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::size_t texture_bytes(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u; }

// The art's shape in white: what a glow adds its colour through.
SDL_Surface* whitened(SDL_Surface* art) {
    SDL_Surface* s = art ? SDL_ConvertSurfaceFormat(art, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] |= 0x00FFFFFFu;
    }
    SDL_UnlockSurface(s);
    return s;
}

SDL_Surface* rasterise_svg(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

// In the pixel order of the picture it is drawn into, a copy is a plain copy, without reordering bytes.
SDL_Surface* to_argb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return converted;
}

// Whether every pixel of a 32-bit surface is fully opaque.
bool fully_opaque(SDL_Surface* s) {
    if (!s || !s->format || s->format->BytesPerPixel != 4 || s->format->Amask == 0) return false;
    const Uint32 mask = s->format->Amask;
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

int quantise(double v, double units) {
    return static_cast<int>(std::lround(v * units));
}

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, const ImageRegistry& images, std::string asset_dir,
                     std::shared_ptr<FontLibrary> fonts)
    : renderer_(renderer), images_(images), asset_dir_(asset_dir.empty() ? rt::asset_dir() : std::move(asset_dir)),
      fonts_(std::move(fonts)) {
    if (!asset_dir_.empty() && asset_dir_.back() != '/') asset_dir_ += '/';
}

SdlDrawer::~SdlDrawer() { clear_caches(); }

void SdlDrawer::SizedTexture::destroy() {
    if (texture) SDL_DestroyTexture(texture);
    if (silhouette) SDL_DestroyTexture(silhouette);
    texture = nullptr;
    silhouette = nullptr;
}

void SdlDrawer::clear_caches() {
    for (auto& [name, src] : sources_) {
        src.png.destroy();
        for (auto& [key, t] : src.rasters)
            t.destroy();
    }
    sources_.clear();
    image_bytes_ = 0;
    for (auto& [key, t] : texts_) t.tex.destroy();
    texts_.clear();
    labels_.clear();
    text_bytes_ = 0;
}

SdlDrawer::Stats SdlDrawer::stats() const {
    Stats s;
    for (const auto& [name, src] : sources_)
        s.image_textures += src.rasters.size() + (src.png.texture ? 1 : 0);
    s.text_textures = texts_.size();
    s.image_bytes = image_bytes_;
    s.text_bytes = text_bytes_;
    s.images_rasterised = images_rasterised_;
    s.texts_rendered = texts_rendered_;
    return s;
}

void SdlDrawer::begin_frame(const DrawList& list) {
    ++frame_;
    const std::size_t screen_bytes = texture_bytes(std::max(list.screen.w, 0), std::max(list.screen.h, 0));
    image_budget_ = std::clamp(kImageBudgetScreens * screen_bytes, kMinImageBudgetBytes, kMaxImageBudgetBytes);
    prepare(list);
}

void SdlDrawer::draw(const DrawList& list) {
    if (!surround_drawn_) begin_frame(list);
    surround_drawn_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_on_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Color bg = to_sdl(list.clear);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const SDL_Rect all{0, 0, list.screen.w, list.screen.h};
    SDL_RenderFillRect(renderer_, &all);
    for (const DrawItem& item : list.items) draw_item(item);
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_on_ = false;
    for (auto& [key, surface] : prepared_)
        SDL_FreeSurface(surface);  // made for an item drawn otherwise
    prepared_.clear();
    trim_caches();
}

void SdlDrawer::set_clip(const DrawItem& item) {
    if (!item.clipped) {
        if (clip_on_) SDL_RenderSetClipRect(renderer_, nullptr);
        clip_on_ = false;
        return;
    }
    const int x0 = static_cast<int>(std::floor(item.clip.x));
    const int y0 = static_cast<int>(std::floor(item.clip.y));
    const int x1 = static_cast<int>(std::ceil(item.clip.x + item.clip.w));
    const int y1 = static_cast<int>(std::ceil(item.clip.y + item.clip.h));
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (clip_on_ && SDL_RectEquals(&r, &clip_)) return;
    SDL_RenderSetClipRect(renderer_, &r);
    clip_ = r;
    clip_on_ = true;
}

void SdlDrawer::draw_item(const DrawItem& item) {
    // An empty clip rectangle would switch clipping off in SDL: skip the item instead.
    if (item.clipped && (item.clip.w <= 0.0f || item.clip.h <= 0.0f)) return;
    set_clip(item);
    if (item.kind == DrawKind::Text) {
        draw_text(item);
        return;
    }
    const bool shows_tint = item.color.a > 0.0f;
    const bool shows_glow =
        item.emissive && (item.emission.r > 0.0f || item.emission.g > 0.0f || item.emission.b > 0.0f);
    if (!shows_tint && !shows_glow) return;

    SDL_Texture* tex = nullptr;
    SDL_Texture* glow_tex = nullptr;
    bool opaque = false;
    if (item.kind == DrawKind::Image) {
        ImageSource* src = source(item.image);
        if (!src) {
            draw_placeholder(item);
            return;
        }
        touch(*src);
        // Art shown turned comes from a raster made turned, drawn as an upright copy.
        SDL_Rect dst{};
        if (SizedTexture* t = turned_texture(item, *src, dst)) {
            DrawItem upright = item;
            upright.quad[0] = {static_cast<float>(dst.x), static_cast<float>(dst.y)};
            upright.quad[1] = {static_cast<float>(dst.x + dst.w), static_cast<float>(dst.y)};
            upright.quad[2] = {static_cast<float>(dst.x + dst.w), static_cast<float>(dst.y + dst.h)};
            upright.quad[3] = {static_cast<float>(dst.x), static_cast<float>(dst.y + dst.h)};
            upright.uv = {0, 0, 1, 1};
            fill_polygon(upright, shape_);
            draw_shape(upright, shape_, t->texture, shows_glow ? silhouette(*src, *t) : nullptr, shows_glow, t->opaque);
            return;
        }
        SizedTexture* t = item_texture(item, *src);
        if (!t || !t->texture) return;
        tex = t->texture;
        opaque = t->opaque;
        if (shows_glow) glow_tex = silhouette(*src, *t);
    }
    fill_polygon(item, shape_);
    draw_shape(item, shape_, tex, shows_glow ? glow_tex : nullptr, shows_glow, opaque);
}

SdlDrawer::ImageSource* SdlDrawer::source(ImageId id) {
    const std::string& name = images_.name(id);
    ImageSource* src = nullptr;
    if (!name.empty()) {
        src = &sources_[name];
        if (src->kind == ImageSource::Unknown) probe(name, *src);
    }
    if (src && src->kind != ImageSource::Missing) return src;
    std::string shown = name;
    if (shown.empty()) shown.append("#").append(std::to_string(id));
    if (warned_.insert(shown).second) {
        std::fprintf(stderr, "quillory: missing image \"%s\" (looked for %sart/%s.svg and .png)\n", shown.c_str(),
                     asset_dir_.c_str(), shown.c_str());
    }
    return nullptr;
}

void SdlDrawer::touch(ImageSource& src) {
    if (src.seen == frame_) return;
    src.seen_before = src.seen != 0 && src.seen + 1 == frame_;
    src.seen = frame_;
    for (auto it = src.asked.begin(); it != src.asked.end();) {
        it = it->second + 1 < frame_ ? src.asked.erase(it) : std::next(it);
    }
}

bool SdlDrawer::settled(ImageSource& src, const RasterKey& key) {
    // Art that was not on screen in the frame before is drawn as it is shown; so is art asked for at
    // the same size (and turn) as in the frame before. Art in motion is drawn from a raster it has.
    if (!src.seen_before) return true;
    auto [it, added] = src.asked.try_emplace(key, frame_);
    const bool again = !added && it->second + 1 == frame_;
    it->second = frame_;
    return again;
}

SdlDrawer::SizedTexture* SdlDrawer::item_texture(const DrawItem& item, ImageSource& src) {
    const float w = (item.quad[1] - item.quad[0]).length();
    const float h = (item.quad[3] - item.quad[0]).length();
    if (w < 0.01f || h < 0.01f) return nullptr;
    if (src.kind == ImageSource::Png) {
        src.png.last_used = frame_;
        return &src.png;
    }
    const float uw = std::fabs(item.uv.w);
    const float uh = std::fabs(item.uv.h);
    const Vec2* q = item.quad;
    // An upright item showing the whole art: a raster of exactly the pixels it covers is copied as it is.
    const bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
    if (upright && uw == 1.0f && uh == 1.0f && src.framed) {
        const int iw = static_cast<int>(std::fabs(std::round(q[1].x) - std::round(q[0].x)));
        const int ih = static_cast<int>(std::fabs(std::round(q[3].y) - std::round(q[0].y)));
        if (iw >= 1 && ih >= 1 && iw <= kMaxRasterSide && ih <= kMaxRasterSide) {
            RasterKey key;
            key.kind = RasterKey::Exact;
            key.v[0] = iw;
            key.v[1] = ih;
            if (auto it = src.rasters.find(key); it != src.rasters.end()) {
                it->second.last_used = frame_;
                return &it->second;
            }
            if (settled(src, key)) {
                if (SizedTexture* t = make_raster(src, key)) return t;
            }
        }
    }
    return stepped_texture(src, uw > 1e-4f ? w / uw : w, uh > 1e-4f ? h / uh : h);
}

SdlDrawer::SizedTexture* SdlDrawer::stepped_texture(ImageSource& src, float full_w, float full_h) {
    const float nw = static_cast<float>(src.natural_w);
    const float nh = static_cast<float>(src.natural_h);
    float scale = std::max(full_w / nw, full_h / nh);
    scale = std::min(scale, kMaxRasterSide / std::max(nw, nh));
    // Any raster of the art near this size serves: the nearest, preferring one that is not smaller.
    SizedTexture* best = nullptr;
    float best_cost = 0.0f;
    for (auto& [key, t] : src.rasters) {
        if (key.kind == RasterKey::Turned || !t.texture) continue;
        const float ratio = std::max(static_cast<float>(t.w) / (nw * scale), static_cast<float>(t.h) / (nh * scale));
        if (ratio < kReuseBelow || ratio > kReuseAbove) continue;
        const float cost = ratio >= 1.0f ? ratio - 1.0f : 2.0f * (1.0f - ratio);
        if (!best || cost < best_cost) {
            best = &t;
            best_cost = cost;
        }
    }
    if (best) {
        best->last_used = frame_;
        return best;
    }
    const int step = static_cast<int>(std::ceil(std::log(std::max(scale, 1e-4f)) / std::log(kSizeStep) - 1e-3f));
    const float stepped = std::min(std::pow(kSizeStep, static_cast<float>(step)), kMaxRasterSide / std::max(nw, nh));
    RasterKey key;
    key.kind = RasterKey::Step;
    key.v[0] = step;
    // Ask for the box that the natural aspect fills exactly.
    key.v[1] = std::max(1, static_cast<int>(std::lround(nw * stepped)));
    key.v[2] = std::max(1, static_cast<int>(std::lround(nh * stepped)));
    if (auto it = src.rasters.find(key); it != src.rasters.end()) {
        it->second.last_used = frame_;
        return &it->second;
    }
    return make_raster(src, key);
}

bool SdlDrawer::plan_turn(const DrawItem& item, const ImageSource& src, TurnPlan& plan) const {
    if (src.kind != ImageSource::Svg || !src.framed || item.fill != FillMethod::None) return false;
    const Vec2* q = item.quad;
    if (q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x) return false;  // upright
    // The whole art, mirrored or not.
    const Rect& uv = item.uv;
    const bool flip_s = uv.w < 0.0f;
    const bool flip_t = uv.h < 0.0f;
    if (std::fabs(uv.w) != 1.0f || std::fabs(uv.h) != 1.0f || uv.x != (flip_s ? 1.0f : 0.0f) ||
        uv.y != (flip_t ? 1.0f : 0.0f)) {
        return false;
    }
    // A parallelogram (a turned, scaled or sheared rectangle).
    const Vec2 e1 = q[1] - q[0];
    const Vec2 e3 = q[3] - q[0];
    if ((q[2] - (q[1] + e3)).length() > 0.05f) return false;
    // The corner within its pixel.
    double base_x = std::floor(q[0].x);
    double base_y = std::floor(q[0].y);
    int fx = quantise(q[0].x - base_x, kCornerUnits);
    int fy = quantise(q[0].y - base_y, kCornerUnits);
    if (fx >= static_cast<int>(kCornerUnits)) {
        fx = 0;
        base_x += 1.0;
    }
    if (fy >= static_cast<int>(kCornerUnits)) {
        fy = 0;
        base_y += 1.0;
    }
    plan.key.kind = RasterKey::Turned;
    plan.key.v[0] = quantise(e1.x, kEdgeUnits);
    plan.key.v[1] = quantise(e1.y, kEdgeUnits);
    plan.key.v[2] = quantise(e3.x, kEdgeUnits);
    plan.key.v[3] = quantise(e3.y, kEdgeUnits);
    plan.key.v[4] = fx;
    plan.key.v[5] = fy;
    plan.key.v[6] = (flip_s ? 1 : 0) | (flip_t ? 2 : 0);
    int ox = 0;
    int oy = 0;
    int w = 0;
    int h = 0;
    if (!turned_map(src, plan.key, plan.map, w, h, ox, oy)) return false;
    plan.dst = {static_cast<int>(base_x) + ox, static_cast<int>(base_y) + oy, w, h};
    return true;
}

bool SdlDrawer::turned_map(const ImageSource& src, const RasterKey& key, double (&m)[6], int& w, int& h, int& ox,
                           int& oy) {
    const double e1x = key.v[0] / kEdgeUnits;
    const double e1y = key.v[1] / kEdgeUnits;
    const double e3x = key.v[2] / kEdgeUnits;
    const double e3y = key.v[3] / kEdgeUnits;
    if (std::fabs(e1x * e3y - e1y * e3x) < 1.0) return false;  // less than a pixel of area
    const double cx = key.v[4] / kCornerUnits;
    const double cy = key.v[5] / kCornerUnits;
    const bool flip_s = (key.v[6] & 1) != 0;
    const bool flip_t = (key.v[6] & 2) != 0;
    // The raster around all four corners, with a pixel to spare on every side.
    const double xs[4] = {cx, cx + e1x, cx + e3x, cx + e1x + e3x};
    const double ys[4] = {cy, cy + e1y, cy + e3y, cy + e1y + e3y};
    const double left = std::floor(*std::min_element(xs, xs + 4)) - 1.0;
    const double top = std::floor(*std::min_element(ys, ys + 4)) - 1.0;
    const double wide = std::ceil(*std::max_element(xs, xs + 4)) + 1.0 - left;
    const double tall = std::ceil(*std::max_element(ys, ys + 4)) + 1.0 - top;
    if (wide > kMaxRasterSide || tall > kMaxRasterSide) return false;
    ox = static_cast<int>(left);
    oy = static_cast<int>(top);
    w = static_cast<int>(wide);
    h = static_cast<int>(tall);
    // The art's unit square (s across, t down) on the raster, then its user space.
    const double p0x = cx - left + (flip_s ? e1x : 0.0) + (flip_t ? e3x : 0.0);
    const double p0y = cy - top + (flip_s ? e1y : 0.0) + (flip_t ? e3y : 0.0);
    const double ax = flip_s ? -e1x : e1x;
    const double ay = flip_s ? -e1y : e1y;
    const double bx = flip_t ? -e3x : e3x;
    const double by = flip_t ? -e3y : e3y;
    const SvgFrame& f = src.frame;
    m[0] = ax / f.view_w;
    m[1] = ay / f.view_w;
    m[2] = bx / f.view_h;
    m[3] = by / f.view_h;
    m[4] = p0x - m[0] * f.view_x - m[2] * f.view_y;
    m[5] = p0y - m[1] * f.view_x - m[3] * f.view_y;
    return true;
}

SdlDrawer::SizedTexture* SdlDrawer::turned_texture(const DrawItem& item, ImageSource& src, SDL_Rect& dst) {
    if (!plan_turn(item, src, turn_)) return nullptr;
    auto it = src.rasters.find(turn_.key);
    if (it != src.rasters.end()) {
        it->second.last_used = frame_;
        dst = turn_.dst;
        return &it->second;
    }
    // Art turning from frame to frame is drawn turned from an upright raster.
    if (!settled(src, turn_.key)) return nullptr;
    SizedTexture* t = make_raster(src, turn_.key);
    if (t) dst = turn_.dst;
    return t;
}

bool SdlDrawer::first_key(const DrawItem& item, ImageSource& src, RasterKey& key) const {
    // The raster draw_item() makes for art shown for the first time (see settled()).
    TurnPlan plan;
    if (plan_turn(item, src, plan)) {
        key = plan.key;
        return true;
    }
    const Vec2* q = item.quad;
    const bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
    if (!upright || std::fabs(item.uv.w) != 1.0f || std::fabs(item.uv.h) != 1.0f || !src.framed) return false;
    const int iw = static_cast<int>(std::fabs(std::round(q[1].x) - std::round(q[0].x)));
    const int ih = static_cast<int>(std::fabs(std::round(q[3].y) - std::round(q[0].y)));
    if (iw < 1 || ih < 1 || iw > kMaxRasterSide || ih > kMaxRasterSide) return false;
    key.kind = RasterKey::Exact;
    key.v[0] = iw;
    key.v[1] = ih;
    return true;
}

void SdlDrawer::prepare(const DrawList& list) {
    // Art shown for the first time (a new scene, a window opening) needs many rasters in one frame: they
    // are made together, on as many threads as the machine has to spare, the largest first.
    struct Job {
        ImageSource* src;
        RasterKey key;
        long pixels = 0;
        int x0 = 0;
        int cols = 0;  // 0: the whole raster
        SDL_Surface* out = nullptr;
    };
    std::vector<Job> jobs;
    std::set<std::pair<const ImageSource*, RasterKey>> wanted;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (const DrawItem& item : list.items) {
        if (item.kind != DrawKind::Image || item.fill != FillMethod::None) continue;
        if (item.color.a <= 0.0f && !item.emissive) continue;
        const std::string& name = images_.name(item.image);
        if (name.empty()) continue;
        ImageSource& src = sources_[name];
        if (src.kind == ImageSource::Unknown) probe(name, src);
        if (src.kind != ImageSource::Svg || (src.seen != 0 && src.seen + 1 >= frame_)) continue;
        RasterKey key;
        if (!first_key(item, src, key) || src.rasters.count(key) || !wanted.insert({&src, key}).second) continue;
        double m[6];
        int w = 0;
        int h = 0;
        if (!raster_map(src, key, m, w, h)) continue;
        const long pixels = static_cast<long>(w) * h;
        const int strips = key.kind != RasterKey::Exact
                               ? 1
                               : static_cast<int>(std::clamp(pixels / kStripPixels, 1L,
                                                             static_cast<long>(std::min<unsigned>(kMaxStrips, cores))));
        for (int k = 0; k < strips; ++k) {
            const int x0 = w * k / strips;
            const int cols = strips == 1 ? 0 : w * (k + 1) / strips - x0;
            jobs.push_back({&src, key, strips == 1 ? pixels : static_cast<long>(cols) * h, x0, cols});
        }
    }
    if (jobs.size() < 2) return;  // one alone is made as it is drawn
    // The picture a raster cut into strips is put together in, made before the strips so that each is
    // copied in (and let go) as soon as it is done: the columns of the strips never overlap.
    std::vector<SDL_Surface*> wholes(jobs.size(), nullptr);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].cols == 0) continue;
        if (i > 0 && jobs[i - 1].cols > 0 && jobs[i - 1].src == jobs[i].src && jobs[i - 1].key == jobs[i].key) {
            wholes[i] = wholes[i - 1];
            continue;
        }
        double m[6];
        int w = 0;
        int h = 0;
        raster_map(*jobs[i].src, jobs[i].key, m, w, h);
        wholes[i] = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    std::vector<Job*> order;
    for (Job& j : jobs)
        order.push_back(&j);
    std::stable_sort(order.begin(), order.end(), [](const Job* a, const Job* b) { return a->pixels > b->pixels; });
    const std::size_t threads = std::min<std::size_t>({jobs.size(), cores, kMaxRasterThreads});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < order.size(); i = next++) {
            Job& j = *order[i];
            if (j.cols == 0) {
                j.out = rasterise(*j.src, j.key);
                continue;
            }
            SDL_Surface* whole = wholes[static_cast<std::size_t>(&j - jobs.data())];
            SDL_Surface* strip = whole ? rasterise_strip(*j.src, j.key, j.x0, j.cols) : nullptr;
            if (strip && strip->w == j.cols && strip->h == whole->h) {
                for (int y = 0; y < strip->h; ++y) {
                    std::memcpy(static_cast<Uint8*>(whole->pixels) + y * whole->pitch + j.x0 * 4,
                                static_cast<const Uint8*>(strip->pixels) + y * strip->pitch,
                                static_cast<std::size_t>(strip->w) * 4);
                }
                j.out = whole;  // a mark that this strip is in
            }
            if (strip) SDL_FreeSurface(strip);
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    // Whole rasters as they are; one cut into strips once every strip is in.
    for (std::size_t i = 0; i < jobs.size();) {
        Job& j = jobs[i];
        std::size_t end = i + 1;
        while (end < jobs.size() && jobs[end].src == j.src && jobs[end].key == j.key)
            ++end;
        SDL_Surface* whole = j.out;
        if (j.cols > 0) {
            whole = wholes[i];
            const bool all_in = whole && std::all_of(jobs.begin() + static_cast<std::ptrdiff_t>(i),
                                                     jobs.begin() + static_cast<std::ptrdiff_t>(end),
                                                     [](const Job& s) { return s.out != nullptr; });
            if (!all_in && whole) {
                SDL_FreeSurface(whole);
                whole = nullptr;
            }
        }
        if (whole) prepared_.emplace(std::make_pair(static_cast<const ImageSource*>(j.src), j.key), whole);
        i = end;
    }
}

bool SdlDrawer::raster_map(const ImageSource& src, const RasterKey& key, double (&m)[6], int& w, int& h) {
    const SvgFrame& f = src.frame;
    if (key.kind == RasterKey::Exact) {
        w = key.v[0];
        h = key.v[1];
        // Stretched to the box exactly, as the item shows it.
        const double sx = w / f.view_w;
        const double sy = h / f.view_h;
        const double map[6] = {sx, 0, 0, sy, -f.view_x * sx, -f.view_y * sy};
        std::copy(map, map + 6, m);
        return true;
    }
    if (key.kind == RasterKey::Turned) {
        int ox = 0;
        int oy = 0;
        return turned_map(src, key, m, w, h, ox, oy);
    }
    return false;
}

SDL_Surface* SdlDrawer::rasterise_strip(const ImageSource& src, const RasterKey& key, int x0, int cols) {
    double m[6];
    int w = 0;
    int h = 0;
    if (!raster_map(src, key, m, w, h)) return nullptr;
    m[4] -= x0;  // the strip's first column at the left
    return to_argb(rasterise_svg(mapped_svg(src.svg, src.frame, cols, h, m), cols, h));
}

SDL_Surface* SdlDrawer::rasterise(const ImageSource& src, const RasterKey& key) {
    if (key.kind == RasterKey::Step) return to_argb(rasterise_svg(src.svg, key.v[1], key.v[2]));
    double m[6];
    int w = 0;
    int h = 0;
    if (!raster_map(src, key, m, w, h)) return nullptr;
    return to_argb(rasterise_svg(mapped_svg(src.svg, src.frame, w, h, m), w, h));
}

SdlDrawer::SizedTexture* SdlDrawer::make_raster(ImageSource& src, const RasterKey& key) {
    SDL_Surface* s = nullptr;
    if (auto it = prepared_.find({&src, key}); it != prepared_.end()) {
        s = it->second;
        prepared_.erase(it);
    } else if (src.kind == ImageSource::Svg) {
        s = rasterise(src, key);
    }
    if (!s) return nullptr;
    SizedTexture t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    t.bytes = texture_bytes(s->w, s->h);
    t.w = s->w;
    t.h = s->h;
    t.opaque = fully_opaque(s);
    SDL_FreeSurface(s);
    if (!t.texture) return nullptr;
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.last_used = frame_;
    ++images_rasterised_;
    image_bytes_ += t.bytes;
    src.asked.erase(key);
    return &src.rasters.insert_or_assign(key, t).first->second;
}

void SdlDrawer::draw_shape(const DrawItem& item, const std::vector<Vec2>& shape, SDL_Texture* tex,
                           SDL_Texture* glow_tex, bool shows_glow, bool opaque) {
    if (shape.size() < 3) return;
    int tex_side = 1;
    for (SDL_Texture* t : {tex, glow_tex}) {
        int w = 0;
        int h = 0;
        if (t && SDL_QueryTexture(t, nullptr, nullptr, &w, &h) == 0) tex_side = std::max({tex_side, w, h});
    }
    triangulate(item, shape, tex_side);
    const int nv = static_cast<int>(vertices_.size());
    const int ni = static_cast<int>(indices_.size());

    if (item.color.a > 0.0f) {
        if (tex) {
            // Opaque art drawn untinted covers what lies below: a copy, not a blend.
            const bool cover = opaque && to_sdl(item.color).a == 255;
            SDL_SetTextureBlendMode(tex, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        SDL_RenderGeometry(renderer_, tex, vertices_.data(), nv, indices_.data(), ni);
    }
    if (shows_glow && (glow_tex || !tex)) {
        // The glow adds the emission colour wherever the art is (a colour of 1 turns
        // it white); the emission colour's alpha plays no part.
        const SDL_Color glow{to_byte(item.emission.r), to_byte(item.emission.g), to_byte(item.emission.b), 255};
        for (auto& v : vertices_) v.color = glow;
        if (glow_tex) {
            SDL_SetTextureBlendMode(glow_tex, SDL_BLENDMODE_ADD);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
        }
        SDL_RenderGeometry(renderer_, glow_tex, vertices_.data(), nv, indices_.data(), ni);
    }
}

void SdlDrawer::draw_surround(const DrawList& list, IntSize target, Vec2 at) {
    // The frame begins here; draw() goes on with it.
    begin_frame(list);
    surround_drawn_ = true;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_on_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Color bg = to_sdl(list.clear);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const SDL_Rect all{0, 0, target.w, target.h};
    SDL_RenderFillRect(renderer_, &all);
    // The target and the bands of it around the screen, in screen pixels.
    const float sw = static_cast<float>(list.screen.w);
    const float sh = static_cast<float>(list.screen.h);
    const Box whole{-at.x, -at.y, static_cast<float>(target.w) - at.x, static_cast<float>(target.h) - at.y};
    const Box bands[4] = {{whole.x0, whole.y0, 0, whole.y1},
                          {sw, whole.y0, whole.x1, whole.y1},
                          {0, whole.y0, sw, 0},
                          {0, sh, sw, whole.y1}};
    for (const DrawItem& item : list.items) extend_item(item, list.screen, whole, bands, at);
}

void SdlDrawer::extend_item(const DrawItem& item, IntSize screen, const Box& whole, const Box (&bands)[4], Vec2 at) {
    if (item.kind == DrawKind::Text || item.clipped || item.fill != FillMethod::None || item.color.a <= 0.0f) return;
    const Vec2* q = item.quad;
    // Upright quads only, with s along x and t along y.
    if (q[0].y != q[1].y || q[3].y != q[2].y || q[0].x != q[3].x || q[1].x != q[2].x) return;
    const float dx = q[1].x - q[0].x;
    const float dy = q[3].y - q[0].y;
    if (std::fabs(dx) < 1.0f || std::fabs(dy) < 1.0f) return;
    const float x0 = std::min(q[0].x, q[1].x);
    const float x1 = std::max(q[0].x, q[1].x);
    const float y0 = std::min(q[0].y, q[3].y);
    const float y1 = std::max(q[0].y, q[3].y);
    // Only what reaches two opposite edges of the screen goes on past them.
    const bool across = x0 <= 0.5f && x1 >= static_cast<float>(screen.w) - 0.5f;
    const bool down = y0 <= 0.5f && y1 >= static_cast<float>(screen.h) - 0.5f;
    if (!across && !down) return;

    SDL_Texture* tex = nullptr;
    int tw = 0;
    int th = 0;
    if (item.kind == DrawKind::Image) {
        ImageSource* src = source(item.image);
        if (!src) return;
        touch(*src);
        SizedTexture* t = item_texture(item, *src);
        if (!t || !t->texture || SDL_QueryTexture(t->texture, nullptr, nullptr, &tw, &th) != 0) return;
        tex = t->texture;
    }
    const SDL_Color c = to_sdl(item.color);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    }
    const QuadMap map{item};
    // The texels a piece shows along one axis: from texture coordinate a to b (0..1, y down);
    // where they meet, the one texel at that edge.
    auto texels = [](float a, float b, int size, int& start, int& count, bool& flipped) {
        flipped = a > b;
        const float lo = std::clamp(std::min(a, b), 0.0f, 1.0f);
        const float hi = std::clamp(std::max(a, b), 0.0f, 1.0f);
        start = std::clamp(static_cast<int>(std::lround(lo * static_cast<float>(size))), 0, size - 1);
        count = std::max(1, static_cast<int>(std::lround(hi * static_cast<float>(size))) - start);
        if (hi - lo < 1e-6f) count = 1;
    };
    // Before the item, the item, after it; outside the item (s, t) stays at its edge.
    const float xs[4] = {across ? whole.x0 : x0, x0, x1, across ? whole.x1 : x1};
    const float ys[4] = {down ? whole.y0 : y0, y0, y1, down ? whole.y1 : y1};
    auto along = [](float p, float origin, float length) { return std::clamp((p - origin) / length, 0.0f, 1.0f); };
    for (const Box& band : bands) {
        for (int cx = 0; cx < 3; ++cx) {
            for (int cy = 0; cy < 3; ++cy) {
                const float px0 = std::max(xs[cx], band.x0);
                const float px1 = std::min(xs[cx + 1], band.x1);
                const float py0 = std::max(ys[cy], band.y0);
                const float py1 = std::min(ys[cy + 1], band.y1);
                if (px1 - px0 < 0.5f || py1 - py0 < 0.5f) continue;
                const SDL_FRect dst{std::round(px0 + at.x), std::round(py0 + at.y),
                                    std::round(px1 + at.x) - std::round(px0 + at.x),
                                    std::round(py1 + at.y) - std::round(py0 + at.y)};
                if (!tex) {
                    SDL_RenderFillRectF(renderer_, &dst);
                    continue;
                }
                const SDL_FPoint top_left = map.tex({along(px0, q[0].x, dx), along(py0, q[0].y, dy)});
                const SDL_FPoint bottom_right = map.tex({along(px1, q[0].x, dx), along(py1, q[0].y, dy)});
                SDL_Rect src{};
                bool flip_x = false;
                bool flip_y = false;
                texels(top_left.x, bottom_right.x, tw, src.x, src.w, flip_x);
                texels(top_left.y, bottom_right.y, th, src.y, src.h, flip_y);
                const int flip = (flip_x ? SDL_FLIP_HORIZONTAL : 0) | (flip_y ? SDL_FLIP_VERTICAL : 0);
                SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            }
        }
    }
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
}

void SdlDrawer::triangulate(const DrawItem& item, const std::vector<Vec2>& shape, int tex_side) {
    const QuadMap map{item};
    const SDL_Color color = to_sdl(item.color);
    vertices_.clear();
    indices_.clear();
    auto vertex = [&](Vec2 st) {
        vertices_.push_back({map.position(st), color, map.tex(st)});
        return static_cast<int>(vertices_.size()) - 1;
    };
    // Two triangles that make an upright rectangle are drawn as one copy of the texture,
    // which has none of the limits below. Its edges go to whole pixels, the ones whose
    // centres it covers: the software renderer would cut it at the last whole pixel
    // instead (a rectangle up to 332.8 would leave column 332 empty).
    if (shape.size() == 4) {
        for (const Vec2& st : shape) vertex(st);
        auto at = [this](std::size_t i) { return vertices_[i].position; };
        if (at(0).y == at(1).y && at(2).y == at(3).y && at(0).x == at(3).x && at(1).x == at(2).x) {
            for (SDL_Vertex& v : vertices_) v.position = {std::round(v.position.x), std::round(v.position.y)};
            indices_ = {0, 1, 2, 0, 2, 3};
            return;
        }
        vertices_.clear();
    }
    // The software renderer interpolates texture coordinates in 32-bit integers, in half-pixel
    // steps: a triangle's doubled area (four units a square pixel) times the texture's side must
    // stay below 2^31, or it samples outside the texture and draws noise or crashes. Larger
    // triangles are split at their longest side until they are well inside that.
    const double limit = static_cast<double>(1u << 30) / (4.0 * static_cast<double>(tex_side));
    using Tri = SplitTriangle;
    std::vector<Tri>& todo = split_;
    todo.clear();
    for (std::size_t i = 1; i + 1 < shape.size(); ++i) todo.push_back({shape[0], shape[i], shape[i + 1], 0});
    while (!todo.empty()) {
        const Tri t = todo.back();
        todo.pop_back();
        const SDL_FPoint pa = map.position(t.a);
        const SDL_FPoint pb = map.position(t.b);
        const SDL_FPoint pc = map.position(t.c);
        const double area2 = std::fabs(static_cast<double>(pb.x - pa.x) * (pc.y - pa.y) -
                                       static_cast<double>(pb.y - pa.y) * (pc.x - pa.x));
        if (area2 <= limit || t.depth >= 40) {
            const int i = vertex(t.a);
            vertex(t.b);
            vertex(t.c);
            indices_.insert(indices_.end(), {i, i + 1, i + 2});
            continue;
        }
        auto len2 = [](SDL_FPoint u, SDL_FPoint v) {
            return static_cast<double>(u.x - v.x) * (u.x - v.x) + static_cast<double>(u.y - v.y) * (u.y - v.y);
        };
        const double ab = len2(pa, pb);
        const double bc = len2(pb, pc);
        const double ca = len2(pc, pa);
        // Rotate so that a-b is the longest side, then halve it.
        Tri r = t;
        if (bc >= ab && bc >= ca) {
            r = {t.b, t.c, t.a, t.depth};
        } else if (ca >= ab && ca >= bc) {
            r = {t.c, t.a, t.b, t.depth};
        }
        const Vec2 m = (r.a + r.b) * 0.5f;
        todo.push_back({r.a, m, r.c, r.depth + 1});
        todo.push_back({m, r.b, r.c, r.depth + 1});
    }
}

SDL_Texture* SdlDrawer::silhouette(ImageSource& src, SizedTexture& t) {
    if (t.silhouette) return t.silhouette;
    SDL_Surface* art = nullptr;
    if (src.kind == ImageSource::Svg) {
        for (const auto& [key, raster] : src.rasters) {
            if (&raster == &t) art = rasterise(src, key);
        }
    } else if (src.kind == ImageSource::Png) {
        art = IMG_Load(src.png_path.c_str());
    }
    SDL_Surface* white = whitened(art);
    if (art) SDL_FreeSurface(art);
    if (!white) return nullptr;
    t.silhouette = SDL_CreateTextureFromSurface(renderer_, white);
    SDL_FreeSurface(white);
    if (!t.silhouette) return nullptr;
    SDL_SetTextureScaleMode(t.silhouette, SDL_ScaleModeLinear);
    t.bytes += texture_bytes(t.w, t.h);
    image_bytes_ += texture_bytes(t.w, t.h);
    return t.silhouette;
}

void SdlDrawer::draw_placeholder(const DrawItem& item) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 255);
    SDL_FPoint pts[5];
    for (int i = 0; i < 4; ++i) pts[i] = {item.quad[i].x, item.quad[i].y};
    pts[4] = pts[0];
    SDL_RenderDrawLinesF(renderer_, pts, 5);
    SDL_RenderDrawLineF(renderer_, pts[0].x, pts[0].y, pts[2].x, pts[2].y);
    SDL_RenderDrawLineF(renderer_, pts[1].x, pts[1].y, pts[3].x, pts[3].y);
}

void SdlDrawer::probe(const std::string& name, ImageSource& src) {
    bool ok = false;
    src.svg = read_file(asset_dir_ + "art/" + name + ".svg", ok);
    if (ok) {
        // The natural size fixes the aspect; later rasters scale it uniformly. It is read from the root
        // element; only an SVG sized in a way that reading does not follow is rasterised to learn it.
        if (read_svg_frame(src.svg, src.frame)) {
            src.framed = true;
            src.kind = ImageSource::Svg;
            src.natural_w = src.frame.width;
            src.natural_h = src.frame.height;
            return;
        }
        SDL_Surface* s = rasterise_svg(src.svg, 0, 0);
        if (s && s->w > 0 && s->h > 0) {
            src.kind = ImageSource::Svg;
            src.natural_w = s->w;
            src.natural_h = s->h;
        }
        if (s) SDL_FreeSurface(s);
        if (src.kind == ImageSource::Svg) return;
        src.svg.clear();
    }
    src.png_path = asset_dir_ + "art/" + name + ".png";
    if (SDL_Surface* s = IMG_Load(src.png_path.c_str())) {
        src.png.texture = SDL_CreateTextureFromSurface(renderer_, s);
        src.png.bytes = texture_bytes(s->w, s->h);
        src.png.w = s->w;
        src.png.h = s->h;
        SDL_FreeSurface(s);
        if (src.png.texture) {
            SDL_SetTextureScaleMode(src.png.texture, SDL_ScaleModeLinear);
            src.kind = ImageSource::Png;
            ++images_rasterised_;
            return;
        }
    }
    src.kind = ImageSource::Missing;
}

SDL_Texture* SdlDrawer::text_texture(const DrawItem& item, int& w, int& h, float& scale) {
    scale = 1.0f;
    const int px = FontLibrary::pixel_size(item.font_px);
    const float box_w = std::fabs(item.quad[2].x - item.quad[0].x);
    const int wrap = item.wrap ? std::max(1, static_cast<int>(box_w)) : 0;
    std::string label = item.text;
    for (const int part :
         {static_cast<int>(item.face), item.bold ? 1 : 0, static_cast<int>(item.halign), item.wrap ? 1 : 0}) {
        label += '\x1f';
        label += std::to_string(part);
    }
    std::string key = label;
    for (const int part : {px, wrap}) {
        key += '\x1e';
        key += std::to_string(part);
    }
    Label& seen = labels_[label];
    if (seen.frame != frame_) {
        seen.before = seen.frame != 0 && seen.frame + 1 == frame_;
        seen.before_px = seen.px;
        seen.frame = frame_;
    }
    seen.px = px;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.tex.last_used = frame_;
        w = it->second.w;
        h = it->second.h;
        return it->second.tex.texture;
    }
    // A label growing or shrinking from frame to frame (a window popping up) is drawn from the raster
    // it has at the nearest size, scaled; it gets its own raster once it rests.
    if (seen.before && seen.before_px != px) {
        TextTexture* nearest = nullptr;
        int nearest_px = 0;
        for (const auto& [raster_px, raster_key] : seen.rasters) {
            auto it = texts_.find(raster_key);
            if (it == texts_.end()) continue;
            const auto cost = [px](int p) { return p >= px ? p - px : 2 * (px - p); };
            if (!nearest || cost(raster_px) < cost(nearest_px)) {
                nearest = &it->second;
                nearest_px = raster_px;
            }
        }
        if (nearest) {
            nearest->tex.last_used = frame_;
            scale = static_cast<float>(px) / static_cast<float>(nearest_px);
            w = nearest->w;
            h = nearest->h;
            return nearest->tex.texture;
        }
    }
    TTF_Font* font = fonts_ ? fonts_->font(item.face, item.font_px, item.bold) : nullptr;
    if (!font) return nullptr;
    const TextLayout layout = layout_text(font, item.text, static_cast<float>(wrap));
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    // White glyphs: the item's colour is applied when drawing, so one raster serves every colour.
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return nullptr;
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (layout.lines[i].empty() || layout.widths[i] <= 0) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!line) continue;
        int x = 0;
        if (item.halign == HAlign::Center) x = (layout.width - line->w) / 2;
        if (item.halign == HAlign::Right) x = layout.width - line->w;
        SDL_Rect dst{x, static_cast<int>(i) * layout.line_height, line->w, line->h};
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(line, nullptr, canvas, &dst);
        SDL_FreeSurface(line);
    }
    TextTexture t;
    t.tex.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    t.tex.bytes = texture_bytes(canvas->w, canvas->h);
    t.tex.last_used = frame_;
    t.w = canvas->w;
    t.h = canvas->h;
    t.label = label;
    t.px = px;
    SDL_FreeSurface(canvas);
    if (!t.tex.texture) return nullptr;
    SDL_SetTextureScaleMode(t.tex.texture, SDL_ScaleModeLinear);
    ++texts_rendered_;
    text_bytes_ += t.tex.bytes;
    w = t.w;
    h = t.h;
    seen.rasters.emplace_back(px, key);
    texts_.emplace(std::move(key), std::move(t));
    return texts_.find(seen.rasters.back().second)->second.tex.texture;
}

void SdlDrawer::draw_text(const DrawItem& item) {
    if (item.text.empty() || item.color.a <= 0.0f) return;
    int tw = 0;
    int th = 0;
    float scale = 1.0f;
    SDL_Texture* tex = text_texture(item, tw, th, scale);
    if (!tex) return;
    const float sw = static_cast<float>(tw) * scale;
    const float sh = static_cast<float>(th) * scale;
    const float x0 = std::min(item.quad[0].x, item.quad[2].x);
    const float y0 = std::min(item.quad[0].y, item.quad[2].y);
    const float bw = std::fabs(item.quad[2].x - item.quad[0].x);
    const float bh = std::fabs(item.quad[2].y - item.quad[0].y);
    float x = x0;
    if (item.halign == HAlign::Center) x = x0 + (bw - sw) * 0.5f;
    if (item.halign == HAlign::Right) x = x0 + bw - sw;
    float y = y0;
    if (item.valign == VAlign::Middle) y = y0 + (bh - sh) * 0.5f;
    if (item.valign == VAlign::Bottom) y = y0 + bh - sh;
    const SDL_Color c = to_sdl(item.color);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    if (scale != 1.0f) {
        const SDL_FRect moving{x, y, sw, sh};
        SDL_RenderCopyF(renderer_, tex, nullptr, &moving);
        return;
    }
    // Whole pixels keep the glyphs sharp.
    const SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), tw, th};
    SDL_RenderCopy(renderer_, tex, nullptr, &dst);
}

void SdlDrawer::trim_caches() {
    // Least recently used first, down to three quarters of the budget; what the last frames drew stays.
    const std::uint64_t keep_from = frame_ > kKeepFrames ? frame_ - kKeepFrames + 1 : 0;
    if (image_bytes_ > image_budget_) {
        std::vector<std::pair<std::uint64_t, std::pair<ImageSource*, RasterKey>>> order;
        for (auto& [name, src] : sources_) {
            for (auto& [key, t] : src.rasters)
                order.push_back({t.last_used, {&src, key}});
        }
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [used, where] : order) {
            if (image_bytes_ <= image_budget_ * 3 / 4 || used >= keep_from) break;
            auto it = where.first->rasters.find(where.second);
            image_bytes_ -= it->second.bytes;
            it->second.destroy();
            where.first->rasters.erase(it);
        }
    }
    if (text_bytes_ > kTextBudgetBytes || texts_.size() > kTextBudgetCount) {
        std::vector<std::pair<std::uint64_t, std::string>> order;
        for (const auto& [key, t] : texts_) order.push_back({t.tex.last_used, key});
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [used, key] : order) {
            if ((text_bytes_ <= kTextBudgetBytes * 3 / 4 && texts_.size() <= kTextBudgetCount * 3 / 4) ||
                used >= keep_from) {
                break;
            }
            auto it = texts_.find(key);
            text_bytes_ -= it->second.tex.bytes;
            it->second.tex.destroy();
            if (auto lab = labels_.find(it->second.label); lab != labels_.end()) {
                auto& list = lab->second.rasters;
                list.erase(std::remove_if(list.begin(), list.end(), [&key](const auto& r) { return r.second == key; }),
                           list.end());
                if (list.empty() && lab->second.frame < keep_from) labels_.erase(lab);
            }
            texts_.erase(it);
        }
    }
}

}  // namespace rt

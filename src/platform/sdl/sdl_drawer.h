// Draws a DrawList onto an SDL_Renderer: image quads, solid quads, partial fills
// and text, with the textures they need cached per renderer.
//
// Conventions:
//   - item corners are screen pixels relative to the renderer's viewport, y down;
//   - an item's uv rect is in a y-up texture space (v = 0 is the bottom row of the
//     image); a negative width or height mirrors the image;
//   - font_px is the em size in screen pixels.
// Images are resolved through the registry to <asset dir>/art/<name>.svg, or <name>.png, used as it
// is. An SVG is rasterised at the size it is shown: an upright item at rest gets a raster of exactly
// the pixels it covers, art shown turned a raster made turned and copied upright, and art in motion
// (changing size or turn from frame to frame) is drawn from the nearest raster it has, made in ~10%
// steps, so that nothing is rasterised again while it does not change and motion rasterises little.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl_text.h"
#include "platform/sdl/svg_frame.h"
#include "runtime/draw.h"

namespace rt {

class SdlDrawer {
public:
    // asset_dir empty: the game's asset folder. The drawer does not own the renderer,
    // which must outlive it (the textures belong to it).
    SdlDrawer(SDL_Renderer* renderer, const ImageRegistry& images, std::string asset_dir = {},
              std::shared_ptr<FontLibrary> fonts = FontLibrary::shared());
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Fills the viewport's first list.screen pixels with list.clear, then draws the
    // items in list order.
    void draw(const DrawList& list);

    // Draws what lies around the screen when it is shown inside a larger target: `at` is
    // where the screen's top-left corner sits in the target (target pixels, y down). The
    // target is filled with list.clear, and every upright item that reaches two opposite
    // edges of the screen (a backdrop, a dimming veil) goes on past them to the target's
    // edges, its outermost texels stretched. Only the target outside the screen is drawn;
    // draw() then draws the screen itself.
    void draw_surround(const DrawList& list, IntSize target, Vec2 at);

    // How much work the caches saved; the counters only grow.
    struct Stats {
        std::size_t image_textures = 0;  // cached now
        std::size_t text_textures = 0;   // cached now
        std::size_t image_bytes = 0;     // held by the image rasters now
        std::size_t text_bytes = 0;      // held by the text rasters now
        std::uint64_t images_rasterised = 0;
        std::uint64_t texts_rendered = 0;
    };
    Stats stats() const;
    void clear_caches();

    const std::string& asset_dir() const { return asset_dir_; }

private:
    struct SizedTexture {
        SDL_Texture* texture = nullptr;
        SDL_Texture* silhouette = nullptr;  // white with the art's alpha, made for the first glow
        std::size_t bytes = 0;
        std::uint64_t last_used = 0;
        int w = 0;
        int h = 0;
        bool opaque = false;  // every texel fully covered: drawn untinted, it needs no blending
        void destroy();
    };
    // Which raster of an image: a size step (a raster within 10% of what a frame asked for), a raster
    // of exactly the whole pixels an upright item covers, or the art turned (any affine map) into a
    // raster drawn as an upright copy. A turned key holds the item's two edge vectors in 1/32 pixel,
    // where its corner falls within a pixel in 1/8 pixel, and the mirroring of its uv.
    struct RasterKey {
        enum Kind { Step, Exact, Turned } kind = Step;
        int v[7]{};
        auto operator<=>(const RasterKey&) const = default;
    };
    struct ImageSource {
        enum Kind { Unknown, Svg, Png, Missing } kind = Unknown;
        std::string svg;  // the file's text, rasterised again for each size
        SvgFrame frame;   // its root element, when it could be read without rasterising
        bool framed = false;
        std::string png_path;
        int natural_w = 0;
        int natural_h = 0;
        SizedTexture png;
        std::map<RasterKey, SizedTexture> rasters;
        // Exact and turned rasters are made for what stays the same from one frame to the next (and for
        // art shown for the first time); anything else is drawn from the nearest raster there is.
        std::map<RasterKey, std::uint64_t> asked;  // keys asked for without a raster, by frame
        std::uint64_t seen = 0;                    // the last frame that drew this image
        bool seen_before = false;                  // this image was drawn in the frame before
    };
    // How an item shown turned is drawn from its turned raster.
    struct TurnPlan {
        RasterKey key;
        SDL_Rect dst{};
        double map[6]{};  // the art's user space to the raster's pixels
    };

    struct Box {
        float x0, y0, x1, y1;
    };
    void draw_item(const DrawItem& item);
    void draw_shape(const DrawItem& item, const std::vector<Vec2>& shape, SDL_Texture* tex, SDL_Texture* glow_tex,
                    bool shows_glow, bool opaque = false);
    void extend_item(const DrawItem& item, IntSize screen, const Box& whole, const Box (&bands)[4], Vec2 at);
    void draw_text(const DrawItem& item);
    void draw_placeholder(const DrawItem& item);
    // Fills vertices_ and indices_ with the item's visible shape, cut into triangles the
    // renderer draws correctly for a texture of that side.
    void triangulate(const DrawItem& item, const std::vector<Vec2>& shape, int tex_side);
    // The image's source, probed on first use; nullptr (with the warning given once) when it is missing.
    ImageSource* source(ImageId id);
    // The upright raster for an image item at the size it is shown.
    SizedTexture* item_texture(const DrawItem& item, ImageSource& src);
    SizedTexture* stepped_texture(ImageSource& src, float full_w, float full_h);
    // The turned raster for an item whose art is shown turned, or nullptr to draw it from an upright one.
    SizedTexture* turned_texture(const DrawItem& item, ImageSource& src, SDL_Rect& dst);
    bool plan_turn(const DrawItem& item, const ImageSource& src, TurnPlan& plan) const;
    // The raster of a turned key: its size, where it lies from the pixel of the item's corner, and the map
    // of the art's user space onto it.
    static bool turned_map(const ImageSource& src, const RasterKey& key, double (&m)[6], int& w, int& h, int& ox,
                           int& oy);
    // Whether a raster of its own is worth making for `key` now (see ImageSource::asked).
    bool settled(ImageSource& src, const RasterKey& key);
    void touch(ImageSource& src);
    // Rasterising reads only the source, so rasters can be made on several threads at once.
    static SDL_Surface* rasterise(const ImageSource& src, const RasterKey& key);
    // Columns x0 .. x0 + cols of an upright (exact) raster.
    static SDL_Surface* rasterise_strip(const ImageSource& src, const RasterKey& key, int x0, int cols);
    static bool raster_map(const ImageSource& src, const RasterKey& key, double (&m)[6], int& w, int& h);
    bool first_key(const DrawItem& item, ImageSource& src, RasterKey& key) const;
    void begin_frame(const DrawList& list);
    void prepare(const DrawList& list);
    SizedTexture* make_raster(ImageSource& src, const RasterKey& key);
    SDL_Texture* silhouette(ImageSource& source, SizedTexture& t);
    void probe(const std::string& name, ImageSource& src);
    // The raster of a text item; `scale` is what it is drawn at (1 but for a text changing size).
    SDL_Texture* text_texture(const DrawItem& item, int& w, int& h, float& scale);
    void set_clip(const DrawItem& item);
    void trim_caches();

    SDL_Renderer* renderer_;
    const ImageRegistry& images_;
    std::string asset_dir_;
    std::shared_ptr<FontLibrary> fonts_;

    std::unordered_map<std::string, ImageSource> sources_;
    std::size_t image_bytes_ = 0;
    std::size_t image_budget_ = 0;
    TurnPlan turn_;  // the plan of the item being drawn
    std::map<std::pair<const ImageSource*, RasterKey>, SDL_Surface*> prepared_;  // made by prepare(), for this frame
    bool surround_drawn_ = false;
    struct TextTexture {
        SizedTexture tex;
        int w = 0;
        int h = 0;
        std::string label;  // the text and its look, whatever its size
        int px = 0;
    };
    // A text as it was drawn, whatever its size: the sizes it was drawn at in the last two frames, and
    // its rasters (pixel size, key).
    struct Label {
        std::uint64_t frame = 0;
        int px = 0;
        bool before = false;  // drawn in the frame before `frame` too
        int before_px = 0;
        std::vector<std::pair<int, std::string>> rasters;
    };
    std::unordered_map<std::string, TextTexture> texts_;
    std::unordered_map<std::string, Label> labels_;
    std::size_t text_bytes_ = 0;
    std::set<std::string> warned_;

    std::uint64_t frame_ = 0;
    std::uint64_t images_rasterised_ = 0;
    std::uint64_t texts_rendered_ = 0;
    bool clip_on_ = false;
    SDL_Rect clip_{};
    std::vector<Vec2> shape_;
    struct SplitTriangle {
        Vec2 a, b, c;  // (s, t) of the item's quad
        int depth;
    };
    std::vector<SplitTriangle> split_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace rt

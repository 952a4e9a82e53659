/*
 * Draws a list into a software surface that is kept between calls, and returns it or writes it as
 * a PNG. save_png() goes through render(), which calls ensure_size() before drawing. Surface,
 * renderer and drawer are built in that order and torn down in reverse, as each depends on the one
 * before.
 */
#include "platform/sdl/offscreen_renderer.h"

#include "platform/sdl/png_file.h"

namespace rt {

OffscreenRenderer::OffscreenRenderer(const ImageRegistry& images, std::string asset_dir,
                                     std::shared_ptr<FontLibrary> fonts)
    : images_(images), asset_dir_(std::move(asset_dir)), fonts_(std::move(fonts)) {}

OffscreenRenderer::~OffscreenRenderer() {
    drawer_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::ensure_size(IntSize size, std::string& error) {
    if (size.w <= 0 || size.h <= 0 || size.w > kMaxScreenSide || size.h > kMaxScreenSide) {
        error = "bad screen size " + std::to_string(size.w) + "x" + std::to_string(size.h);
        return false;
    }
    // A failure further down leaves surface_ null, so a surface of the right size means that its
    // renderer and drawer exist too.
    if (surface_ && surface_->w == size.w && surface_->h == size.h) return true;
    // A new size needs a new surface, and a software renderer is bound to its surface.
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    // Cleared before anything below can fail, or the next call or the destructor would destroy the
    // old renderer a second time.
    renderer_ = nullptr;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error = std::string("cannot create the picture: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    drawer_ = std::make_unique<SdlDrawer>(renderer_, images_, asset_dir_, fonts_);
    return true;
}

SDL_Surface* OffscreenRenderer::render(const DrawList& list, std::string& error) {
    if (!ensure_size(list.screen, error)) return nullptr;
    drawer_->draw(list);
    // SDL may hold drawing commands back in a batch; the flush puts them into the surface before
    // the caller reads its pixels.
    SDL_RenderFlush(renderer_);
    return surface_;
}

bool OffscreenRenderer::save_png(const DrawList& list, const std::string& path, std::string& error) {
    SDL_Surface* s = render(list, error);
    return s && write_png(s, path, error);
}

}  // namespace rt

// A renderer without a window: draws into a software surface, for headless runs
// and screenshots taken by the automation driver.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/sdl_drawer.h"
#include "runtime/draw.h"

namespace rt {

class OffscreenRenderer : public Renderer {
public:
    // asset_dir empty: the game's asset folder.
    explicit OffscreenRenderer(const ImageRegistry& images, std::string asset_dir = {},
                               std::shared_ptr<FontLibrary> fonts = FontLibrary::shared());
    ~OffscreenRenderer() override;
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Nothing is shown without a window.
    void present(const DrawList& /*list*/) override {}
    // Draws the list at list.screen size and writes it as a PNG.
    bool save_png(const DrawList& list, const std::string& path, std::string& error) override;

    // Draws the list and returns the surface holding the picture (owned by the
    // renderer, valid until the next call); nullptr with `error` set on failure.
    SDL_Surface* render(const DrawList& list, std::string& error);
    SdlDrawer* drawer() { return drawer_.get(); }

private:
    bool ensure_size(IntSize size, std::string& error);

    const ImageRegistry& images_;
    std::string asset_dir_;
    std::shared_ptr<FontLibrary> fonts_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
};

}  // namespace rt

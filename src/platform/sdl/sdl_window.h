// The desktop window: a resizable portrait game screen, letterboxed to the
// 828 x 1792 aspect inside whatever the window's drawable area is (the scene's
// backdrop goes on into the bars), with input translated to the runtime's
// conventions.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/sdl/sdl_drawer.h"
#include "runtime/draw.h"
#include "runtime/input.h"

namespace rt {

inline constexpr IntSize kGameAspect{828, 1792};

// The largest rectangle of the given aspect centred in `drawable` (pixels, y down).
SDL_Rect letterbox(IntSize drawable, IntSize aspect = kGameAspect);

// A drawable pixel (y down) to game screen pixels (origin bottom-left, y up).
Vec2 drawable_to_game(Vec2 drawable_px, const SDL_Rect& game_area);

// The runtime key for an SDL key press; Key::None for keys the game ignores.
Key key_from_sdl(SDL_Scancode scancode, SDL_Keycode keycode);

class SdlWindow : public Renderer {
public:
    using PauseFn = std::function<void(bool paused)>;

    // window_size is in screen points; the drawable may be larger on high-DPI displays.
    // Throws std::runtime_error when no window can be opened.
    explicit SdlWindow(const ImageRegistry& images, IntSize window_size = {414, 896}, std::string asset_dir = {},
                       std::shared_ptr<FontLibrary> fonts = FontLibrary::shared());
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The game screen: the letterboxed area of the drawable, in pixels.
    IntSize game_screen_size() const { return {area_.w, area_.h}; }
    SDL_Rect game_area() const { return area_; }

    // Draws the list into the game area, the scene's backdrop around it, and shows it.
    void present(const DrawList& list) override;
    // Draws the list and writes exactly the game area to a PNG; shows nothing.
    bool save_png(const DrawList& list, const std::string& path, std::string& error) override;
    // A PNG of the last presented frame (after present_picture: the whole window, bars included).
    bool screenshot(const std::string& path, std::string& error);
    // Shows a finished picture instead of a draw list: scaled to the largest size of its own shape
    // that fits the drawable, centred, black around it. The picture may change size between calls.
    void present_picture(const SDL_Surface* picture);

    // Handles the waiting events: pointer, touch, keys and text go to `input`;
    // pauses and resumes go to the pause callback (only when the state changes);
    // F11 toggles fullscreen. False once the user has asked to quit.
    bool pump(Input& input);
    void set_pause_callback(PauseFn fn) { on_pause_ = std::move(fn); }
    bool quit_requested() const { return quit_; }
    bool paused() const { return paused_; }
    void toggle_fullscreen();

    SDL_Window* sdl_window() const { return window_; }
    SDL_Renderer* sdl_renderer() const { return renderer_; }
    SdlDrawer& drawer() { return *drawer_; }

    // Handles one event as pump() does (for tests and custom loops).
    void handle_event(const SDL_Event& e, Input& input);

private:
    void update_area();
    // Reads w x h pixels of the renderer's viewport into a PNG.
    bool read_png(int w, int h, const std::string& path, std::string& error);
    void draw_frame(const DrawList& list);
    void set_paused(bool paused);
    Vec2 window_point_to_game(float x, float y) const;
    int finger_slot(SDL_FingerID id, bool create);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
    bool video_started_ = false;
    SDL_Rect area_{0, 0, kGameAspect.w, kGameAspect.h};
    IntSize drawable_{kGameAspect.w, kGameAspect.h};
    PauseFn on_pause_;
    bool paused_ = false;
    bool quit_ = false;
    bool fullscreen_ = false;
    std::map<SDL_FingerID, int> fingers_;
    DrawList last_;
    SDL_Texture* picture_ = nullptr;  // streaming, the size of the last picture
    IntSize picture_size_{};
    bool showing_picture_ = false;
};

}  // namespace rt

/*
 * Opens an SDL window with its renderer, draws frames or finished pictures into it, and turns SDL
 * events into the runtime's input. Two stored values tie drawing and input together: drawable_,
 * the renderer's size in pixels, and area_, the game rectangle letterboxed inside it; update_area
 * refreshes both, and pointer positions are mapped back through them. Drawing goes through
 * draw_frame, which leaves the viewport on area_, and the PNG readback depends on that. Events run
 * from pump through handle_event to the Input object, while pauses go to the callback.
 */
#include "platform/sdl/sdl_window.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/sdl/png_file.h"

namespace rt {

SDL_Rect letterbox(IntSize drawable, IntSize aspect) {
    // An empty rectangle answers a zero or negative size, which also keeps the divisions below
    // from dividing by zero.
    if (drawable.w <= 0 || drawable.h <= 0 || aspect.w <= 0 || aspect.h <= 0) return {0, 0, 0, 0};
    // The products below can exceed 32 bits, so the arithmetic is done in 64.
    const auto W = static_cast<std::int64_t>(drawable.w);
    const auto H = static_cast<std::int64_t>(drawable.h);
    std::int64_t w = W;
    std::int64_t h = H;
    // Cross-multiplied comparison of W/H with the aspect, free of rounding. A 1000 x 1000 drawable
    // with aspect 828 x 1792 is too wide, so the full height stays and w = (1000 * 828 * 2 + 1792)
    // / 3584 = 462, giving {269, 0, 462, 1000}.
    if (W * aspect.h > H * aspect.w) {
        w = (H * aspect.w * 2 + aspect.h) / (2 * aspect.h);  // rounded
    } else {
        h = (W * aspect.h * 2 + aspect.w) / (2 * aspect.w);
    }
    // Rounding must neither reach 0 on extreme shapes nor pass the drawable's own size.
    w = std::max<std::int64_t>(1, std::min(w, W));
    h = std::max<std::int64_t>(1, std::min(h, H));
    return {static_cast<int>((W - w) / 2), static_cast<int>((H - h) / 2), static_cast<int>(w), static_cast<int>(h)};
}

// Takes the area's offset away, then flips y. With area {269, 0, 462, 1000} the drawable pixel
// (269, 1000) becomes (0, 0) and (269, 0) becomes (0, 1000). Nothing is clamped: points in the
// bars come out negative or beyond the area's size.
Vec2 drawable_to_game(Vec2 p, const SDL_Rect& area) {
    return {p.x - static_cast<float>(area.x), static_cast<float>(area.h) - (p.y - static_cast<float>(area.y))};
}

Key key_from_sdl(SDL_Scancode sc, SDL_Keycode kc) {
    // Letters go by position, so the swipe keys sit in the same place on any layout.
    switch (sc) {
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_Q: return Key::Q;
        case SDL_SCANCODE_E: return Key::E;
        case SDL_SCANCODE_Z: return Key::Z;
        case SDL_SCANCODE_C: return Key::C;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's back button
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_F11: return Key::F11;
        default: break;
    }
    // Catches a back key that is known by its keycode but arrives with another scancode.
    if (kc == SDLK_AC_BACK) return Key::Escape;
    switch (sc) {
        // Bare modifiers and lock keys give None, which handle_event drops; otherwise the Shift of
        // a Shift+Tab would already count as a key press of its own.
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR: case SDL_SCANCODE_SCROLLLOCK:
        case SDL_SCANCODE_MODE: case SDL_SCANCODE_UNKNOWN:
            return Key::None;
        default:
            return Key::Other;
    }
}

SdlWindow::SdlWindow(const ImageRegistry& images, IntSize window_size, std::string asset_dir,
                     std::shared_ptr<FontLibrary> fonts) {
    // Touches must not come back as mouse events twice, nor the mouse as touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With the button trapped, Android's back press arrives as a key event, which key_from_sdl
    // maps to Escape.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
    video_started_ = true;
    int w = window_size.w > 0 ? window_size.w : 414;
    int h = window_size.h > 0 ? window_size.h : 896;
    SDL_Rect usable;
    // At most nine tenths of the usable height is taken. For 414 x 896 on 800 usable pixels the
    // limit is 720, and the width becomes 414 * 720 / 896 = 332.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h * 9 / 10) {
        // Too tall for the desktop: shrink, keeping the shape.
        w = std::max(1, w * (usable.h * 9 / 10) / h);
        // Must follow the width, which is scaled by the old height.
        h = usable.h * 9 / 10;
    }
    window_ = SDL_CreateWindow("Quillory", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) {
        // The destructor does not run when a constructor throws, so this branch and the renderer's
        // undo the earlier steps themselves. The message is copied first because the cleanup calls
        // may replace SDL's error text.
        const std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open the window: " + err);
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a usable accelerated renderer the software one is tried, and here vsync is not asked
    // for.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        const std::string err = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot create a renderer: " + err);
    }
    drawer_ = std::make_unique<SdlDrawer>(renderer_, images, std::move(asset_dir), std::move(fonts));
    // Replaces the default 828 x 1792 sizes with the real ones, so that mapping and drawing are
    // right before the first present.
    update_area();
}

SdlWindow::~SdlWindow() {
    // The drawer was built on renderer_, so it goes while the renderer still exists. The texture
    // must also go first, since destroying a renderer frees its textures; the window comes after
    // the renderer that draws into it.
    drawer_.reset();
    if (picture_) SDL_DestroyTexture(picture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::update_area() {
    int w = 0;
    int h = 0;
    // If the size can't be read or is empty, the last good drawable_ and area_ stay in force.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    drawable_ = {w, h};
    area_ = letterbox(drawable_);
}

void SdlWindow::draw_frame(const DrawList& list) {
    // Around the game area the scene goes on: its backdrop and veils to the window's edges.
    SDL_RenderSetViewport(renderer_, nullptr);
    // A clip rectangle left from earlier drawing would cut the surround off.
    SDL_RenderSetClipRect(renderer_, nullptr);
    drawer_->draw_surround(list, drawable_, {static_cast<float>(area_.x), static_cast<float>(area_.y)});
    // Stays set on return: coordinates in draw() then start at the area's corner, and save_png
    // reads back through this same viewport.
    SDL_RenderSetViewport(renderer_, &area_);
    drawer_->draw(list);
}

void SdlWindow::present(const DrawList& list) {
    update_area();
    draw_frame(list);
    SDL_RenderPresent(renderer_);
    // Kept so that screenshot can draw the frame again later.
    last_ = list;
    showing_picture_ = false;
}

void SdlWindow::present_picture(const SDL_Surface* picture) {
    update_area();
    // With no picture or an empty one, the screen and showing_picture_ stay as they were.
    if (!picture || picture->w <= 0 || picture->h <= 0) return;
    // The texture is reused while the picture keeps its size, so a running sequence costs an
    // upload per call and no new texture.
    if (!picture_ || picture_size_.w != picture->w || picture_size_.h != picture->h) {
        if (picture_) SDL_DestroyTexture(picture_);
        picture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h);
        // The size is reset along with a failed texture, so the next call tries to create it
        // again.
        picture_size_ = picture_ ? IntSize{picture->w, picture->h} : IntSize{};
        if (!picture_) return;
    }
    // Pixels in the texture's own format are uploaded directly; others go through a temporary
    // converted surface, freed right after the upload.
    if (picture->format->format == SDL_PIXELFORMAT_ARGB8888) {
        SDL_UpdateTexture(picture_, nullptr, picture->pixels, picture->pitch);
    } else if (SDL_Surface* converted =
                   SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(picture), SDL_PIXELFORMAT_ARGB8888, 0)) {
        SDL_UpdateTexture(picture_, nullptr, converted->pixels, converted->pitch);
        SDL_FreeSurface(converted);
    }
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The picture's own size serves as the aspect: 400 x 300 in a 1000 x 1000 drawable lands at
    // {0, 125, 1000, 750}. Small pictures are enlarged as well.
    const SDL_Rect to = letterbox(drawable_, picture_size_);
    SDL_RenderCopy(renderer_, picture_, nullptr, &to);
    SDL_RenderPresent(renderer_);
    showing_picture_ = true;
}

bool SdlWindow::read_png(int w, int h, const std::string& path, std::string& error) {
    // The caller must have set a viewport of w x h pixels, because the read below takes the whole
    // viewport and the surface has room for just that much.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("cannot create the picture: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok) {
        error = std::string("cannot read the screen: ") + SDL_GetError();
    } else {
        ok = write_png(s, path, error);
    }
    SDL_FreeSurface(s);
    return ok;
}

bool SdlWindow::save_png(const DrawList& list, const std::string& path, std::string& error) {
    // Uses area_ as last updated and leaves last_ and showing_picture_ alone, so a later
    // screenshot still gives the presented frame.
    draw_frame(list);
    // With the viewport on the game area, reading "everything" reads just that area.
    return read_png(area_.w, area_.h, path, error);
}

bool SdlWindow::screenshot(const std::string& path, std::string& error) {
    if (!showing_picture_) return save_png(last_, path, error);
    // The picture as shown: drawn again (the back buffer's content is undefined after a present).
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect to = letterbox(drawable_, picture_size_);
    // picture_ is null if a later present_picture could not create its texture; the result is then
    // plain black.
    if (picture_) SDL_RenderCopy(renderer_, picture_, nullptr, &to);
    return read_png(drawable_.w, drawable_.h, path, error);
}

void SdlWindow::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Refreshed at once, so the mapping need not wait for the resize event.
    update_area();
}

void SdlWindow::set_paused(bool paused) {
    // One change can bring several events, such as minimized and focus lost; only the first
    // reaches the callback.
    if (paused == paused_) return;
    // Set before the callback, so paused() already gives the new state inside it.
    paused_ = paused;
    if (on_pause_) on_pause_(paused);
}

Vec2 SdlWindow::window_point_to_game(float x, float y) const {
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Mouse events count in window points, while area_ is in drawable pixels. For a 414 x 896
    // window with an 828 x 1792 drawable both factors are 2: point (100, 200) is pixel (200, 400),
    // which is game position (200, 1392).
    const float sx = ww > 0 ? static_cast<float>(drawable_.w) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(drawable_.h) / static_cast<float>(wh) : 1.0f;
    return drawable_to_game({x * sx, y * sy}, area_);
}

int SdlWindow::finger_slot(SDL_FingerID id, bool create) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest number no finger holds now.
    int slot = 0;
    // Tries 0, 1, 2 and so on against the fingers now down. With slots 0 and 1 in use and 0
    // lifted, the next finger gets 0 again while the other keeps 1.
    for (;;) {
        bool taken = false;
        for (const auto& [fid, s] : fingers_) taken = taken || s == slot;
        if (!taken) break;
        ++slot;
    }
    fingers_[id] = slot;
    return slot;
}

void SdlWindow::handle_event(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            set_paused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            set_paused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    update_area();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A key let go in another window never comes up here.
                    input.release_keys();
                    set_paused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    set_paused(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // already seen as a finger
            input.mouse_move(window_point_to_game(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input.mouse_button(e.type == SDL_MOUSEBUTTONDOWN,
                               window_point_to_game(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Finger positions are fractions of the window from 0 to 1, so they scale by the
            // drawable directly, without window_point_to_game.
            const Vec2 pos = drawable_to_game(
                {e.tfinger.x * static_cast<float>(drawable_.w), e.tfinger.y * static_cast<float>(drawable_.h)}, area_);
            // Only a finger down may claim a slot; a move or lift of an unknown finger gives -1
            // and is dropped.
            const int slot = finger_slot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                input.touch_down(slot, pos);
            } else if (e.type == SDL_FINGERMOTION) {
                input.touch_move(slot, pos);
            } else {
                input.touch_up(slot, pos);
                // Erased after the lift is reported, which frees the slot for the next finger.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN: {
            Key key = key_from_sdl(e.key.keysym.scancode, e.key.keysym.sym);
            if (key == Key::Tab && (e.key.keysym.mod & KMOD_SHIFT)) key = Key::BackTab;
            // Held down, Backspace erases on and Tab walks on; the other keys count once.
            if (key == Key::None || (e.key.repeat && key != Key::Backspace && key != Key::Tab && key != Key::BackTab))
                break;
            // Repeats of F11 were dropped above, so holding it toggles once. The key still goes on
            // to the input.
            if (key == Key::F11) toggle_fullscreen();
            input.key_down(key);
            break;
        }
        case SDL_KEYUP: {
            const Key key = key_from_sdl(e.key.keysym.scancode, e.key.keysym.sym);
            if (key == Key::None) break;
            // Tab went down as Shift+Tab if Shift was held then, whatever Shift is now.
            if (key == Key::Tab) input.key_up(Key::BackTab);
            input.key_up(key);
            break;
        }
        case SDL_TEXTINPUT:
            input.text_typed(e.text.text);
            break;
        default:
            break;
    }
}

bool SdlWindow::pump(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e, input);
    // quit_ is not cleared here, so once set, later calls return false too; the queue is emptied
    // either way.
    return !quit_;
}

}  // namespace rt

/*
 * Drives a window, by default on SDL's dummy video driver, and checks both directions of its
 * traffic: SDL events turned into touches, keys, text and pauses, and draw lists or finished
 * pictures turned into pixels. Much of it rests on the letterboxed game area, which the first test
 * pins down as plain arithmetic. The event tests pass hand-built SDL_Event values to handle_event
 * and look at the Input object afterwards, calling begin_frame where a frame has to pass. The
 * drawing tests render and then read pixels back, from a saved PNG or straight from the renderer.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_window.h"

namespace {

TEST(SdlWindowLayout, LetterboxKeepsThePortraitShapeCentred) {
    struct Case {
        rt::IntSize drawable;
        SDL_Rect want;
    };
    // The shape is 828:1792. On 2560 x 1440 the height limits it: 1440 * 828 / 1792 is 665.36, cut
    // to 665, and half of the remaining 1895 is 947.5, cut to 947. An empty drawable must give an
    // empty rectangle.
    const Case cases[] = {
        {{828, 1792}, {0, 0, 828, 1792}},
        {{1000, 1792}, {86, 0, 828, 1792}},    // wide: bars left and right
        {{828, 2000}, {0, 104, 828, 1792}},    // tall: bars above and below
        {{2560, 1440}, {947, 0, 665, 1440}},   // a landscape monitor
        {{414, 896}, {0, 0, 414, 896}},
        {{0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SDL_Rect r = rt::letterbox(c.drawable);
        EXPECT_TRUE(SDL_RectEquals(&r, &c.want))
            << c.drawable.w << "x" << c.drawable.h << " gave " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
    // A drawable point to game pixels: y flips inside the game area.
    const SDL_Rect area{86, 0, 828, 1792};
    // Drawable y grows downwards and game y upwards, so the area's bottom edge, 1792, is game y 0.
    // The second point gives 96 - 86 = 10 and 1792 - 1772 = 20.
    EXPECT_EQ(rt::drawable_to_game({86, 1792}, area), (rt::Vec2{0, 0}));
    EXPECT_EQ(rt::drawable_to_game({96, 1772}, area), (rt::Vec2{10, 20}));
}

TEST(SdlWindowLayout, KeysMapByPositionAndBackIsEscape) {
    EXPECT_EQ(rt::key_from_sdl(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), rt::Key::Escape);
    EXPECT_EQ(rt::key_from_sdl(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), rt::Key::Escape);
    EXPECT_EQ(rt::key_from_sdl(SDL_SCANCODE_W, SDLK_z), rt::Key::W);  // a French keyboard's Z key
    EXPECT_EQ(rt::key_from_sdl(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), rt::Key::Enter);
    EXPECT_EQ(rt::key_from_sdl(SDL_SCANCODE_F11, SDLK_F11), rt::Key::F11);
    // Shift alone is None, whereas a key without a name of its own still counts as Other.
    EXPECT_EQ(rt::key_from_sdl(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), rt::Key::None);
    EXPECT_EQ(rt::key_from_sdl(SDL_SCANCODE_K, SDLK_k), rt::Key::Other);
}

// A real window on SDL's dummy video driver: events are handed in directly.
class SdlWindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver that is already set in the environment. This has to come
        // before the window is made, since SDL reads the variable when video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        window_ = std::make_unique<rt::SdlWindow>(images_, rt::IntSize{600, 700});
        window_->set_pause_callback([this](bool p) { pauses_.push_back(p); });
        // Taken once at the start; a test that resizes the window must not rely on it afterwards.
        area_ = window_->game_area();
    }

    // SDL marks mouse events that it makes out of touches with the device id SDL_TOUCH_MOUSEID,
    // which a test can pass as which.
    SDL_Event mouse_button(bool down, int x, int y, Uint32 which = 0) const {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event window_event(Uint8 what) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // The modifier state stays zero, so a test that needs Shift sets keysym.mod itself.
    SDL_Event key(SDL_Scancode sc, bool repeat = false, bool up = false) const {
        SDL_Event e{};
        e.type = up ? SDL_KEYUP : SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }

    // Declared before window_, which is built with it, so the registry is destroyed after the
    // window.
    rt::ImageRegistry images_;
    std::unique_ptr<rt::SdlWindow> window_;
    SDL_Rect area_{};
    rt::Input input_;
    std::vector<bool> pauses_;
};

TEST_F(SdlWindowEvents, GameAreaIsTheLetterboxOfTheDrawable) {
    // The renderer is asked for its real output size because it need not equal the 600 x 700
    // requested in SetUp.
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(window_->sdl_renderer(), &w, &h);
    const SDL_Rect want = rt::letterbox({w, h});
    EXPECT_TRUE(SDL_RectEquals(&area_, &want));
    EXPECT_EQ(window_->game_screen_size(), (rt::IntSize{area_.w, area_.h}));
    rt::SdlDevice device(window_.get());
    EXPECT_EQ(device.screen_size(), window_->game_screen_size());
}

TEST_F(SdlWindowEvents, MouseAndFingersArriveInGamePixels) {
    // SDL's y counts from the top, so 20 pixels above the area's bottom edge must arrive as game y
    // 20.
    window_->handle_event(mouse_button(true, area_.x + 10, area_.y + area_.h - 20), input_);
    ASSERT_EQ(input_.touch_count(), 1);
    EXPECT_EQ(input_.touch(0)->id, 0);
    EXPECT_EQ(input_.touch(0)->position, (rt::Vec2{10, 20}));
    EXPECT_TRUE(input_.primary_down());
    window_->handle_event(mouse_button(false, area_.x + 10, area_.y + area_.h - 20), input_);
    // The count is looked at after two frame starts, so the test does not depend on whether an
    // ended touch is still listed in the first of them.
    input_.begin_frame();
    input_.begin_frame();
    EXPECT_EQ(input_.touch_count(), 0);

    // SDL's mouse copies of touches are dropped: the finger itself counts.
    window_->handle_event(mouse_button(true, 50, 50, SDL_TOUCH_MOUSEID), input_);
    EXPECT_EQ(input_.touch_count(), 0);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    // SDL's finger ids are arbitrary numbers; 77 and 78 are expected to become 1 and 2 in order of
    // arrival, leaving 0 to the mouse.
    f.tfinger.fingerId = 77;
    // Finger coordinates are fractions of the window, from 0 to 1, so 0.5 is the middle at
    // whatever size the window has.
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    window_->handle_event(f, input_);
    f.tfinger.fingerId = 78;
    window_->handle_event(f, input_);
    ASSERT_EQ(input_.touch_count(), 2);
    EXPECT_EQ(input_.touch(0)->id, 1);  // the runtime numbers fingers from 1
    EXPECT_EQ(input_.touch(1)->id, 2);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(window_->sdl_renderer(), &w, &h);
    const rt::Vec2 centre = rt::drawable_to_game({w * 0.5f, h * 0.5f}, area_);
    EXPECT_NEAR(input_.touch(0)->position.x, centre.x, 0.01);
    EXPECT_NEAR(input_.touch(0)->position.y, centre.y, 0.01);
    // A lifted finger frees its number for the next one.
    f.type = SDL_FINGERUP;
    f.tfinger.fingerId = 77;
    window_->handle_event(f, input_);
    input_.begin_frame();
    input_.begin_frame();
    f.type = SDL_FINGERDOWN;
    // Finger 78 still holds number 2, so the newcomer must get the 1 that finger 77 gave up.
    f.tfinger.fingerId = 90;
    window_->handle_event(f, input_);
    EXPECT_NE(input_.find_touch(1), nullptr);
}

TEST_F(SdlWindowEvents, KeysTextPauseAndQuit) {
    window_->handle_event(key(SDL_SCANCODE_AC_BACK), input_);
    window_->handle_event(key(SDL_SCANCODE_UP), input_);
    window_->handle_event(key(SDL_SCANCODE_UP, true), input_);  // held keys do not repeat swipes
    window_->handle_event(key(SDL_SCANCODE_LCTRL), input_);
    // No frame has started since the first event, so the list holds all presses so far. The
    // repeated Up and the lone Ctrl add nothing, and the back key shows up as Escape.
    EXPECT_EQ(input_.keys_pressed(), (std::vector<rt::Key>{rt::Key::Escape, rt::Key::Up}));
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "あ", sizeof(t.text.text));
    window_->handle_event(t, input_);
    EXPECT_EQ(input_.typed_text(), "あ");

    // Focus loss and minimising are one pause; coming back is one resume.
    window_->handle_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST), input_);
    window_->handle_event(window_event(SDL_WINDOWEVENT_MINIMIZED), input_);
    SDL_Event bg{};
    bg.type = SDL_APP_DIDENTERBACKGROUND;
    window_->handle_event(bg, input_);
    window_->handle_event(window_event(SDL_WINDOWEVENT_RESTORED), input_);
    window_->handle_event(window_event(SDL_WINDOWEVENT_FOCUS_GAINED), input_);
    // Three events for going away and two for coming back must reach the callback as a single
    // change each, so the window has to remember whether it is already paused.
    EXPECT_EQ(pauses_, (std::vector<bool>{true, false}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The quit event goes through SDL's queue, since the result under test is what pump returns.
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window_->pump(input_));
    EXPECT_TRUE(window_->quit_requested());
}

TEST_F(SdlWindowEvents, KeysAreHeldUntilTheyComeUpOrTheWindowLosesTheKeyboard) {
    window_->handle_event(key(SDL_SCANCODE_SPACE), input_);
    // A new frame empties the list of presses but leaves the key held.
    input_.begin_frame();
    window_->handle_event(key(SDL_SCANCODE_SPACE, true), input_);  // a repeat is no new press
    EXPECT_TRUE(input_.keys_pressed().empty());
    EXPECT_TRUE(input_.key_held(rt::Key::Space));
    window_->handle_event(key(SDL_SCANCODE_SPACE, false, true), input_);
    EXPECT_FALSE(input_.key_held(rt::Key::Space));
    EXPECT_TRUE(input_.key_released(rt::Key::Space));

    // Shift+Tab comes up even when Shift was let go first.
    SDL_Event tab = key(SDL_SCANCODE_TAB);
    tab.key.keysym.mod = KMOD_LSHIFT;
    window_->handle_event(tab, input_);
    EXPECT_TRUE(input_.key_held(rt::Key::BackTab));
    // This key up carries no Shift, so by itself it would read as plain Tab. The release has to
    // match the key recorded on the way down, or BackTab would stay held for good.
    window_->handle_event(key(SDL_SCANCODE_TAB, false, true), input_);
    EXPECT_FALSE(input_.key_held(rt::Key::BackTab));

    // The key up of a key held when the window lost the keyboard goes elsewhere.
    window_->handle_event(key(SDL_SCANCODE_RETURN), input_);
    // The window sees no key up here, so losing focus must itself release Enter.
    window_->handle_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST), input_);
    EXPECT_FALSE(input_.key_held(rt::Key::Enter));
}

TEST_F(SdlWindowEvents, ScreenshotIsExactlyTheGameArea) {
    rt::DrawList list;
    list.screen = window_->game_screen_size();
    list.clear = rt::Color{0, 0, 1, 1};
    rt::DrawItem solid;
    solid.kind = rt::DrawKind::Solid;
    solid.color = rt::Color{1, 0, 0, 1};
    // Draw items count y downwards from the top left, unlike touch positions. This 20 x 20 square
    // therefore covers pixel (5, 5) of the PNG, whose rows also start at the top.
    solid.quad[0] = {0, 0};
    solid.quad[1] = {20, 0};
    solid.quad[2] = {20, 20};
    solid.quad[3] = {0, 20};
    list.items.push_back(solid);
    window_->present(list);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quillory_window_" + std::to_string(getpid()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(window_->screenshot(path, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // The loaded format depends on the file, so it is converted to one 32-bit value per pixel,
    // which the lambda can read directly.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(s->w, area_.w);
    EXPECT_EQ(s->h, area_.h);
    auto pixel = [s](int x, int y) {
        // Pitch is the row length in bytes and may include padding, so the row offset is added
        // before the cast to Uint32. The mask drops alpha.
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(5, 5), 0xFF0000u);  // the item sits at the game area's corner, not the window's
    // The far corner lies outside the square and shows the list's clear colour.
    EXPECT_EQ(pixel(s->w - 1, s->h - 1), 0x0000FFu);
    SDL_FreeSurface(s);
    std::filesystem::remove(path);
}

// A finished picture (a playback's offscreen frame) fills the largest area of its own shape,
// centred, black around it; a picture of another size replaces the first.
TEST_F(SdlWindowEvents, APictureIsShownLetterboxedInItsOwnShape) {
    struct Probe {
        int x, y;  // drawable pixels
        Uint32 rgb;
    };
    struct Case {
        const char* name;
        int w, h;
        Uint32 left, right;  // the picture's halves
        std::vector<Probe> probes;
    };
    // The probes hold for 600 x 700 only, so the size is set here and the asserts below stop the
    // test if the renderer disagrees.
    SDL_SetWindowSize(window_->sdl_window(), 600, 700);
    int dw = 0;
    int dh = 0;
    SDL_GetRendererOutputSize(window_->sdl_renderer(), &dw, &dh);
    ASSERT_EQ(dw, 600);
    ASSERT_EQ(dh, 700);
    // The scale is the smaller of the two ratios. For 40 x 20 that is min(600 / 40, 700 / 20) =
    // 15, so the picture ends at y 500 and the probe at y 550 is black. For 10 x 20 it is min(60,
    // 35) = 35, so it ends at x 475 and the probe at x 500 is black.
    const Case cases[] = {
        // 2:1 in 600 x 700: 600 x 300 from y 200.
        {"wide",
         40,
         20,
         0xff0000,
         0x0000ff,
         {{150, 350, 0xff0000}, {450, 350, 0x0000ff}, {300, 150, 0}, {300, 550, 0}}},
        // 1:2: 350 x 700 from x 125.
        {"tall", 10, 20, 0x00ff00, 0x00ff00, {{100, 350, 0}, {300, 350, 0x00ff00}, {140, 10, 0x00ff00}, {500, 690, 0}}},
    };
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quillory_picture_" + std::to_string(getpid()) + ".png")).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(picture, nullptr);
        // Differently coloured halves would reveal a mirrored picture. Both widths are even, so
        // the two halves cover the whole surface.
        SDL_Rect half{0, 0, c.w / 2, c.h};
        SDL_FillRect(picture, &half, 0xff000000u | c.left);
        half.x = c.w / 2;
        SDL_FillRect(picture, &half, 0xff000000u | c.right);
        window_->present_picture(picture);
        // Freed before the screenshot is taken, so the window must not depend on the caller's
        // surface once present_picture has returned.
        SDL_FreeSurface(picture);
        std::string error;
        ASSERT_TRUE(window_->screenshot(path, error)) << error;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        // After present_picture the screenshot spans the whole drawable instead of the game area,
        // which is why the probes can reach the black bars.
        ASSERT_EQ(s->w, dw);
        for (const Probe& p : c.probes) {
            const Uint32 got =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + p.y * s->pitch)[p.x] & 0xffffff;
            EXPECT_EQ(got, p.rgb) << "at " << p.x << "," << p.y << ": " << std::hex << got;
        }
        SDL_FreeSurface(s);
    }
    std::filesystem::remove(path);
}

// Around the game area the scene goes on: what reaches two opposite edges of the game screen
// is continued past them, its outermost texels stretched, over the scene's clear colour.
TEST(SdlWindowBars, TheBackdropAndVeilsGoOnIntoTheBars) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    rt::ImageRegistry images;
    rt::SdlWindow window(images, {600, 700}, std::string(QUILLORY_TEST_DIR) + "/assets");
    struct Probe {
        int x, y;  // window pixels
        Uint32 rgb;
    };
    struct Case {
        const char* name;
        rt::IntSize window;
        bool veil;
        bool mirrored;
        std::vector<Probe> probes;
    };
    const Uint32 red = 0xff0000, green = 0x00ff00, blue = 0x0000ff, yellow = 0xffff00, band = 0xff00ff;
    // At 600 x 700 the game area is about 323 wide and starts near x 138, so x 30 and x 570 lie in
    // the bars. At 400 x 1000 it is about 866 high, which leaves some 67 rows above and below for
    // y 30 and y 980. The half-transparent black veil halves each channel, from 0xff to about
    // 0x80.
    const Case cases[] = {
        // Wide: bars left and right. test_quads is red and green above, blue and yellow below.
        {"wide", {600, 700}, false, false,
         {{30, 200, red}, {30, 600, blue}, {570, 200, green}, {570, 600, yellow}, {30, 25, band}, {570, 25, band},
          {30, 290, red}, {300, 290, 0xffffff}}},
        {"wide under a veil", {600, 700}, true, false, {{30, 200, 0x800000}, {570, 600, 0x808000}, {30, 290, 0x800000}}},
        {"wide, the art mirrored", {600, 700}, false, true, {{30, 200, green}, {570, 600, blue}}},
        // Tall: bars above and below; the band at the top reaches the sides only.
        {"tall", {400, 1000}, false, false, {{100, 30, red}, {300, 30, green}, {100, 980, blue}, {300, 980, yellow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_SetWindowSize(window.sdl_window(), c.window.w, c.window.h);
        window.present(rt::DrawList{});  // takes the new size
        // Read only after the empty list was presented, since the quads below are sized from it.
        const SDL_Rect area = window.game_area();
        const float w = static_cast<float>(area.w);
        const float h = static_cast<float>(area.h);
        auto rect = [](rt::DrawKind kind, float x0, float y0, float x1, float y1, rt::Color color) {
            rt::DrawItem it;
            it.kind = kind;
            it.color = color;
            it.quad[0] = {x0, y0};
            it.quad[1] = {x1, y0};
            it.quad[2] = {x1, y1};
            it.quad[3] = {x0, y1};
            return it;
        };
        rt::DrawList list;
        list.screen = window.game_screen_size();
        list.clear = rt::Color{0.5f, 0.5f, 0.5f, 1};
        list.items.push_back(rect(rt::DrawKind::Image, 0, 0, w, h, rt::Color::white()));
        list.items.back().image = images.id("test_quads");
        // Starting at u 1 with a width of -1 runs the texture from right to left, so the left bar
        // must continue the green and yellow side.
        if (c.mirrored) list.items.back().uv = {1, 0, -1, 1};
        list.items.push_back(rect(rt::DrawKind::Solid, 0, 0, w, 50, rt::Color{1, 0, 1, 1}));
        // This white box touches no edge of the game area. It must show at (300, 290) but leave
        // the bar at (30, 290) to the picture behind it.
        list.items.push_back(rect(rt::DrawKind::Solid, 100, 250, 200, 330, rt::Color::white()));
        // Added last so that it darkens everything drawn before it.
        if (c.veil) list.items.push_back(rect(rt::DrawKind::Solid, 0, 0, w, h, rt::Color{0, 0, 0, 0.5f}));
        // Drawn as for a screenshot, then the whole window read back.
        std::string error;
        const std::string path =
            (std::filesystem::temp_directory_path() / ("quillory_bars_" + std::to_string(getpid()) + ".png")).string();
        ASSERT_TRUE(window.save_png(list, path, error)) << error;
        // The PNG itself is not examined; the call serves to leave the drawn frame in the
        // renderer.
        std::filesystem::remove(path);
        int dw = 0;
        int dh = 0;
        SDL_GetRendererOutputSize(window.sdl_renderer(), &dw, &dh);
        ASSERT_EQ(dw, c.window.w);
        ASSERT_EQ(dh, c.window.h);
        // With a null rectangle SDL_RenderReadPixels reads the current viewport, so the viewport
        // is first reset to the whole output. Otherwise the bars could be left out and the size
        // would not match the buffer.
        SDL_RenderSetViewport(window.sdl_renderer(), nullptr);
        std::vector<Uint32> pixels(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
        ASSERT_EQ(SDL_RenderReadPixels(window.sdl_renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), dw * 4),
                  0);
        for (const Probe& p : c.probes) {
            const Uint32 got = pixels[static_cast<std::size_t>(p.y) * dw + p.x] & 0xffffff;
            // Channels are compared one by one with a tolerance of 3, because half of 255 is 127.5
            // and may come out as 127 or 128.
            for (int shift : {16, 8, 0}) {
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xff), static_cast<int>((p.rgb >> shift) & 0xff), 3)
                    << "at " << p.x << "," << p.y << ": " << std::hex << got;
            }
        }
    }
}

}  // namespace

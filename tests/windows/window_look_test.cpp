// Renders windows over a stage background with the real fonts, to PNGs under the
// temp directory, and checks what must show: the dim backdrop over the screen and
// the panel's cream face over it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text_manager.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_samples.h"
#include "windows/msg_window_templates.h"

namespace {

std::filesystem::path OutDir() {
    auto dir = std::filesystem::temp_directory_path() / "quillory_windows";
    std::filesystem::create_directories(dir);
    return dir;
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(SDL_Surface* s, int x, int y) {
    std::uint32_t p = 0;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        p = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x];
    } else {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        p = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch)[x];
        SDL_FreeSurface(c);
    }
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}

int Brightness(Rgb c) {
    return c.r + c.g + c.b;
}

class WindowLook : public ::testing::Test {
protected:
    using Opener = std::function<void(rt::World&)>;
    using Probe = std::function<void(rt::World&)>;

    // Renders the request's window over a plain stage background; returns the PNG path.
    std::string Render(const std::string& request, const std::string& lang, SDL_Surface** keep = nullptr) {
        const MsgWindowSample* sample = FindMsgWindowSample(request);
        EXPECT_NE(sample, nullptr) << request;
        if (!sample) return {};
        return RenderWith(
            request, lang,
            [sample](rt::World& w) { sample->open(w, [](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE) {}); }, keep);
    }

    // The same for any way of opening a window, at any screen size. `probe` sees the world
    // before it goes (for reading where its objects are on the screen).
    std::string RenderWith(const std::string& name, const std::string& lang, const Opener& open, SDL_Surface** keep,
                           rt::IntSize screen = {828, 1792}, const Probe& probe = {}) {
        rt::World world;
        TextManager::SetLanguageOverride(lang);
        world.device().set_screen_size(screen);
        rt::SdlTextMetrics metrics;
        world.set_text_metrics(&metrics);
        rt::Object* bg = world.create("Background");
        bg->add<rt::Canvas>()->sorting_order = 0;
        rt::Object* img = bg->create_child("Image");
        img->add<rt::UiRect>()->set_stretch();
        img->add<rt::UiImage>("board/bg_stage1");
        rt::Object* frame = bg->create_child("Frame");
        frame->add<rt::UiRect>(rt::Vec2{700, 700});
        frame->add<rt::UiImage>("board/frame");
        RegisterMsgWindowTemplates(world);
        open(world);
        for (int i = 0; i < 12; ++i)
            world.step(1.0f / 30.0f);
        rt::DrawList list;
        rt::build_draw_list(world, list);
        rt::OffscreenRenderer renderer(world.images());
        const std::string path = (OutDir() / (name + "_" + lang + ".png")).string();
        std::string err;
        EXPECT_TRUE(renderer.save_png(list, path, err)) << err;
        if (keep) {
            SDL_Surface* s = renderer.render(list, err);
            *keep = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        }
        if (probe) probe(world);
        return path;
    }
};

TEST_F(WindowLook, ConfirmationShowsPanelOverDimmedScreen) {
    for (const char* lang : {"en", "ja"}) {
        SDL_Surface* shot = nullptr;
        const std::string path = Render("MsgCom", lang, &shot);
        ASSERT_NE(shot, nullptr) << lang;
        EXPECT_TRUE(std::filesystem::exists(path));
        // The centre of the panel is its cream face; the corner of the screen is the
        // background under the dim layer, clearly darker.
        const Rgb centre = PixelAt(shot, shot->w / 2, shot->h / 2 + 20);
        const Rgb corner = PixelAt(shot, 20, 20);
        EXPECT_GT(Brightness(centre), 680) << lang;
        EXPECT_LT(Brightness(corner), Brightness(centre) - 150) << lang;
        SDL_FreeSurface(shot);
    }
}

// The panel is drawn from a top, a middle and a bottom slice. Down a column of its cream face
// every row must be the same colour at every screen size: no row where the slices meet may let
// the dim backdrop through.
TEST_F(WindowLook, PanelFaceHasNoSeamAtAnyScreenSize) {
    const MsgWindowSample* sample = FindMsgWindowSample("MsgCom");
    ASSERT_NE(sample, nullptr);
    const rt::IntSize sizes[] = {{500, 1000}, {360, 640}, {414, 896}, {390, 844}, {828, 1792}, {1080, 1920}};
    for (const rt::IntSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        SDL_Surface* shot = nullptr;
        // Screen pixels down the left part of the face, clear of the text, the buttons and the
        // rounded corners, from the top slice through the middle one into the bottom one.
        std::vector<std::pair<int, int>> column;
        RenderWith(
            "seam", "en",
            [sample](rt::World& w) { sample->open(w, [](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE) {}); }, &shot,
            size,
            [&](rt::World& world) {
                rt::Object* panel = world.find("PupMsg_MsgCom/Panel");
                ASSERT_NE(panel, nullptr);
                const float half = panel->get<rt::UiRect>()->size.y * 0.5f;
                const rt::Affine to_screen = rt::ui_to_screen(*panel, size);
                for (float y = half - 70.0f; y > -half + 70.0f; y -= 0.25f) {
                    const rt::Vec2 p = to_screen.apply({-325.0f, y});
                    column.emplace_back(static_cast<int>(p.x), size.h - 1 - static_cast<int>(p.y));
                }
            });
        ASSERT_NE(shot, nullptr);
        ASSERT_FALSE(column.empty());
        const Rgb face = PixelAt(shot, column.front().first, column.front().second);
        EXPECT_GT(Brightness(face), 700);
        // A level of rounding where translucent art is blended over art of the same colour is
        // invisible; a seam is not.
        int odd = 0;
        for (const auto& [x, y] : column) {
            const Rgb c = PixelAt(shot, x, y);
            if (std::max({std::abs(c.r - face.r), std::abs(c.g - face.g), std::abs(c.b - face.b)}) <= 1) continue;
            if (++odd <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " is " << c.r << "," << c.g << "," << c.b;
        }
        SDL_FreeSurface(shot);
    }
}

// A window opened without a title shows no empty title plate; a titled one shows its plate.
TEST_F(WindowLook, TitlePlateOnlyBehindATitle) {
    for (const bool titled : {true, false}) {
        SCOPED_TRACE(titled ? "titled" : "untitled");
        SDL_Surface* shot = nullptr;
        rt::Vec2 on_plate{};
        RenderWith(
            titled ? "titled" : "untitled", "en",
            [titled](rt::World& w) {
                const MsgText title = titled ? MsgText(TextManager::Text(TextData_SCT::ID::AWAKE_12)) : std::nullopt;
                scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MsgCom(
                    w, [](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE) {}, true, title,
                    TextManager::Text(TextData_SCT::ID::AWAKE_13), TextManager::Text(TextData_SCT::ID::OK));
            },
            &shot, {828, 1792},
            [&](rt::World& world) {
                rt::Object* plate = world.find("PupMsg_MsgCom/Panel/TitlePlate");
                ASSERT_NE(plate, nullptr);
                // Near the plate's left end, clear of the title's letters.
                on_plate = rt::ui_to_screen(*plate, {828, 1792}).apply({-250.0f, 0.0f});
            });
        ASSERT_NE(shot, nullptr);
        const Rgb c = PixelAt(shot, static_cast<int>(on_plate.x), 1792 - 1 - static_cast<int>(on_plate.y));
        // The plate is pink; without it the cream face of the panel shows.
        const bool pink = c.r > 230 && c.g < 200 && c.b < 190;
        EXPECT_EQ(pink, titled) << c.r << "," << c.g << "," << c.b;
        SDL_FreeSurface(shot);
    }
}

// Every window, for looking at by eye (QUILLORY_WINDOW_SHOTS=1).
TEST_F(WindowLook, EveryWindowRenders) {
    if (!std::getenv("QUILLORY_WINDOW_SHOTS")) GTEST_SKIP() << "set QUILLORY_WINDOW_SHOTS=1 to write every window";
    for (const auto& s : MsgWindowSamples()) {
        for (const char* lang : {"en", "ja"})
            EXPECT_FALSE(Render(s.request, lang).empty());
    }
}

}  // namespace

// Renders windows over a stage background with the real fonts, to PNGs under the
// temp directory, and checks what must show: the dim backdrop over the screen and
// the panel's cream face over it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "shell/text_manager.h"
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
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    const auto* row = static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch;
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    SDL_FreeSurface(c);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}

int Brightness(Rgb c) {
    return c.r + c.g + c.b;
}

class WindowLook : public ::testing::Test {
protected:
    void TearDown() override { TextManager::ClearLanguageOverride(); }

    // Renders the request's window over a plain stage background; returns the PNG path.
    std::string Render(const std::string& request, const std::string& lang, SDL_Surface** keep = nullptr) {
        TextManager::SetLanguageOverride(lang);
        rt::World world;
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
        const MsgWindowSample* sample = FindMsgWindowSample(request);
        EXPECT_NE(sample, nullptr) << request;
        if (!sample) return {};
        sample->open(world, [](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE) {});
        for (int i = 0; i < 12; ++i)
            world.step(1.0f / 30.0f);
        rt::DrawList list;
        rt::build_draw_list(world, list);
        rt::OffscreenRenderer renderer(world.images());
        const std::string path = (OutDir() / (request + "_" + lang + ".png")).string();
        std::string err;
        EXPECT_TRUE(renderer.save_png(list, path, err)) << err;
        if (keep) {
            SDL_Surface* s = renderer.render(list, err);
            *keep = s ? SDL_DuplicateSurface(s) : nullptr;
        }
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

// Every window, for looking at by eye (QUILLORY_WINDOW_SHOTS=1).
TEST_F(WindowLook, EveryWindowRenders) {
    if (!std::getenv("QUILLORY_WINDOW_SHOTS")) GTEST_SKIP() << "set QUILLORY_WINDOW_SHOTS=1 to write every window";
    for (const auto& s : MsgWindowSamples()) {
        for (const char* lang : {"en", "ja"})
            EXPECT_FALSE(Render(s.request, lang).empty());
    }
}

}  // namespace

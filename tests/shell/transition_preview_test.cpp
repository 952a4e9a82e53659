// Pictures of the scene changes for a person to look at: the wipe coming down, covering and
// leaving over a stage, and a fade half way. Set QUILLORY_TRANSITION_PREVIEW=<folder> and run the
// TransitionPreview test; without the variable it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "runtime/world.h"
#include "shell/fade_control.h"
#include "base/text_manager.h"
#include "stage/stage_scenes.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

void Save(rt::World& world, const std::string& path) {
    rt::DrawList list;
    rt::build_draw_list(world, list);
    rt::OffscreenRenderer renderer(world.images());
    std::string error;
    ASSERT_TRUE(renderer.save_png(list, path, error)) << error;
}

TEST(TransitionPreview, WritesTheWipeAndAHalfFade) {
    const char* out = std::getenv("QUILLORY_TRANSITION_PREVIEW");
    if (!out || !*out) GTEST_SKIP() << "set QUILLORY_TRANSITION_PREVIEW=<folder> to write the pictures";
    const std::string dir = std::string(out) + "/";
    rt::SdlTextMetrics metrics;
    rt::World world;
    TextManager::SetLanguageOverride("en");
    world.set_text_metrics(&metrics);
    BuildStageScene(world, 1);
    FadeControl* fade = FadeControl::Ensure(world);
    world.step(kDt);
    ASSERT_TRUE(fade->_WipeKick(FadeControl::eFADE_TYPE::Out, [] {}));
    for (int i = 0; i < 9; ++i)
        world.step(kDt);
    Save(world, dir + "wipe_coming.png");
    for (int i = 0; i < 10; ++i)
        world.step(kDt);
    Save(world, dir + "wipe_covering.png");
    ASSERT_TRUE(fade->_WipeKick(FadeControl::eFADE_TYPE::In, [] {}));
    for (int i = 0; i < 9; ++i)
        world.step(kDt);
    Save(world, dir + "wipe_leaving.png");
    for (int i = 0; i < 15; ++i)
        world.step(kDt);
    fade->SetFadeColorBlack();
    ASSERT_TRUE(fade->_Kick(FadeControl::eFADE_TYPE::Out, 1.0f, [] {}));
    for (int i = 0; i < 15; ++i)
        world.step(kDt);
    Save(world, dir + "fade_half.png");
}

}  // namespace

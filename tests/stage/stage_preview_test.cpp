// Pictures of a clear for a person to look at: the clear movie in its place over the result count,
// the clear picture standing in for a movie that cannot be played, and a closing movie. The movies
// here are plain stand-ins (a coloured card with the clip's name) registered for the test only.
// Set QUILLORY_STAGE_PREVIEW=<folder> and run the StagePreview test; without it it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/stage_launch.h"
#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/pnl_manager.h"
#include "data/save_data_control.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "runtime/prefs.h"
#include "runtime/time.h"
#include "runtime/video.h"
#include "runtime/world.h"
#include "stage/field_base_control.h"
#include "stage/field_result_control.h"
#include "stage/stage_scenes.h"

namespace {

using Control = scr_02_00_FieldBaseControl;

void Save(rt::World& world, const std::string& path) {
    rt::DrawList list;
    rt::build_draw_list(world, list);
    rt::OffscreenRenderer renderer(world.images());
    std::string error;
    ASSERT_TRUE(renderer.save_png(list, path, error)) << error;
}

std::shared_ptr<rt::VideoClip> StandIn(const std::string& name, rt::Color color) {
    auto clip = std::make_shared<rt::VideoClip>();
    clip->name = name;
    clip->duration = 20.0;
    clip->add_fill(color);
    clip->add_image("stage/kitten_cheer_a", {600, 600}).scale.key(0.0, 0.6f).key(2.0, 1.0f, rt::Ease::Smooth);
    clip->add_text(name, 72.0f, rt::Color::white()).position.key(0.0, {0, -500});
    return clip;
}

TEST(StagePreview, WritesTheClearMovieTheStandInAndAClosingMovie) {
    const char* out = std::getenv("QUILLORY_STAGE_PREVIEW");
    if (!out || !*out) GTEST_SKIP() << "set QUILLORY_STAGE_PREVIEW=<folder> to write the pictures";
    const std::string dir = std::string(out) + "/";
    TextManager::SetLanguageOverride("en");
    rt::SdlTextMetrics metrics;
    for (bool withMovie : {true, false}) {
        rt::MemoryPrefs store;
        rt::World world;
        world.set_text_metrics(&metrics);
        world.set_prefs(&store);
        UtilsControl::SetSeed(7);
        app::LaunchStage(world, 1, 1, 1);
        auto step = [&world](int n) {
            for (int i = 0; i < n; ++i) {
                world.input().begin_frame();
                world.step(rt::kFrameSeconds);
            }
        };
        step(3);
        if (withMovie) {
            world.videos().add("mov_clear_1", StandIn("mov_clear_1", rt::Color::rgb(0xff9cc6)));
            world.videos().add("mov_ed_1", StandIn("mov_ed_1", rt::Color::rgb(0x939eff)));
        }
        Control* c = FindStageControl(world);
        ASSERT_NE(c, nullptr);
        scr_02_00_PnlManager* board = c->Board();
        board->DeleteAllPanels();
        board->MakeObj(ePANEL_LEVEL::RANK4, 0, true);
        board->MakeObj(ePANEL_LEVEL::RANK4, 1, false);
        board->MakeObj(ePANEL_LEVEL::RANK3, 5, false);
        board->MakeObj(ePANEL_LEVEL::RANK2, 10, false);
        board->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK4;
        step(1);
        world.input().queue_swipe({414, 896}, 135.0f, 200.0f);
        auto until = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 900 && !done(); ++i)
                step(1);
        };
        until([&] { return board->m_ResState == scr_02_00_PnlManager::eRESULT_STATE::Liquidation_Before; });
        step(20);
        Save(world, dir + (withMovie ? "clear_movie.png" : "clear_standin.png"));
        if (!withMovie) continue;
        until([&] { return board->m_ResState == scr_02_00_PnlManager::eRESULT_STATE::Liquidation_After; });
        step(8);
        Save(world, dir + "count_half_way.png");
        // The closing movie, as the fifth substage's end starts it.
        c->m_EndPlay = {0, 4, 1};
        c->WhiteOutEvent();
        until([&] { return c->Result()->m_State == scr_02_00_FieldResultControl::eState::Connect_Wait; });
        step(45);
        Save(world, dir + "closing_movie.png");
    }
    TextManager::ClearLanguageOverride();
}

}  // namespace

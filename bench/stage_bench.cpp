// The busiest frame of a stage: a full board in which every panel is travelling after a move, the
// cat riding and animating, measured as one World::step plus building the frame's draw list.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/stage_launch.h"
#include "base/utils_control.h"
#include "board/pnl_manager.h"
#include "data/save_data_control.h"
#include "runtime/draw.h"
#include "runtime/prefs.h"
#include "runtime/time.h"
#include "runtime/world.h"
#include "stage/field_base_control.h"
#include "stage/stage_scenes.h"

namespace {

void Step(rt::World& world) {
    world.input().begin_frame();
    world.step(rt::kFrameSeconds);
}

// Every row reads RANK1, RANK1, RANK2, RANK2 from the Left wall: a Left move sends all sixteen
// panels travelling and merges eight of them.
void FillBoard(scr_02_00_PnlManager& board) {
    board.DeleteAllPanels();
    for (int cell = 0; cell < 16; ++cell) {
        const int column = cell / 4;
        const ePANEL_LEVEL level = column < 2 ? ePANEL_LEVEL::RANK1 : ePANEL_LEVEL::RANK2;
        board.MakeObj(level, cell, cell == 12);
    }
    board.m_Model.m_MaxObjType = ePANEL_LEVEL::RANK2;
}

void BM_BusiestStageFrame(benchmark::State& state) {
    rt::MemoryPrefs store;
    auto world = std::make_unique<rt::World>();
    world->set_prefs(&store);
    UtilsControl::SetSeed(7);
    app::LaunchStage(*world, 1, 1, 1);
    for (int i = 0; i < 3; ++i)
        Step(*world);
    scr_02_00_FieldBaseControl* control = FindStageControl(*world);
    scr_02_00_PnlManager* board = control ? control->Board() : nullptr;
    if (!board) {
        state.SkipWithError("the stage did not start");
        return;
    }
    rt::DrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        FillBoard(*board);
        Step(*world);  // the new panels start and play their entry
        Step(*world);
        board->MovePosition(scr_02_00_PnlControl::eDIR_LIST::Left);
        board->ResettingCat();
        state.ResumeTiming();

        world->step(rt::kFrameSeconds);
        rt::build_draw_list(*world, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["draw_items"] = static_cast<double>(list.items.size());
    world.reset();
    SaveDataControl::SetStore(nullptr);
}
BENCHMARK(BM_BusiestStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The costliest frames of a clear, each as one World::step plus building the frame's draw list, on a
// full board: a frame of the zoom onto the cat's cell (every panel travelling and fading, the camera
// moving), a frame of the result count with the clear movie playing over it (a panel counted, the
// point display redrawn, the movie's layers drawn), and a frame of the closing movie alone. The
// counter share_of_frame is the mean time of such a frame over the 33.3 ms a frame has at 30 frames
// per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/stage_launch.h"
#include "base/utils_control.h"
#include "base/video_control.h"
#include "board/pnl_manager.h"
#include "data/save_data_control.h"
#include "runtime/draw.h"
#include "runtime/prefs.h"
#include "runtime/time.h"
#include "runtime/video.h"
#include "runtime/world.h"
#include "stage/field_base_control.h"
#include "stage/field_result_control.h"
#include "stage/stage_movies.h"
#include "stage/stage_scenes.h"

namespace {

using Control = scr_02_00_FieldBaseControl;
using eSTATE_LIST = Control::eSTATE_LIST;
using eRESULT_STATE = scr_02_00_PnlManager::eRESULT_STATE;

constexpr double kFrameBudget = 1.0 / 30.0;

void Step(rt::World& world) {
    world.input().begin_frame();
    world.step(rt::kFrameSeconds);
}

// A 1-1 stage whose full board clears with one swipe Up: column 0 reads RANK4, RANK4, RANK1, RANK2
// (the goal is RANK5) and every other column alternates RANK1 and RANK2, so nothing else merges.
struct ClearScene {
    rt::MemoryPrefs store;
    std::unique_ptr<rt::World> world;
    Control* control = nullptr;
    rt::DrawList list;

    bool Open() {
        world.reset();
        SaveDataControl::SetStore(nullptr);
        world = std::make_unique<rt::World>();
        world->set_prefs(&store);
        UtilsControl::SetSeed(7);
        app::LaunchStage(*world, 1, 1, 1);
        for (int i = 0; i < 3; ++i)
            Step(*world);
        // The game's own movies, made once for every scene the benchmark opens.
        static const std::shared_ptr<rt::VideoClip> clear = BuildStageMovie("mov_clear_1");
        static const std::shared_ptr<rt::VideoClip> closing = BuildStageMovie("mov_ed_1");
        world->videos().add("mov_clear_1", clear);
        world->videos().add("mov_ed_1", closing);
        control = FindStageControl(*world);
        scr_02_00_PnlManager* board = control ? control->Board() : nullptr;
        if (!board) return false;
        board->DeleteAllPanels();
        for (int cell = 0; cell < 16; ++cell) {
            const int column = cell / 4;
            const int row = cell % 4;
            int level = (row + column) % 2 == 0 ? 1 : 2;
            if (column == 0) level = row < 2 ? 4 : (row == 2 ? 1 : 2);
            board->MakeObj(static_cast<ePANEL_LEVEL>(level), cell, cell == 0);
        }
        board->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK4;
        Step(*world);
        world->input().queue_swipe({414, 896}, 135.0f, 200.0f);
        return true;
    }
    // Frames until `ready`; false when it never came.
    bool Until(const std::function<bool()>& ready, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (ready()) return true;
            Step(*world);
        }
        return ready();
    }
    double TimedFrame() {
        const auto start = std::chrono::steady_clock::now();
        world->input().begin_frame();
        world->step(rt::kFrameSeconds);
        rt::build_draw_list(*world, list);
        benchmark::DoNotOptimize(list.items.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ~ClearScene() {
        world.reset();
        SaveDataControl::SetStore(nullptr);
    }
};

// Times frames while `during` holds, opening the scene again (untimed) whenever the phase is over.
void TimePhase(benchmark::State& state, const std::function<bool(ClearScene&)>& reach,
               const std::function<bool(ClearScene&)>& during) {
    ClearScene scene;
    double total = 0.0;
    long frames = 0;
    bool ready = false;
    for (auto _ : state) {
        if (!ready || !during(scene)) {
            if (!scene.Open() || !reach(scene)) {
                state.SkipWithError("the clear did not reach the phase");
                return;
            }
            ready = true;
        }
        const double t = scene.TimedFrame();
        state.SetIterationTime(t);
        total += t;
        ++frames;
    }
    if (frames > 0) state.counters["share_of_frame"] = total / static_cast<double>(frames) / kFrameBudget;
}

void BM_ClearZoomFrame(benchmark::State& state) {
    TimePhase(
        state,
        [](ClearScene& s) { return s.Until([&s] { return s.control->m_State == eSTATE_LIST::CLEAR_ZOOMWAIT; }, 30); },
        [](ClearScene& s) { return s.control->m_State == eSTATE_LIST::CLEAR_ZOOMWAIT; });
}
BENCHMARK(BM_ClearZoomFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ClearCountAndMovieFrame(benchmark::State& state) {
    auto counting = [](ClearScene& s) {
        const scr_02_00_PnlManager* board = s.control->Board();
        return board && board->m_ResState == eRESULT_STATE::Liquidation_After;
    };
    // The count runs while the clear movie plays over it.
    TimePhase(
        state,
        [counting](ClearScene& s) {
            return s.Until([&] { return counting(s); }, 400) && VideoControl::Instance() &&
                   VideoControl::Instance()->IsPlaying();
        },
        counting);
}
BENCHMARK(BM_ClearCountAndMovieFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ClosingMovieFrame(benchmark::State& state) {
    // The fifth substage's end is reached from the count by the white-out; here the closing movie
    // is started on the result display directly.
    auto playing = [](ClearScene& s) {
        return s.control->Result()->m_State == scr_02_00_FieldResultControl::eState::Connect_Wait;
    };
    TimePhase(
        state,
        [playing](ClearScene& s) {
            scr_02_00_FieldResultControl* result = s.control->Result();
            result->SetConnectAnim(0, false);
            result->CallConnectAnim();
            return s.Until([&] { return playing(s); }, 60) && VideoControl::Instance()->IsPlaying();
        },
        playing);
}
BENCHMARK(BM_ClosingMovieFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

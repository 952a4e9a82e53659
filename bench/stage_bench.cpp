// The frames of a stage as the player meets them, in the game as the headless front end runs it (save
// store on disk, the stage controller, the board, the sound manager and the windows' templates).
//
// BM_BusiestMoveFrame: a whole move. The board is filled so that a swipe toward the Left wall sends all
// sixteen panels travelling and merges eight; then the swipe is played through the input like a finger,
// and every frame is timed until the stage is back waiting for a move with the merges, the new panel
// and its save done. The time reported is the costliest frame of the move; the counters give its share
// of the 33.3 ms frame budget and the move's mean frame. With store:0 the save goes to a store in memory,
// which tells the frame's own work from the disk's.
//
// BM_FirstStageVisit: stage 1 running and drawn offscreen; then another stage is launched for the first
// time and its first second is stepped and drawn. The time reported is the costliest of those frames
// (the scene build, its sounds and the first rasters of its art included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/stage_launch.h"
#include "bench/live_stage.h"
#include "board/board_sounds.h"
#include "platform/sdl/offscreen_renderer.h"
#include "runtime/clip_library.h"
#include "sound/sound_bank.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetSeconds = 1.0 / 30.0;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

using State = scr_02_00_FieldBaseControl::eSTATE_LIST;

void BM_BusiestMoveFrame(benchmark::State& state) {
    bench_support::LiveStage live(1, rt::kReferenceScreen, state.range(0) != 0);
    if (!live.board()) {
        state.SkipWithError("the stage did not start");
        return;
    }
    double worst_sum = 0.0;
    double frame_sum = 0.0;
    long frames = 0;
    long moves = 0;
    for (auto _ : state) {
        live.fill_board();
        live.swipe(bench_support::kLeftWallDeg);
        double worst = 0.0;
        bool left_move = false;
        int after = 0;
        // The move is over once the stage waits for the next one again; a few frames more let the new
        // panel and the merges finish their animations.
        for (int i = 0; i < 120 && after < 10; ++i) {
            const auto t0 = Clock::now();
            live.frame();
            const double spent = seconds_since(t0);
            worst = std::max(worst, spent);
            frame_sum += spent;
            ++frames;
            const scr_02_00_FieldBaseControl* c = live.control();
            const State s = c ? c->m_State : State::NONE;
            if (s != State::MOVE) left_move = true;
            if (left_move && s == State::MOVE) ++after;
        }
        if (!left_move) {
            state.SkipWithError("the swipe did not move the board");
            return;
        }
        state.SetIterationTime(worst);
        worst_sum += worst;
        ++moves;
    }
    if (moves > 0) {
        state.counters["budget_pct"] = 100.0 * worst_sum / static_cast<double>(moves) / kBudgetSeconds;
        state.counters["frames_per_move"] = static_cast<double>(frames) / static_cast<double>(moves);
        state.counters["mean_frame_us"] = 1e6 * frame_sum / static_cast<double>(frames);
    }
}
BENCHMARK(BM_BusiestMoveFrame)->ArgName("store")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The costliest frame of the first second of a stage visited for the first time.
void BM_FirstStageVisit(benchmark::State& state) {
    bench_support::LiveStage live;
    rt::World& world = live.world();
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    std::string error;
    int visit = 0;
    double worst_sum = 0.0;
    for (auto _ : state) {
        // A first visit: no raster of the new stage's art, none of its sounds made yet (they are made
        // off the frame, as in the game).
        RegisterShellSounds(clips);
        RegisterBoardSounds(clips);
        rt::OffscreenRenderer renderer(world.images());
        app::LaunchStage(world, 1, 1, 1);
        for (int i = 0; i < 3; ++i) {
            live.frame();
            renderer.render(live.list(), error);
        }
        const int stage = 2 + visit++ % 4;

        app::LaunchStage(world, stage, 1, 1);
        double worst = 0.0;
        for (int i = 0; i < 30; ++i) {
            const auto t0 = Clock::now();
            live.frame();
            renderer.render(live.list(), error);
            worst = std::max(worst, seconds_since(t0));
        }
        state.SetIterationTime(worst);
        worst_sum += worst;
    }
    if (visit > 0) state.counters["budget_pct"] = 100.0 * worst_sum / visit / kBudgetSeconds;
}
BENCHMARK(BM_FirstStageVisit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

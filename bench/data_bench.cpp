// The cost of the save that follows every move: one play's keys plus a flush, in an on-disk store
// that already holds a whole save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "platform/sqlite_prefs.h"
#include "runtime/world.h"

namespace {

#ifndef QUILLORY_DATA_BENCH_DIR
#define QUILLORY_DATA_BENCH_DIR "/work/main/build/data-bench"
#endif

void BM_StageSaveAfterMove(benchmark::State& state) {
    const std::filesystem::path dir = QUILLORY_DATA_BENCH_DIR;
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "stage_save.db").string();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix);

    rt::PrefsOpenReport report;
    std::unique_ptr<rt::SqlitePrefs> store = rt::SqlitePrefs::open(path, report);
    if (!store) {
        state.SkipWithError(("cannot open the store: " + report.message).c_str());
        return;
    }
    rt::World world;
    SaveDataControl::SetStore(world, store.get());
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    hub.Load();
    hub.AllSave();
    hub.StageSave(0, 0, 1);

    int move = 0;
    for (auto _ : state) {
        // One move's worth of change, then the save the board makes after it.
        ++move;
        hub.SetObjectType(2, 3, 1, 0, move % 16, 1 + move % 14);
        hub.SetScore(2, 3, 1, 0, move);
        if (!hub.StageSave(2, 3, 1)) state.SkipWithError("save failed");
    }
    state.counters["store_keys"] = static_cast<double>(store->keys().size());
}

BENCHMARK(BM_StageSaveAfterMove)->Unit(benchmark::kMicrosecond);

}  // namespace

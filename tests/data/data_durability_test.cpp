// Progress written through the real on-disk store survives a process that is killed outright, and
// exactly what was flushed survives: nothing set after the last flush.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "platform/sqlite_prefs.h"
#include "runtime/world.h"

namespace fs = std::filesystem;

namespace {

class DataDurability : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quillory-data-durability-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "save.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string path_;
};

// The child's whole life: a first start, one play's save, then changes that are never flushed.
[[noreturn]] void PlayAndGetKilled(const std::string& path) {
    rt::PrefsOpenReport report;
    auto store = rt::SqlitePrefs::open(path, report);
    if (!store) _exit(2);
    rt::World world;
    SaveDataControl::SetStore(world, store.get());
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    hub.Load();

    hub.SetCoinPoint(1234);
    hub.SetBackSkillHave(7);
    hub.SetObjectType(0, 0, 1, 0, 5, 3);
    hub.SetIsPlayData(0, 0, 1, true);
    hub.SetBgmVolume(0.3f);
    hub.SetUseSkillBoxDateTime("12/24/2026 09:30:00");
    hub.StageSave(0, 0, 1);
    hub.SetSaveData();
    if (!SaveDataControl::Save()) _exit(3);

    // Written to the store's memory image only.
    hub.SetCoinPoint(999);
    hub.SetIsTerms(true);
    hub.SetObjectType(0, 0, 1, 0, 5, 9);
    hub.SetStageOpen(4, 4, true);
    hub.SetSaveData();
    hub.SaveStageData();
    SaveDataControl::SetInt("UnflushedExtraKey", 1);
    ::raise(SIGKILL);
    _exit(4);
}

TEST_F(DataDurability, AKilledProcessLeavesExactlyItsFlushedWrites) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) PlayAndGetKilled(path_);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    rt::PrefsOpenReport report;
    auto store = rt::SqlitePrefs::open(path_, report);
    ASSERT_TRUE(store) << report.message;
    EXPECT_FALSE(report.moved_aside);
    // The first start's 373 keys plus "LastStage", which only the play's save writes.
    EXPECT_EQ(store->keys().size(), 374u);
    EXPECT_FALSE(store->has_key("UnflushedExtraKey"));

    rt::World world;
    SaveDataControl::SetStore(world, store.get());
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    EXPECT_FALSE(hub.IsFirstRun());
    hub.Load();
    EXPECT_EQ(hub.GetCoinPoint(), 1234);
    EXPECT_EQ(hub.GetBackSkillHave(), 7);
    EXPECT_EQ(hub.GetObjectType(0, 0, 1, 0, 5), 3);
    EXPECT_TRUE(hub.GetIsPlayData(0, 0, 1));
    EXPECT_FLOAT_EQ(hub.GetBgmVolume(), 0.3f);
    EXPECT_EQ(hub.GetUseSkillBoxDateTime(), "12/24/2026 09:30:00");
    EXPECT_FALSE(hub.GetIsTerms());
    EXPECT_FALSE(hub.GetStageOpen(4, 4));
}

}  // namespace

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
#include "platform/faulty_vfs.h"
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

// ---- A move's save cut off by a kill ----------------------------------------------------------------

// The play of 2-3 on Normal that the moves below change.
constexpr int kS = 1, kU = 2, kD = 1;

struct MoveState {
    BoardSquares board{};
    int score = 0;
    int cooldown = 0;
    int unlocked = 0;  // the level this move made for the first time
};

MoveState MoveNumber(int n) {
    MoveState m;
    for (int sq = 0; sq < kSquareCount; ++sq)
        m.board[static_cast<std::size_t>(sq)].m_ObjType = (sq * 3 + n) % 5;
    m.board[static_cast<std::size_t>(n % kSquareCount)].m_IsCat = true;
    m.score = 100 * n;
    m.cooldown = 10 - n;
    m.unlocked = 2 + n;
    return m;
}

// A move as the board saves it: the level it made is written with the move's snapshot, then one flush.
bool SaveMove(scr_GameDataControl& hub, const MoveState& m) {
    hub.SetUnLockPanel(kS, m.unlocked, true);
    hub.SaveUnLockPanelData(kS, m.unlocked);
    for (int type = 1; type <= 4; ++type)
        hub.SetSkillCTCount(kS, kU, kD, m.cooldown, type);
    hub.SaveMoveSnapshot(kS, kU, kD, m.board, m.score);
    return hub.StageSave(kS, kU, kD);
}

void ExpectMove(const scr_GameDataControl& hub, int n) {
    SCOPED_TRACE("expecting move " + std::to_string(n));
    const MoveState now = MoveNumber(n), before = MoveNumber(n - 1);
    const LevelStageData& play = hub.m_UserSaveData.m_StageSaveData[kS].m_SubStageData[kU].m_LevelStageData[kD];
    EXPECT_EQ(play.m_EachMoveData[0].m_SquareData, now.board);
    EXPECT_EQ(play.m_EachMoveData[1].m_SquareData, before.board);
    EXPECT_EQ(play.m_EachMoveData[0].m_Score, now.score);
    EXPECT_EQ(play.m_EachMoveData[1].m_Score, now.score);
    EXPECT_EQ(hub.GetBackCTCount(kS, kU, kD), now.cooldown);
    EXPECT_TRUE(hub.GetUnLockPanel(kS, now.unlocked));
    EXPECT_FALSE(hub.GetUnLockPanel(kS, MoveNumber(n + 1).unlocked));
}

// Plays moves 1 and 2 to their end, then move 3, killed at its k-th write to the log (half written);
// exits with 0 when move 3 finished before its k-th write.
[[noreturn]] void PlayAndGetKilledInAMove(const std::string& path, int k) {
    rt::PrefsOpenReport report;
    auto store = rt::SqlitePrefs::open(path, report, test_support::FaultyVfs::kName);
    if (!store) _exit(2);
    rt::World world;
    SaveDataControl::SetStore(world, store.get());
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    hub.Load();
    if (!SaveMove(hub, MoveNumber(0)) || !SaveMove(hub, MoveNumber(1)) || !SaveMove(hub, MoveNumber(2))) _exit(3);
    test_support::FaultyVfs::kill_at_log_write = k;
    if (!SaveMove(hub, MoveNumber(3))) _exit(3);
    _exit(0);
}

TEST_F(DataDurability, AMoveSaveKilledAtAnyWriteLeavesThePreviousMoveWhole) {
    test_support::FaultyVfs::install();
    bool finished = false;
    int kills = 0;
    for (int k = 1; k < 100 && !finished; ++k) {
        SCOPED_TRACE("killed at write " + std::to_string(k));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) PlayAndGetKilledInAMove(path_, k);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        finished = WIFEXITED(status);
        if (finished) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            ++kills;
        }

        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(path_, report);
        ASSERT_TRUE(store) << report.message;
        EXPECT_FALSE(report.moved_aside);
        rt::World world;
        SaveDataControl::SetStore(world, store.get());
        scr_GameDataControl hub;
        hub.StartUpDataSet();
        EXPECT_FALSE(hub.IsFirstRun());
        hub.Load();
        ExpectMove(hub, finished ? 3 : 2);
        SaveDataControl::SetStore(nullptr);
    }
    EXPECT_TRUE(finished) << "the move's save never finished";
    EXPECT_GE(kills, 2) << "a move's save writes the log more than once";
}

}  // namespace

// The refill stage through the real binary: a seeded run merges two RANK10 into a RANK11, the paw
// takes it, the process ends; the save holds the run score and a snapshot without the RANK11.
// A second start continues the run from it, ends it from the menu and settles it: the save holds
// the ended run, the best score, the icon and the coins.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/live_game.h"
#include "platform/sqlite_prefs.h"

namespace {

namespace fs = std::filesystem;
using test_support::fresh_dir;
using test_support::run_game;

std::map<std::string, int> Read(const fs::path& save, const std::vector<std::string>& keys) {
    rt::PrefsOpenReport report;
    auto store = rt::SqlitePrefs::open(save.string(), report);
    std::map<std::string, int> out;
    EXPECT_TRUE(store) << report.message;
    if (!store) return out;
    for (const std::string& k : keys)
        out[k] = store->get_int(k, -1);
    return out;
}

std::vector<std::string> SquareKeys() {
    std::vector<std::string> keys;
    for (int n = 0; n < 16; ++n)
        keys.push_back("PanelNo" + std::to_string(n) + "_RefObjType");
    return keys;
}

TEST(EventE2E, ARefillRunWithARank11IsSnapshotContinuedAndSettled) {
    const fs::path dir = fresh_dir("event_e2e");
    const fs::path save = dir / "save.db";

    // Two RANK10 on cells 0 and 4; a swipe toward the lower left merges them.
    const auto first = run_game(dir, "--seed 3 --stage ex",
                                "frames 20\nevent result\nframes 2\nswipe 225\nframes 20\nstate\n"
                                "frames 150\nstate\nquit\n");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    const auto states = first.of("state");
    ASSERT_EQ(states.size(), 2u) << first.output;
    const auto& during = states[0];
    EXPECT_EQ(during["state"], "CATHAND");
    EXPECT_EQ(during["cells"][0], 11);
    EXPECT_EQ(during["event"]["pawQueue"], nlohmann::json::array({0}));
    EXPECT_EQ(during["event"]["pawCell"], 0);
    EXPECT_EQ(during["event"]["score"], 2048);
    const auto& after = states[1];
    EXPECT_EQ(after["state"], "MOVE");
    EXPECT_EQ(after["cells"][0], 0) << "the paw has taken it";
    EXPECT_EQ(after["event"]["pawQueue"], nlohmann::json::array());
    int panels = 0;
    for (int level : after["cells"])
        panels += level != 0;
    EXPECT_EQ(panels, 1) << "the move's one new panel";

    std::vector<std::string> keys = SquareKeys();
    keys.insert(keys.end(), {"RefScore", "RefPlayFlag"});
    auto stored = Read(save, keys);
    EXPECT_EQ(stored["RefScore"], 2048);
    EXPECT_EQ(stored["RefPlayFlag"], 1);
    std::vector<int> squares;
    for (int n = 0; n < 16; ++n)
        squares.push_back(stored["PanelNo" + std::to_string(n) + "_RefObjType"]);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(squares[static_cast<std::size_t>(n)], after["cells"][static_cast<std::size_t>(n)]) << n;

    // The run continues from the snapshot; "End", "Yes" settles it.
    const auto second = run_game(dir, "--seed 3 --stage ex",
                                 "frames 20\nstate\ntap StageCanvas/HomeBtn\nframes 20\n"
                                 "tap PupMsg_FieldMenu/Panel/Buttons/ResetBtnGroup/ResetBtn\nframes 20\n"
                                 "tap PupMsg_MsgCom/Panel/Buttons/OkBtnGroup/OkBtn\nframes 900\nstate\nquit\n");
    ASSERT_EQ(second.exit_code, 0) << second.output;
    const auto again = second.of("state");
    ASSERT_EQ(again.size(), 2u) << second.output;
    EXPECT_EQ(again[0]["cells"], after["cells"]);
    EXPECT_EQ(again[0]["event"]["score"], 2048);
    const auto& settled = again[1];
    EXPECT_EQ(settled["state"], "TOUCH_WAIT");
    EXPECT_EQ(settled["event"]["resultGrade"], 0);
    // (score + the panels on the board) / 10.
    int values = 0;
    for (int level : squares)
        values += level != 0 ? 1 << level : 0;
    EXPECT_EQ(settled["event"]["coinBonus"], (2048 + values) / 10);
    stored = Read(save, {"RefScore", "RefPlayFlag", "RefHighScore", "RefileIconType", "PanelNo0_RefObjType"});
    EXPECT_EQ(stored["RefPlayFlag"], 0);
    EXPECT_EQ(stored["RefScore"], 0);
    EXPECT_EQ(stored["RefHighScore"], 2048);
    EXPECT_EQ(stored["RefileIconType"], 1);
    fs::remove_all(dir);
}

// The way home keeps the run; home's refill entry offers to continue it and opens the refill
// stage with the board and score as they were.
TEST(EventE2E, HomesRefillEntryContinuesTheRun) {
    const fs::path dir = fresh_dir("event_home_e2e");
    const auto run = run_game(dir, "--seed 3 --stage ex",
                              "clock 2026-12-20T10:00:00\nframes 20\nevent result\nframes 2\nswipe 225\n"
                              "frames 150\nstate\n"
                              "tap StageCanvas/HomeBtn\nframes 20\n"
                              "tap PupMsg_FieldMenu/Panel/Buttons/HomeBackBtnGroup/HomeBackBtn\nframes 20\n"
                              "tap PupMsg_MsgCom/Panel/Buttons/OkBtnGroup/OkBtn\nframes 300\n"
                              "tap PupMsg_MsgNotice/Panel/Buttons/OkBtnGroup/OkBtn\nframes 120\n"
                              "tap PupMsg_ItemEtc_Ads/Panel/Buttons/CancelBtnGroup/CancelBtn\nframes 120\n"
                              "tap HomeCanvas/RefillBtn\nframes 30\nwindows\n"
                              "tap PupMsg_Okawari/Panel/Buttons/OkBtnGroup/OkBtn\nframes 200\nstate\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto states = run.of("state");
    ASSERT_EQ(states.size(), 2u) << run.output;
    const auto windows = run.of("windows");
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_FALSE(windows[0]["windows"].empty()) << run.output;
    EXPECT_EQ(windows[0]["windows"][0]["kind"], "Okawari");
    const auto& back = states[1];
    EXPECT_EQ(back["scene"], "scn_02_10_stage");
    EXPECT_EQ(back["state"], "MOVE");
    EXPECT_EQ(back["cells"], states[0]["cells"]);
    EXPECT_EQ(back["event"]["score"], 2048);
    fs::remove_all(dir);
}

// A winter run whose one merge lifts the event total across two calendar targets: both entries
// are stored at once; the process is killed; a restart keeps the total and the entries, counts
// them as open and earns neither again.
TEST(EventE2E, WinterEntriesOfOneMoveOutliveAKill) {
    const fs::path dir = fresh_dir("event_winter_e2e");
    const fs::path save = dir / "save.db";
    {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(save.string(), report);
        ASSERT_TRUE(store) << report.message;
        // 1 000 points so far: entries 1 to 3 (300, 600, 900) open, the notice switched off.
        store->set_int("AdventData1_AdventTotalScore", 1000);
        for (int a = 0; a < 3; ++a)
            store->set_int("AdventData1_AdventTypeSaveData" + std::to_string(a) + "_AdventType", 2);
        store->set_int("AdventData1_AdventMsg", 2);
        ASSERT_TRUE(store->save());
    }
    {
        test_support::LiveGame game(save, {"--seed", "3", "--stage", "xmas"}, dir / "err1.txt");
        ASSERT_TRUE(game.running());
        game.send("frames 20");
        const auto start = game.send("state");
        ASSERT_EQ(start["state"], "MOVE") << start.dump();
        EXPECT_EQ(start["event"]["advItemNo"], 3);
        EXPECT_EQ(start["event"]["shown"], 1000);
        game.send("event result");
        game.send("frames 2");
        game.send("swipe 225");
        game.send("frames 150");
        const auto after = game.send("state");
        // 1 000 + 2 048 = 3 048: past 1 500 and 2 100, short of 3 200.
        EXPECT_EQ(after["event"]["eventTotal"], 3048) << after.dump();
        EXPECT_EQ(after["event"]["advItemNo"], 5);
        game.kill();
    }
    auto stored = Read(save, {"AdventData1_AdventTotalScore", "AdventData1_AdventTypeSaveData3_AdventType",
                              "AdventData1_AdventTypeSaveData4_AdventType",
                              "AdventData1_AdventTypeSaveData5_AdventType", "AdventData1_IsPlayData"});
    EXPECT_EQ(stored["AdventData1_AdventTotalScore"], 3048);
    EXPECT_EQ(stored["AdventData1_AdventTypeSaveData3_AdventType"], 2);
    EXPECT_EQ(stored["AdventData1_AdventTypeSaveData4_AdventType"], 2);
    EXPECT_NE(stored["AdventData1_AdventTypeSaveData5_AdventType"], 2);
    EXPECT_EQ(stored["AdventData1_IsPlayData"], 1);

    test_support::LiveGame again(save, {"--seed", "3", "--stage", "xmas"}, dir / "err2.txt");
    ASSERT_TRUE(again.running());
    again.send("frames 20");
    const auto resumed = again.send("state");
    EXPECT_EQ(resumed["event"]["eventTotal"], 3048) << resumed.dump();
    EXPECT_EQ(resumed["event"]["shown"], 3048);
    EXPECT_EQ(resumed["event"]["advItemNo"], 5) << "the two entries count as open";
    EXPECT_EQ(resumed["event"]["score"], 2048) << "the run goes on";
    // A plain move: nothing is earned again.
    again.send("swipe 45");
    again.send("frames 60");
    const auto later = again.send("state");
    EXPECT_EQ(later["event"]["advItemNo"], 5);
    EXPECT_EQ(again.finish(), 0);
    fs::remove_all(dir);
}

}  // namespace

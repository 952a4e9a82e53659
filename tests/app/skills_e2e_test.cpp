// A skill through the real game binary: a seeded play, a stock written into the save file, the
// skill's button, windows and cells tapped as a player would, and the save file read back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/live_game.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Drives the game through its scripted commands and checks each skill twice: in the live state it
// reports and in the save database after the process is killed. The fixture gives each test a
// fresh directory, and its helpers open the database anew for each call, so they hold no
// connection while the game runs. Exec edits the save between two processes, while Key and the
// Saved helpers read it after the kill.
class SkillsE2E : public testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_dir("skills_e2e");
        save = dir / "save.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        // ASSERT leaves only Exec, not the test that called it.
        ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    // A number in the save file (-1 when the key is missing).
    long long Key(const std::string& key) {
        sqlite3* db = nullptr;
        if (sqlite3_open(save.c_str(), &db) != SQLITE_OK) return -1;
        sqlite3_stmt* st = nullptr;
        // Stays -1 when the query cannot be prepared or finds no row, so a stored -1 would look
        // the same as a missing key.
        long long value = -1;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return value;
    }
    // The latest board of stage 2-1 on Normal in the save file, and its cat.
    std::vector<int> SavedCells(int prev) {
        std::vector<int> out;
        for (int i = 0; i < 16; ++i) {
            const long long v = Key(Cell(prev, i) + "_ObjType");
            // A missing key counts as an empty cell, which makes the result comparable with the 16
            // numbers in the driver's "cells".
            out.push_back(v < 0 ? 0 : static_cast<int>(v));
        }
        return out;
    }
    int SavedCat() {
        for (int i = 0; i < 16; ++i) {
            if (Key(Cell(0, i) + "_IsCat") == 1) return i;
        }
        return -1;
    }
    // Stage and substage count from 0 in the keys, so 2-1 is Stage1_SubStage0. Prev0 is the latest
    // board and Prev1 the one before it.
    static std::string Cell(int prev, int i) {
        return "Stage1_SubStage0_Difficult1_Prev" + std::to_string(prev) + "_PanelNo" + std::to_string(i);
    }

    fs::path dir;
    fs::path save;
};

// Needs two processes: the first play fills the save file and quits, then the stock is edited, and
// the second process starts from that file.
TEST_F(SkillsE2E, ChangeOnASeededBoardIsInTheSaveFile) {
    // A seeded play of 2-1 with five moves, so that every cooldown has run out.
    const auto first = test_support::run_game(
        dir, "--seed 3 --stage 2-1",
        "frames 5\nswipe 45\nframes 10\nswipe 135\nframes 10\nswipe 225\nframes 10\nswipe 315\nframes 10\n"
        "swipe 45\nframes 10\nstate\nquit\n");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    // UPDATE succeeds even when it matches no row, so it relies on the first play having stored
    // the key. The stock check below would show a miss.
    Exec("UPDATE prefs SET value = 3 WHERE key = 'ChangeHaveNum'");

    test_support::LiveGame game(save, {"--seed", "3", "--stage", "2-1"}, dir / "game_err.txt");
    ASSERT_TRUE(game.running());
    game.send("frames 5");
    const Json start = game.send("state");
    ASSERT_EQ(start["state"], "MOVE") << start.dump();
    ASSERT_EQ(start["skills"][1]["stock"], 3);
    ASSERT_EQ(start["skills"][1]["cooldown"], 0);
    const std::vector<int> before = start["cells"];
    const int cat = start["cat"];
    int other = -1;
    for (int i = 0; i < 16 && other < 0; ++i) {
        // The other panel must differ in value from the cat's, or swapping the two would leave the
        // cells looking unchanged.
        if (i != cat && before[static_cast<std::size_t>(i)] > 0 &&
            before[static_cast<std::size_t>(i)] != before[static_cast<std::size_t>(cat)])
            other = i;
    }
    ASSERT_GE(other, 0) << start.dump();
    // Stays -1 on a board with only two filled cells; the third tap is then skipped.
    int third = -1;
    for (int i = 0; i < 16 && third < 0; ++i) {
        if (i != cat && i != other && before[static_cast<std::size_t>(i)] > 0) third = i;
    }

    // Escape on either window backs out of the skill with nothing spent.
    for (const char* upTo : {"confirmation", "selection"}) {
        game.send("tap StageCanvas/Skill_change/Button");
        game.send("frames 3");
        // The second round goes one window further and picks the cat's cell, so Escape also has to
        // clear a half-made selection. The std::string makes this a comparison of text, not of
        // pointers.
        if (std::string(upTo) == "selection") {
            game.send("tap PupMsg_ItemEtc/Panel/Buttons/OkBtnGroup/OkBtn");
            game.send("frames 3");
            game.send("tap Field/Board/Cell" + std::to_string(cat));
        }
        game.send("key escape");
        game.send("frames 3");
        const Json s = game.send("state");
        EXPECT_EQ(s["state"], "MOVE") << upTo;
        EXPECT_EQ(s["skill"], "None") << upTo;
        EXPECT_EQ(s["selected"], Json::array()) << upTo;
        EXPECT_EQ(s["skills"][1]["stock"], 3) << upTo;
        EXPECT_EQ(s["cells"], start["cells"]) << upTo;
        EXPECT_TRUE(game.send("windows")["windows"].empty()) << upTo;
    }

    EXPECT_EQ(game.send("tap StageCanvas/Skill_change/Button")["ok"], true);
    // Taps on a window's controls come a few frames after the tap that opens it, so that it has
    // time to appear.
    game.send("frames 3");
    Json windows = game.send("windows")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["kind"], "ItemEtc");
    EXPECT_EQ(game.send("state")["skill"], "Change");
    game.send("tap PupMsg_ItemEtc/Panel/Buttons/OkBtnGroup/OkBtn");
    game.send("frames 3");
    windows = game.send("windows")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["kind"], "UseItem");

    game.send("tap Field/Board/Cell" + std::to_string(cat));
    game.send("tap Field/Board/Cell" + std::to_string(other));
    if (third >= 0) game.send("tap Field/Board/Cell" + std::to_string(third));
    const Json picked = game.send("state");
    // The selection keeps the order of the taps, so the cat's cell comes first.
    EXPECT_EQ(picked["selected"], Json::array({cat, other})) << "a third tap is ignored";
    EXPECT_EQ(picked["state"], "SKILL");
    game.send("tap PupMsg_UseItem/Panel/Buttons/OkBtnGroup/OkBtn");
    // Leaves time for the swap to finish; the state must be back at MOVE by then.
    game.send("frames 90");
    const Json after = game.send("state");
    EXPECT_EQ(after["state"], "MOVE");
    EXPECT_EQ(after["skill"], "None");
    EXPECT_EQ(after["selected"], Json::array());
    EXPECT_EQ(after["cat"], other) << "the cat went with its panel";
    // The expected board is the old one with two entries exchanged: if cells 3 and 7 hold 2 and 5,
    // they hold 5 and 2 afterwards, and the other 14 stay.
    std::vector<int> swapped = before;
    std::swap(swapped[static_cast<std::size_t>(cat)], swapped[static_cast<std::size_t>(other)]);
    EXPECT_EQ(after["cells"], swapped);
    EXPECT_EQ(after["score"], start["score"]);
    EXPECT_EQ(after["skills"][1]["stock"], 2);
    EXPECT_EQ(after["skills"][1]["cooldown"], 4);
    // Killed at once: what the use did is in the file already.
    game.kill();

    EXPECT_EQ(Key("ChangeHaveNum"), 2);
    EXPECT_EQ(Key("Stage1_SubStage0_Difficult1_ChangeCT"), 4);
    EXPECT_EQ(SavedCells(0), swapped);
    // Using the skill pushed the earlier board back one step, so the unswapped cells must now be
    // under Prev1.
    EXPECT_EQ(SavedCells(1), before);
    EXPECT_EQ(SavedCat(), other);
}

// The LvUp lesson of 1-4 played as a player would: two swipes, the gift, the button, its OK, the
// one cell it lets be touched, OK; then normal play, and the lesson and the gift are in the file.
TEST_F(SkillsE2E, TheLvUpLessonIsPlayedThroughAndStored) {
    // Starts on an empty save without a seed, yet exact boards are expected below, so the lesson
    // has to lay out the same panels each time.
    test_support::LiveGame game(save, {"--stage", "1-4", "--skill-tutorial"}, dir / "game_err.txt");
    ASSERT_TRUE(game.running());
    game.send("frames 60");
    EXPECT_EQ(game.send("state")["state"], "NONE");
    game.send("swipe 45");
    game.send("frames 30");
    game.send("swipe 135");
    game.send("frames 60");
    Json windows = game.send("windows")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["kind"], "ItemTuto");
    // Cells run in rows of four, so the last row holds 6 in cell 12 and 5 in cell 13.
    EXPECT_EQ(game.send("state")["cells"], Json::parse("[1,0,0,0, 0,1,0,0, 0,0,0,0, 6,5,0,0]"));
    game.send("tap PupMsg_ItemTuto/Panel/Buttons/OkBtnGroup/OkBtn");
    game.send("frames 3");
    game.send("tap StageCanvas/Skill_lvup/Button");
    game.send("frames 3");
    game.send("tap PupMsg_ItemEtc/Panel/Buttons/OkBtnGroup/OkBtn");
    game.send("frames 3");
    game.send("tap Field/Board/Cell0");  // locked
    EXPECT_EQ(game.send("state")["selected"], Json::array());
    game.send("tap Field/Board/Cell13");
    EXPECT_EQ(game.send("state")["selected"], Json::array({13}));
    game.send("tap PupMsg_UseItem/Panel/Buttons/OkBtnGroup/OkBtn");
    game.send("frames 90");
    const Json after = game.send("state");
    EXPECT_EQ(after["state"], "MOVE");
    // Only cell 13 changes, from 5 to 6. The two equal neighbours stay apart, as the skill raises
    // a panel without merging it.
    EXPECT_EQ(after["cells"], Json::parse("[1,0,0,0, 0,1,0,0, 0,0,0,0, 6,6,0,0]"));
    EXPECT_EQ(after["cat"], 12);
    // Entry 3 of the skills is LvUp; its stock must match LvUpHaveNum in the file below.
    EXPECT_EQ(after["skills"][3]["stock"], 4);
    game.kill();

    EXPECT_EQ(Key("IsSkillTutoClearNo_2"), 1);
    EXPECT_EQ(Key("LvUpHaveNum"), 4);
    // Stage 1-4 is Stage0_SubStage3 in the keys, and the raised panel must be in the latest board,
    // Prev0.
    EXPECT_EQ(Key("Stage0_SubStage3_Difficult1_Prev0_PanelNo13_ObjType"), 6);
}

}  // namespace

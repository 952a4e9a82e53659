// The boost offer and a visitor through the real game binary: a watched video spins the stage
// roulette, its boost builds the start, a UFO's video brings its item, and the save file holds the
// boosted start and the item.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_process.h"
#include "platform/sqlite_prefs.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every per-stage key read below starts with this prefix; for example the prefix, "Prev0" and
// "_PanelNo3_ObjType" join to "Stage0_SubStage0_Difficult1_Prev0_PanelNo3_ObjType".
constexpr const char* kRecord = "Stage0_SubStage0_Difficult1_";

class VisitorsE2E : public testing::Test {
protected:
    void SetUp() override { dir = test_support::fresh_dir("visitors_e2e"); }
    void TearDown() override { fs::remove_all(dir); }
    // Opens the save again on each call and answers -1 both for a missing key and for a store that
    // did not open. The fixed values expected below are all positive, so an absent key cannot pass
    // for a saved one. The check is an EXPECT because gtest's ASSERT macros need a function that
    // returns void.
    int Saved(const std::string& key) const {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open((dir / "save.db").string(), report);
        EXPECT_TRUE(store) << report.message;
        return store ? store->get_int(key, -1) : -1;
    }
    fs::path dir;
};

TEST_F(VisitorsE2E, AWatchedBoostAndAUfoItemAreInTheSave) {
    // Seed 1 offers a boost on 1-1 and its roulette stops on the skill haste.
    const auto run = test_support::run_game(dir, "--seed 1 --stage 1-1 --lang en",
                                            "ads consent yes\n"
                                            "ads reward ok\n"
                                            "frames 20\n"
                                            "state\n"
                                            "tap PupMsg_MsgCom/Panel/Buttons/OkBtnGroup/OkBtn\n"
                                            "frames 600\n"
                                            "windows\n"
                                            "tap PupMsg_Check/Panel/Buttons/OkBtnGroup/OkBtn\n"
                                            "frames 10\n"
                                            "state\n"
                                            "visitor ufo\n"
                                            "frames 90\n"
                                            "tap VisitorCanvas/UfoTap/Hit\n"
                                            "frames 15\n"
                                            "ads reward ok\n"
                                            "tap PupMsg_ItemRwd/Panel/Buttons/BtnOKGroup/BtnOK\n"
                                            "frames 200\n"
                                            "windows\n"
                                            "tap PupMsg_ItemEtc/Panel/Buttons/OkBtnGroup/OkBtn\n"
                                            "frames 10\n"
                                            "state\n"
                                            "quit\n");
    // The game has exited by the time its answers and its save file are read, so the save is
    // looked at in its final form.
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto states = run.of("state");
    const auto windows = run.of("windows");
    const auto called = run.of("visitor");
    // The script asks for the state three times, for the windows twice and for a visitor once. The
    // sizes are asserted because the indexes below rely on them.
    ASSERT_EQ(states.size(), 3u) << run.output;
    ASSERT_EQ(windows.size(), 2u) << run.output;
    ASSERT_EQ(called.size(), 1u) << run.output;

    EXPECT_EQ(states[0]["state"], "BOOST");
    // Reading with at() makes an empty window list throw, which gtest reports as a failure;
    // operator[] past the end of a const array would be undefined.
    const Json check = windows[0]["windows"].at(0);
    EXPECT_EQ(check["kind"], "Check");
    EXPECT_EQ(check["title"], "GET BOOST!");
    // The skill haste: every cooldown 3 moves shorter, four boosted uses.
    EXPECT_EQ(states[1]["state"], "MOVE");
    // The boost applies to all skills alike, so each entry must show the same cooldown and the
    // same count.
    for (const Json& skill : states[1]["skills"]) {
        EXPECT_EQ(skill["cooldown"], 1);
        EXPECT_EQ(skill["boost"], 4);
    }
    // The UFO's item after its video.
    const std::string item = called[0]["visitors"].at(0)["item"];
    EXPECT_TRUE(item == "LvUp" || item == "Change") << item;
    EXPECT_EQ(windows[1]["windows"].at(0)["kind"], "ItemEtc");
    EXPECT_EQ(states[2]["state"], "MOVE");
    EXPECT_TRUE(states[2]["visitors"].empty());
    // The slot follows the order of the skills array, so "Change" is looked up at index 1 and
    // "LvUp" at index 3.
    const int slot = item == "LvUp" ? 3 : 1;  // Back, Change, Clean, LvUp
    EXPECT_EQ(states[2]["skills"][slot]["stock"], 1);

    // The item count has no stage prefix: the key is just "LvUpHaveNum" or "ChangeHaveNum".
    EXPECT_EQ(Saved(item + "HaveNum"), 1);
    EXPECT_EQ(Saved(std::string(kRecord) + "PlayFlag"), 1);
    for (const char* skill : {"Back", "Change", "Clean", "LvUp"}) {
        // The skill's name comes before the suffix here ("LvUpCT") but after it in the next key
        // ("BoostCountLvUp").
        EXPECT_EQ(Saved(std::string(kRecord) + skill + "CT"), 1) << skill;
        EXPECT_EQ(Saved(std::string(kRecord) + "BoostCount" + skill), 4) << skill;
    }
    // Both generations hold the start the player sees.
    int panels = 0;
    for (int cell = 0; cell < 16; ++cell) {
        const std::string at = "_PanelNo" + std::to_string(cell) + "_ObjType";
        const int now = Saved(std::string(kRecord) + "Prev0" + at);
        EXPECT_EQ(now, states[2]["cells"][static_cast<std::size_t>(cell)]) << cell;
        EXPECT_EQ(Saved(std::string(kRecord) + "Prev1" + at), now) << cell;
        // Adds one for a positive object type only, so neither 0 nor the -1 of a missing key
        // counts as a panel.
        panels += now > 0;
    }
    EXPECT_EQ(panels, 2);
}

}  // namespace

// A daily quest through the real game binary on a save written before the game starts (the boot
// answered, the tutorial done, 1-4 cleared, today's quest drawn): the daily prompt on home, the
// daily scene played by the driver's swipes to the clear, the reward, and home's arrival after it
// with the coins in the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/live_game.h"
#include "app/window_steps.h"
#include "platform/sqlite_prefs.h"

using test_support::Button;
using test_support::Top;
using test_support::WaitFor;
using test_support::WaitForWindow;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Writes a save with a daily quest already drawn, then plays that quest in the running game
// through text commands and checks the JSON answers. SetUp fills the save before each test, and
// SetKeys can change keys in it, both before a LiveGame is started on the same path. The tests go
// from home into the quest's scene, wait for the MOVE state and compare snapshots taken before and
// after their inputs. One test plays to the reward and reads the save again once the game has
// ended; the other cancels and then uses an item.
class DailyE2E : public testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_dir("daily_e2e");
        save = dir / "save.db";
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(save.string(), report);
        ASSERT_TRUE(store) << report.message;
        // Stage and sub-stage numbers in the keys count from zero, so Stage0_SubStage3 is level
        // 1-4.
        for (const auto& [key, value] :
             std::vector<std::pair<const char*, int>>{{"Terms", 1},
                                                      {"GDPRAccept", 1},
                                                      {"Country", 1},
                                                      {"ADS_GDPR", 3},
                                                      {"IsTutoClear", 1},
                                                      {"Stage0_SubStage0_StageOpen", 1},
                                                      {"Stage0_SubStage3_CrearCount", 1},
                                                      // Merge twice in a row and reach RANK5; 500 coins.
                                                      {"HowQuestType", 2},
                                                      {"DailyQuestClearObjType", 0},
                                                      {"DailyQuestItemType", 0},
                                                      {"HowManyGet", 500},
                                                      {"DailyStage", 1}}) {
            store->set_int(key, value);
        }
        // Today's login was already counted, so home keeps the quest.
        store->set_string("LoginDate", "2026/01/10 11:00:00");
        // A fatal failure here makes gtest skip the test body, so no game is started on a
        // half-written save.
        ASSERT_TRUE(store->save());
    }
    // The game object is local to the test body and is destroyed before this runs, so the folder
    // is not removed under it.
    void TearDown() override { fs::remove_all(dir); }

    // Overwrites single keys in the save that SetUp made and leaves the others as they were. Call
    // it before the game is started. An ASSERT in here ends only this helper, so the test body
    // goes on after a failure.
    void SetKeys(const std::vector<std::pair<const char*, int>>& keys) {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(save.string(), report);
        ASSERT_TRUE(store) << report.message;
        for (const auto& [key, value] : keys)
            store->set_int(key, value);
        ASSERT_TRUE(store->save());
    }
    // From home's daily prompt into the quest's scene, waiting for play.
    static Json EnterQuest(test_support::LiveGame& game) {
        // The date has to be the day in SetUp's LoginDate, and it is set before the notice is
        // answered, so that home sees the same day and keeps the drawn quest.
        game.send("clock 2026-01-10T12:00:00");
        Tap(game, WaitForWindow(game, "MsgNotice"), "OK");
        Tap(game, WaitForWindow(game, "Daily"), "Play");
        return WaitFor(game, "scn_02_12_stage2", "MOVE");
    }

    // Looks the button up by its visible label, so the labels passed in must match the language
    // the game was started with. The first match is tapped. A missing label is recorded as a
    // failure without stopping the test.
    static void Tap(test_support::LiveGame& game, const Json& window, const std::string& label) {
        for (const Json& b : window.value("buttons", Json::array())) {
            if (b["label"] == label) {
                EXPECT_EQ(game.send("tap " + b["path"].get<std::string>())["ok"], true);
                return;
            }
        }
        ADD_FAILURE() << "no button " << label << " in " << window.dump();
    }

    fs::path dir;
    fs::path save;
};

TEST_F(DailyE2E, FromTheHomePromptThroughTheQuestToTheReward) {
    test_support::LiveGame game(save, {"--lang", "en", "--seed", "5"}, dir / "err.txt");
    ASSERT_TRUE(game.running());
    game.send("clock 2026-01-10T12:00:00");
    Tap(game, WaitForWindow(game, "MsgNotice"), "OK");
    const Json prompt = WaitForWindow(game, "Daily");
    EXPECT_EQ(prompt["title"], "Daily Quest");
    Tap(game, prompt, "Play");

    Json s = WaitFor(game, "scn_02_12_stage2", "MOVE");
    EXPECT_EQ(s["daily"]["questType"], 2);
    EXPECT_EQ(s["daily"]["goalText"], "Try to merge 2 times in a row.");
    EXPECT_EQ(s["daily"]["counterText"], "remaining 2");
    EXPECT_EQ(s["goal"], 5);
    // A cell holds the level of its panel and 0 when empty, so counting the values above 0 counts
    // the panels.
    int panels = 0;
    for (int level : s["cells"])
        panels += level > 0;
    EXPECT_EQ(panels, 2) << "a RANK1 and a RANK2";

    // Down-right and up-right in turn, the other two when neither moves the board, until the play
    // ends; a miss is replayed.
    std::string end;
    // Each round does one thing: answers a failure window, lets frames pass in a passing state, or
    // swipes. The limit of 300 counts all of these rounds, so a quest that never clears still ends
    // the loop, with end left empty.
    for (int move = 0; move < 300 && end.empty(); ++move) {
        const Json before = game.send("state");
        const std::string state = before["state"];
        if (state == "QUEST_FAILED_WAIT" || state == "END_FAILED_WAIT") {
            Tap(game, WaitForWindow(game, "MsgCom"), "Yes");
            WaitFor(game, "scn_02_12_stage2", "MOVE");
            continue;
        }
        if (state != "MOVE") {
            // Both clear states count because a check made every few frames can miss the first of
            // them.
            if (state == "CLEAR_ZOOMWAIT" || state == "CLEAR_WAIT") end = state;
            game.send("frames 10");
            continue;
        }
        // Even rounds try 315 first and odd rounds 45. A swipe that leaves the cells as they were
        // falls through to 135 and then 225; a changed board or a state other than MOVE stops the
        // tries.
        for (const char* deg : {move % 2 ? "45" : "315", "135", "225"}) {
            game.send(std::string("swipe ") + deg);
            game.send("frames 12");
            const Json after = game.send("state");
            if (after["cells"] != before["cells"] || after["state"] != "MOVE") break;
        }
        const Json now = game.send("state");
        // The remaining count starts at 2 and may not rise above it, whatever the swipes did to
        // the row of merges.
        EXPECT_LE(now["daily"]["counter"].get<int>(), 2);
    }
    ASSERT_FALSE(end.empty()) << "the quest never ended";
    EXPECT_EQ(game.send("state")["daily"]["goalMet"], true);

    const Json reward = WaitForWindow(game, "ItemEtc_Ads");
    EXPECT_EQ(reward["title"], "Clear Reward");
    s = game.send("state");
    EXPECT_EQ(s["state"], "GETPUP_ENDWAIT");
    EXPECT_EQ(s["coins"], 500) << "granted while its window is open";
    Tap(game, reward, "OK");
    // Waits at most 60 times 5 frames. Running out is not reported here; the scene check below
    // fails instead.
    for (int i = 0; i < 60 && game.send("state")["scene"] != "scn_01_00_home"; ++i)
        game.send("frames 5");
    s = game.send("state");
    EXPECT_EQ(s["scene"], "scn_01_00_home");
    EXPECT_EQ(s["home"]["home_state"], "DailyItemGet");
    // Still 500, as in the reward window: arriving home must not grant the reward a second time.
    EXPECT_EQ(s["home"]["coins"], 500);
    game.send("quit");
    EXPECT_EQ(game.finish(), 0);

    // The save is opened only after finish has returned, so the values read are those the ended
    // game left behind. The default of 0 makes a missing key fail the checks.
    rt::PrefsOpenReport report;
    auto store = rt::SqlitePrefs::open(save.string(), report);
    ASSERT_TRUE(store) << report.message;
    EXPECT_EQ(store->get_int("CoinPoint", 0), 500);
    EXPECT_EQ(store->get_int("IsDailyClear", 0), 1);
    EXPECT_EQ(store->get_int("IsDailyPlay", 0), 1);
}

// A SkillUse quest with two Change items, played as a player would: four moves of cooldown, the
// back key leaving the confirmation and the selection with nothing spent, then the button, Yes,
// two cells tapped (a third ignored), OK; the panels swap with the cat and the use counts once.
TEST_F(DailyE2E, ChangeOnTheDailyBoardSwapsTwoTappedPanels) {
    // Replaces the merge quest from SetUp with type 1; the stage and the reward stay the same.
    SetKeys({{"HowQuestType", 1}, {"UseSkiellType", 0}});
    test_support::LiveGame game(save, {"--lang", "en", "--seed", "5"}, dir / "err.txt");
    ASSERT_TRUE(game.running());
    Json s = EnterQuest(game);
    ASSERT_EQ(s["daily"]["questType"], 1);
    EXPECT_EQ(s["daily"]["skillItems"], 2);
    EXPECT_EQ(s["daily"]["skillCooldown"], 4);
    // Each round makes one move that changes the board, trying the four directions until one does.
    // Four such moves should bring the cooldown from 4 to 0; the limit of 12 leaves room and still
    // ends the loop.
    for (int move = 0; move < 12 && s["daily"]["skillCooldown"] != 0; ++move) {
        for (const char* deg : {"45", "135", "225", "315"}) {
            const Json before = s;
            game.send(std::string("swipe ") + deg);
            game.send("frames 12");
            s = game.send("state");
            if (s["cells"] != before["cells"]) break;
        }
        ASSERT_EQ(s["state"], "MOVE") << s.dump();
    }
    ASSERT_EQ(s["daily"]["skillCooldown"], 0) << s.dump();
    // Both cancelled attempts and the real swap are measured against this snapshot.
    const Json start = s;
    const std::vector<int> before = start["cells"];
    const int cat = start["cat"];
    std::vector<int> others;
    for (int i = 0; i < 16; ++i) {
        // Only panels of another level than the cat's are taken. If both were level 2, the swapped
        // board would equal the old one and the check on the cells would pass without any swap.
        if (i != cat && before[static_cast<std::size_t>(i)] > 0 &&
            before[static_cast<std::size_t>(i)] != before[static_cast<std::size_t>(cat)])
            others.push_back(i);
    }
    // Two are needed: one to swap with the cat and one for the third tap.
    ASSERT_GE(others.size(), 2u) << start.dump();
    const std::string button = "tap StageCanvas/Skill_change/Button";
    const std::string yes = "tap PupMsg_ItemEtc/Panel/Buttons/OkBtnGroup/OkBtn";

    // The first pass presses escape on the confirmation. The second answers Yes and picks one cell
    // first, so leaving must also drop a pick already made.
    for (const char* upTo : {"confirmation", "selection"}) {
        game.send(button);
        game.send("frames 3");
        // The loop variable is a char pointer; making a string compares the text and not the
        // addresses.
        if (std::string(upTo) == "selection") {
            game.send(yes);
            game.send("frames 3");
            game.send("tap Field/Board/Cell" + std::to_string(cat));
        }
        game.send("key escape");
        game.send("frames 3");
        const Json now = game.send("state");
        EXPECT_EQ(now["state"], "MOVE") << upTo;
        EXPECT_EQ(now["skill"], "None") << upTo;
        EXPECT_EQ(now["selected"], Json::array()) << upTo;
        EXPECT_EQ(now["daily"]["skillItems"], 2) << upTo;
        EXPECT_EQ(now["daily"]["skillCooldown"], 0) << upTo;
        EXPECT_EQ(now["daily"]["counter"], 2) << upTo;
        EXPECT_EQ(now["cells"], start["cells"]) << upTo;
        EXPECT_TRUE(game.send("windows")["windows"].empty()) << upTo;
    }

    // The same button must still work after the two cancelled attempts, as neither may have used
    // an item or started the cooldown.
    game.send(button);
    game.send("frames 3");
    const Json confirm = WaitForWindow(game, "ItemEtc");
    EXPECT_EQ(confirm["title"], "Exchange");
    game.send(yes);
    game.send("frames 3");
    const Json selection = WaitForWindow(game, "UseItem");
    EXPECT_EQ(selection["body"], "Choose two panels to replace.");
    game.send("tap Field/Board/Cell" + std::to_string(cat));
    game.send("tap Field/Board/Cell" + std::to_string(others[0]));
    game.send("tap Field/Board/Cell" + std::to_string(others[1]));
    const Json picked = game.send("state");
    EXPECT_EQ(picked["selected"], Json::array({cat, others[0]})) << "a third tap is ignored";
    EXPECT_EQ(picked["skill"], "Change");
    game.send("tap PupMsg_UseItem/Panel/Buttons/OkBtnGroup/OkBtn");
    game.send("frames 90");
    const Json after = game.send("state");
    EXPECT_EQ(after["state"], "MOVE");
    EXPECT_EQ(after["skill"], "None");
    EXPECT_EQ(after["selected"], Json::array());
    // The expected board is the old one with two cells exchanged. With the cat's level 2 in cell 5
    // and a level 1 in cell 9, cell 5 becomes 1 and cell 9 becomes 2. Comparing all cells also
    // shows that the swap brought no new panel.
    std::vector<int> swapped = before;
    std::swap(swapped[static_cast<std::size_t>(cat)], swapped[static_cast<std::size_t>(others[0])]);
    EXPECT_EQ(after["cells"], swapped);
    EXPECT_EQ(after["cat"], others[0]) << "the cat went with its panel";
    // One use takes the count from 2 to 1 and the items from 2 to 1, and sets the cooldown from 0
    // back to 4.
    EXPECT_EQ(after["daily"]["counter"], 1);
    EXPECT_EQ(after["daily"]["counterText"], "remaining 1");
    EXPECT_EQ(after["daily"]["skillItems"], 1);
    EXPECT_EQ(after["daily"]["skillCooldown"], 4);
    EXPECT_TRUE(game.send("windows")["windows"].empty());
    game.send("quit");
    EXPECT_EQ(game.finish(), 0);
}

}  // namespace

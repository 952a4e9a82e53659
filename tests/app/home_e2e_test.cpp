// Home through the real game binary: the boot ends on home with its first arrival; a process killed
// while the login bonus window is open gives neither a second bonus nor a lost one; stage select
// starts 1-1 and the stage's way home comes back to an idle home.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_process.h"
#include "app/first_play.h"
#include "app/live_game.h"
#include "app/window_steps.h"

using test_support::Button;
using test_support::Top;
using test_support::WaitFor;
using test_support::WaitForWindow;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class HomeE2E : public testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_dir("home_e2e");
        save = dir / "save.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    static void Tap(test_support::LiveGame& game, const std::string& path) {
        EXPECT_EQ(game.send("tap " + path)["ok"], true) << path;
        game.send("frames 3");
    }

    fs::path dir;
    fs::path save;
};

TEST_F(HomeE2E, BootToHomeThenAStageAndBackAcrossAKilledBonusWindow) {
    {
        test_support::LiveGame game(save, {"--lang", "en", "--seed", "4"}, dir / "err.txt");
        ASSERT_TRUE(game.running());
        Tap(game, Button(WaitForWindow(game, "KIYAKU"), "I agree"));
        Tap(game, Button(WaitForWindow(game, "GDPRAge"), "OK"));
        test_support::PlayFirstTutorial(game);
        const Json home = WaitFor(game, "scn_01_00_home");
        EXPECT_EQ(home["home"]["home_state"], "Default");
        Tap(game, Button(WaitForWindow(game, "MsgNotice"), "OK"));
        const Json bonus = WaitForWindow(game, "ItemEtc_Ads");
        EXPECT_EQ(bonus["title"], "Login bonus!");
        const Json s = game.send("state");
        EXPECT_EQ(s["home"]["step"], "Login_EndWait");
        EXPECT_EQ(s["home"]["bonus_taken"], true);
        EXPECT_EQ(s["home"]["bonus_cycle"], 1);
        EXPECT_EQ(s["home"]["skills"], Json::parse("[1, 0, 0, 0]"));
        game.kill();  // with the bonus window open
    }
    test_support::LiveGame game(save, {"--lang", "en", "--seed", "4"}, dir / "err2.txt");
    WaitFor(game, "scn_01_00_home");
    // The rest of the arrival: the notice (its day was not finished), and no second bonus.
    for (int i = 0; i < 60; ++i) {
        const Json s = game.send("state");
        if (s["home"].value("step", "") == "None") break;
        const Json top = Top(game);
        if (top.value("kind", "") == "MsgNotice") Tap(game, Button(top, "OK"));
        EXPECT_NE(top.value("kind", ""), "ItemEtc_Ads") << "no second bonus";
        game.send("frames 5");
    }
    Json idle = game.send("state");
    EXPECT_EQ(idle["home"]["step"], "None");
    EXPECT_EQ(idle["home"]["skills"], Json::parse("[1, 0, 0, 0]")) << "the bonus was kept, once";
    EXPECT_EQ(idle["home"]["bonus_cycle"], 1);
    EXPECT_EQ(idle["home"]["menu_enabled"], true);

    // Stage select, 1-1, start.
    Tap(game, "HomeCanvas/StageBtn1");
    const Json select = WaitForWindow(game, "StageSelect");
    EXPECT_EQ(select["body"].get<std::string>().find("STAGE 1"), 0u) << select.dump();
    Tap(game, Button(select, "STAGE 1-1"));
    Tap(game, Button(WaitForWindow(game, "Check"), "Start"));
    // The first play of 1-1 teaches Change: the gift, the button, its OK, cells 9 and 13, OK.
    EXPECT_EQ(WaitForWindow(game, "ItemTuto")["title"], "GET!");
    Tap(game, "PupMsg_ItemTuto/Panel/Buttons/OkBtnGroup/OkBtn");
    Tap(game, "StageCanvas/Skill_change/Button");
    Tap(game, Button(WaitForWindow(game, "ItemEtc"), "OK"));
    WaitForWindow(game, "UseItem");
    Tap(game, "Field/Board/Cell9");
    Tap(game, "Field/Board/Cell13");
    Tap(game, Button(WaitForWindow(game, "UseItem"), "OK"));
    const Json stage = WaitFor(game, "scn_02_01_stage", "MOVE");
    EXPECT_EQ(stage["cells"], Json::parse("[0,0,0,0, 0,0,0,0, 1,1,0,0, 2,2,0,0]")) << "9 and 13 swapped";
    EXPECT_EQ(stage["cat"], 12);

    // The stage's menu, home, yes: back on an idle home.
    game.send("key escape");
    game.send("frames 10");
    Tap(game, Button(WaitForWindow(game, "FieldMenu"), "Return to Home (Interruption)"));
    Tap(game, Button(WaitForWindow(game, "MsgCom"), "Yes"));
    const Json back = WaitFor(game, "scn_01_00_home", "None");
    EXPECT_EQ(back["home"]["home_state"], "Default");
    EXPECT_TRUE(game.send("windows")["windows"].empty()) << "the day's windows were all seen";
    // Escape on the bare home asks before quitting.
    game.send("key escape");
    Tap(game, Button(WaitForWindow(game, "MsgCom"), "Yes"));
    EXPECT_EQ(game.finish(), 0);

    // The play of 1-1, started from home, replays to the same end.
    const std::string replay = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(QUILLORY_BINARY) +
                               "' --replay '" + (dir / "save.db.replays/stage-1-1-1.qrep").string() + "' > '" +
                               (dir / "replay.txt").string() + "'";
    EXPECT_EQ(std::system(replay.c_str()), 0);
}

}  // namespace

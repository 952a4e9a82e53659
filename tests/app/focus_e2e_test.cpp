// The keyboard through the real game binary: on each screen and window Tab walks exactly what a
// tap reaches, each control once and round again, with the ring on each; Enter does what a tap on
// the focused control does (a home button opens its window, a close button closes it, a window's
// answer goes on), a slider moves with the arrows, and on the stage the arrows still move the board.
#include <gtest/gtest.h>

#include <algorithm>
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
using test_support::LiveGame;

class FocusE2E : public testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_dir("focus_e2e");
        save = dir / "save.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A save past the first start's questions and the tutorial, with 1-1 open; with a login date,
    // that day's login has been counted.
    void SeedPlayer(const std::vector<std::pair<const char*, int>>& more = {}, const std::string& login = "") {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(save.string(), report);
        ASSERT_TRUE(store) << report.message;
        std::vector<std::pair<const char*, int>> keys = {{"Terms", 1},       {"GDPRAccept", 1},
                                                         {"Country", 1},     {"ADS_GDPR", 3},
                                                         {"IsTutoClear", 1}, {"Stage0_SubStage0_StageOpen", 1}};
        keys.insert(keys.end(), more.begin(), more.end());
        for (const auto& [key, value] : keys)
            store->set_int(key, value);
        if (!login.empty()) store->set_string("LoginDate", login);
        ASSERT_TRUE(store->save());
    }

    static std::string Focused(LiveGame& game) { return game.send("focus").value("focus", ""); }

    // Tab from wherever the focus is, once round: the controls `targets` lists, each once, in the
    // focus's reading order, then the first again, each with its ring (a tap reaches it).
    static void ExpectTabRound(LiveGame& game, const std::string& where) {
        SCOPED_TRACE(where);
        std::vector<std::string> reached;
        const Json targets = game.send("targets");
        for (const Json& t : targets["targets"])
            reached.push_back(t["path"]);
        const Json now = game.send("focus order");
        const std::vector<std::string> order = now["order"];
        ASSERT_FALSE(order.empty()) << "nothing to focus";
        std::vector<std::string> a = reached;
        std::vector<std::string> b = order;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << "Tab walks what a tap reaches";
        std::size_t start = 0;
        if (now["shown"] == true) {
            const auto at = std::find(order.begin(), order.end(), now.value("focus", ""));
            if (at != order.end()) start = static_cast<std::size_t>(at - order.begin()) + 1;
        }
        for (std::size_t i = 0; i <= order.size(); ++i) {
            game.send("key tab");
            const Json f = game.send("focus");
            EXPECT_EQ(f["focus"], order[(start + i) % order.size()]);
            EXPECT_EQ(f["reachable"], true);
        }
    }
    // Tabs until the focus is on the control whose path holds `part`; false when it is not in the round.
    static bool FocusOn(LiveGame& game, const std::string& part) {
        const Json now = game.send("focus order");
        const std::size_t n = now["order"].size();
        for (std::size_t i = 0; i <= n; ++i) {
            if (Focused(game).find(part) != std::string::npos && game.send("focus")["shown"] == true) return true;
            game.send("key tab");
        }
        ADD_FAILURE() << "no " << part << " to focus in " << now.dump();
        return false;
    }
    static void Press(LiveGame& game, const std::string& part, int frames = 20) {
        if (!FocusOn(game, part)) return;
        game.send("key enter");
        game.send("frames " + std::to_string(frames));
    }

    fs::path dir;
    fs::path save;
};

TEST_F(FocusE2E, HomeItsWindowsAndTheMenuByKeyboardAlone) {
    SeedPlayer();
    LiveGame game(save, {"--lang", "en", "--seed", "3"}, dir / "err.txt");
    ASSERT_TRUE(game.running());
    game.send("clock 2026-06-10T12:00:00");

    // The arrival's windows, answered from the keyboard.
    const Json notice = WaitForWindow(game, "MsgNotice");
    ExpectTabRound(game, "notice");
    Press(game, Button(notice, "OK"));
    const Json bonus = WaitForWindow(game, "ItemEtc_Ads");
    ExpectTabRound(game, "login bonus");
    Press(game, Button(bonus, "OK"));
    WaitFor(game, "scn_01_00_home", "None");
    EXPECT_TRUE(Top(game).empty());
    ExpectTabRound(game, "home");

    // A home button opens its window; the back key closes it, and the focus comes back.
    Press(game, "HomeCanvas/StageBtn1", 40);
    WaitForWindow(game, "StageSelect");
    game.send("frames 30");
    ExpectTabRound(game, "stage select");
    game.send("key escape");
    game.send("frames 40");
    EXPECT_TRUE(Top(game).empty());
    EXPECT_EQ(Focused(game), "HomeCanvas/StageBtn1");

    // The options: a slider takes Left and Right in tenths, the close button closes.
    Press(game, "MenuBar/OptionBtn", 40);
    WaitForWindow(game, "Option");
    ExpectTabRound(game, "options");
    const std::string music = "PupMsg_Option/Panel/OptionPage/Music/Slider";
    const auto value = [&] {
        const Json dump = game.send("dump " + music);
        for (const Json& c : dump["tree"]["components"]) {
            if (c["type"] == "Slider") return c["value"].get<float>();
        }
        return -1.0f;
    };
    const float before = value();
    ASSERT_TRUE(FocusOn(game, music));
    const bool up = before <= 0.5f;
    game.send(up ? "key right" : "key left");
    game.send(up ? "key right" : "key left");
    EXPECT_NEAR(value(), before + (up ? 0.2f : -0.2f), 1e-4f);
    EXPECT_EQ(Focused(game), music);
    Press(game, "PupMsg_Option/Panel/BatsuButton", 40);
    EXPECT_TRUE(Top(game).empty());

    // The shop and the gallery (whose first visit explains the presents first), each walked and
    // left with the back key.
    Press(game, "MenuBar/ShopBtn", 40);
    WaitForWindow(game, "Shop");
    game.send("frames 20");
    ExpectTabRound(game, "shop");
    game.send("key escape");
    game.send("frames 40");
    EXPECT_TRUE(Top(game).empty());
    Press(game, "MenuBar/GalleryBtn", 40);
    Press(game, Button(WaitForWindow(game, "MsgCom"), "OK"), 30);
    WaitForWindow(game, "Gallery");
    ExpectTabRound(game, "gallery");
    game.send("key escape");
    game.send("frames 40");
    EXPECT_TRUE(Top(game).empty());
    EXPECT_EQ(game.finish(), 0);
}

TEST_F(FocusE2E, TheStageAndItsMenuKeepTheArrowsForTheBoard) {
    LiveGame game(save, {"--lang", "en", "--seed", "3", "--stage", "1-1"}, dir / "err.txt");
    ASSERT_TRUE(game.running());
    const Json start = WaitFor(game, "scn_02_01_stage", "MOVE");
    ExpectTabRound(game, "stage");
    ASSERT_TRUE(FocusOn(game, "Field/Board/Cell"));
    const std::string cell = Focused(game);

    // With the focus on the board the arrows still swipe, and the focus stays where it was.
    game.send("key right");
    game.send("frames 20");
    const Json moved = game.send("state");
    EXPECT_NE(moved["cells"], start["cells"]) << "the board did not move";
    EXPECT_EQ(Focused(game), cell);

    // The menu: its controls, then Enter on its close button goes back to the board.
    game.send("key escape");
    WaitForWindow(game, "FieldMenu");
    game.send("frames 20");
    ExpectTabRound(game, "stage menu");
    Press(game, "BatsuButton", 40);
    EXPECT_TRUE(Top(game).empty());
    WaitFor(game, "scn_02_01_stage", "MOVE");
    EXPECT_EQ(game.finish(), 0);
}

TEST_F(FocusE2E, TheEventStages) {
    for (const char* stage : {"ex", "xmas"}) {
        SCOPED_TRACE(stage);
        LiveGame game(save, {"--lang", "en", "--seed", "3", "--stage", stage}, dir / "err.txt");
        ASSERT_TRUE(game.running());
        game.send("frames 60");
        ExpectTabRound(game, stage);
        EXPECT_EQ(game.finish(), 0);
    }
}

TEST_F(FocusE2E, TheDailyPromptAndItsStage) {
    SeedPlayer({{"Stage0_SubStage3_CrearCount", 1},
                {"HowQuestType", 2},
                {"DailyQuestClearObjType", 0},
                {"DailyQuestItemType", 0},
                {"HowManyGet", 500},
                {"DailyStage", 1}},
               "2026/06/10 11:00:00");
    LiveGame game(save, {"--lang", "en", "--seed", "5"}, dir / "err.txt");
    ASSERT_TRUE(game.running());
    game.send("clock 2026-06-10T12:00:00");
    Press(game, Button(WaitForWindow(game, "MsgNotice"), "OK"));
    const Json prompt = WaitForWindow(game, "Daily");
    game.send("frames 20");
    ExpectTabRound(game, "daily prompt");
    Press(game, Button(prompt, "Play"));
    WaitFor(game, "scn_02_12_stage2", "MOVE");
    ExpectTabRound(game, "daily stage");
    EXPECT_EQ(game.finish(), 0);
}

}  // namespace

// The first-play tutorial through the real game binary: from an empty save through the boot's
// questions and the logo into the tutorial, every forced move played by the driver's swipes, taps
// and the hold, the boards after each move, then home with the tutorial recorded; the next start
// goes from the logo to home. The keyboard alone takes a player through it as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/first_play.h"
#include "app/game_process.h"
#include "app/live_game.h"
#include "platform/sqlite_prefs.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class TutorialE2E : public testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_dir("tutorial_e2e");
        save = dir / "save.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Answers the boot's two questions (the terms, the country) as a player would: with a tap, or
    // from the keyboard (Tab to the button, Enter).
    static void Agree(test_support::LiveGame& game, bool byKeys = false) {
        for (const auto& [kind, label] : {std::pair{"KIYAKU", "I agree"}, std::pair{"GDPRAge", "OK"}}) {
            bool answered = false;
            for (int i = 0; i < 60 && !answered; ++i) {
                const Json w = game.send("windows");
                if (!w["windows"].empty() && w["windows"][0]["kind"] == kind) {
                    for (const Json& b : w["windows"][0].value("buttons", Json::array())) {
                        if (b["label"] != label) continue;
                        const std::string path = b["path"].get<std::string>();
                        if (byKeys) {
                            for (int t = 0; t < 20 && game.send("focus").value("focus", "") != path; ++t)
                                game.send("key tab");
                            ASSERT_EQ(game.send("focus").value("focus", ""), path) << kind;
                            game.send("key enter");
                        } else {
                            game.send("tap " + path);
                        }
                        answered = true;
                    }
                }
                game.send("frames 5");
            }
            EXPECT_TRUE(answered) << kind;
        }
    }
    // Waits for home after the tutorial's movies, then quits the game.
    static void QuitAtHome(test_support::LiveGame& game) {
        Json s;
        for (int i = 0; i < 200; ++i) {
            s = game.send("state");
            if (s["scene"] == "scn_01_00_home") break;
            game.send("frames 10");
        }
        EXPECT_EQ(s["scene"], "scn_01_00_home");
        game.send("quit");
        EXPECT_EQ(game.finish(), 0);
    }
    void ExpectTutorialCleared() const {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(save.string(), report);
        ASSERT_TRUE(store) << report.message;
        EXPECT_EQ(store->get_int("IsTutoClear", 0), 1);
    }
    static std::vector<int> Board(const std::vector<std::pair<int, int>>& cells) {
        std::vector<int> out(16, 0);
        for (const auto& [cell, level] : cells)
            out[static_cast<std::size_t>(cell)] = level;
        return out;
    }

    fs::path dir;
    fs::path save;
};

TEST_F(TutorialE2E, ANewPlayerIsTakenThroughTheTutorialOnceThenGoesHome) {
    {
        test_support::LiveGame game(save, {"--lang", "en", "--seed", "2"}, dir / "err.txt");
        ASSERT_TRUE(game.running());
        Agree(game);
        const Json start = test_support::WaitForState(game, "MOVE_RD");
        EXPECT_EQ(start["scene"], "scn_02_11_stage");
        EXPECT_EQ(start["daily"]["stageType"], "TUTO");
        EXPECT_EQ(start["goal"], 4);
        EXPECT_EQ(start["cells"], Board({{3, 1}, {12, 1}}));
        EXPECT_EQ(start["cat"], 12);
        EXPECT_FALSE(start.contains("home"));

        // A swipe the step does not ask for changes nothing.
        game.send("swipe 225");
        game.send("frames 15");
        const Json ignored = game.send("state");
        EXPECT_EQ(ignored["state"], "MOVE_RD");
        EXPECT_EQ(ignored["cells"], Board({{3, 1}, {12, 1}}));

        // The boards after each forced move (and its scripted panel), seen when the next input is
        // asked for.
        const std::vector<test_support::TutorialInput>& inputs = test_support::TutorialInputs();
        const struct {
            const char* at;
            std::vector<int> board;
        } boards[] = {
            {"MOVE_RU", Board({{3, 1}, {12, 1}, {15, 1}})},
            {"TAP_WAIT", Board({{2, 1}, {12, 1}, {15, 2}})},
            {"MOVE_LU2", Board({{3, 2}, {12, 1}, {14, 1}, {15, 2}})},
            {"MOVE_LD", Board({{0, 2}, {1, 2}, {12, 2}, {13, 2}})},
            {"SCREEN_PUSH", Board({{0, 3}, {1, 3}, {4, 1}})},
        };
        for (const test_support::TutorialInput& input : inputs) {
            // The hold below lifts the finger itself.
            if (std::string(input.waitFor) == "SCREEN_RELEASE") continue;
            const Json s = test_support::WaitForState(game, input.waitFor);
            for (const auto& b : boards) {
                if (std::string(b.at) == input.waitFor) {
                    EXPECT_EQ(s["cells"], b.board) << b.at;
                }
            }
            if (std::string(input.waitFor) == "TAP_WAIT") {
                // Enter that the keyboard focus takes (it presses the focused cell) does not go on.
                game.send("key tab");
                game.send("key enter");
                game.send("frames 3");
                EXPECT_EQ(game.send("focus")["shown"], true);
                EXPECT_EQ(game.send("state")["state"], "TAP_WAIT");
            }
            if (std::string(input.waitFor) == "SCREEN_PUSH") {
                // Lifted before the long-press time: the hold starts again.
                game.send("touch down 414 700");
                game.send("frames 5");
                game.send("touch up");
                game.send("frames 3");
                EXPECT_EQ(game.send("state")["state"], "SCREEN_PUSH");
                // Held still: the see-through and its prompt until the finger is lifted.
                game.send("touch down 414 700");
                game.send("frames 25");
                const Json held = game.send("state");
                EXPECT_EQ(held["state"], "SCREEN_RELEASE");
                game.send("touch up");
                game.send("frames 3");
                continue;
            }
            for (const std::string& c : input.commands)
                game.send(c);
            game.send("frames 3");
        }
        const Json last = test_support::WaitForState(game, "MOVIE_WAIT");
        EXPECT_EQ(last["cells"], Board({{0, 4}, {4, 1}})) << "the last Up makes the RANK4 on cell 0";
        // The clear movie, the opening movie, then home.
        QuitAtHome(game);
    }
    ExpectTutorialCleared();

    // The next start goes from the logo to home.
    test_support::LiveGame again(save, {"--lang", "en"}, dir / "err2.txt");
    bool sawTutorial = false;
    Json s;
    for (int i = 0; i < 120; ++i) {
        s = again.send("state");
        sawTutorial = sawTutorial || s["scene"] == "scn_02_11_stage";
        if (s["scene"] == "scn_01_00_home") break;
        again.send("frames 5");
    }
    EXPECT_EQ(s["scene"], "scn_01_00_home");
    EXPECT_FALSE(sawTutorial);
}

// From the keyboard alone the tutorial goes the same way: the questions answered with Tab and
// Enter (the focus they showed is put away when the tutorial's scene comes), the arrows swipe,
// Enter and Space go on, Space held down shows the panels through until it is let go.
TEST_F(TutorialE2E, TheKeyboardAloneTakesANewPlayerThroughTheTutorial) {
    {
        test_support::LiveGame game(save, {"--lang", "en", "--seed", "2"}, dir / "err.txt");
        ASSERT_TRUE(game.running());
        Agree(game, /*byKeys=*/true);
        for (const test_support::TutorialInput& input : test_support::TutorialKeyInputs()) {
            if (std::string(input.waitFor) == "SCREEN_RELEASE") continue;
            test_support::WaitForState(game, input.waitFor);
            if (std::string(input.waitFor) == "SCREEN_PUSH") {
                // Let go before the long-press time: the hold starts again.
                game.send("key space down");
                game.send("frames 5");
                game.send("key space up");
                game.send("frames 3");
                EXPECT_EQ(game.send("state")["state"], "SCREEN_PUSH");
                // Pressed and let go between two frames is no hold either.
                game.send("key enter");
                game.send("frames 25");
                EXPECT_EQ(game.send("state")["state"], "SCREEN_PUSH");
                // Held: the see-through and its prompt stay until the key comes up.
                game.send("key space down");
                game.send("frames 25");
                EXPECT_EQ(game.send("state")["state"], "SCREEN_RELEASE");
                game.send("frames 30");
                EXPECT_EQ(game.send("state")["state"], "SCREEN_RELEASE");
                game.send("key space up");
                game.send("frames 3");
                EXPECT_NE(game.send("state")["state"], "SCREEN_RELEASE");
                continue;
            }
            for (const std::string& c : input.commands)
                game.send(c);
            game.send("frames 3");
        }
        const Json last = test_support::WaitForState(game, "MOVIE_WAIT");
        EXPECT_EQ(last["cells"], Board({{0, 4}, {4, 1}}));
        QuitAtHome(game);
    }
    ExpectTutorialCleared();
}

}  // namespace

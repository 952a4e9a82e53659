// The boot through the real game binary: from an empty save to home with every
// window answered by tapping its buttons, the service's own form, a kill in the middle, and a resume
// after a long absence.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_process.h"
#include "app/first_play.h"
#include "app/live_game.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class BootE2E : public testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_dir("boot_e2e");
        save = dir / "save.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Waits (a few frames at a time) until the top window is of `kind`; its description.
    static Json WaitForWindow(test_support::LiveGame& game, const std::string& kind) {
        for (int i = 0; i < 60; ++i) {
            const Json w = game.send("windows");
            if (!w["windows"].empty() && w["windows"][0]["kind"] == kind) return w["windows"][0];
            game.send("frames 5");
        }
        ADD_FAILURE() << "no " << kind << " window";
        return Json::object();
    }
    // The path of the window's button with this label.
    static std::string Button(const Json& window, const std::string& label) {
        for (const Json& b : window.value("buttons", Json::array())) {
            if (b["label"] == label) return b["path"];
        }
        ADD_FAILURE() << "no button '" << label << "' in " << window.dump();
        return "";
    }
    static void Tap(test_support::LiveGame& game, const std::string& path) {
        EXPECT_EQ(game.send("tap " + path)["ok"], true) << path;
    }
    // Waits until home has been uncovered; its state.
    static Json WaitForHome(test_support::LiveGame& game) {
        for (int i = 0; i < 100; ++i) {
            const Json s = game.send("state");
            if (s["scene"] == "scn_01_00_home" && s["fade"] == false) return s;
            game.send("frames 5");
        }
        ADD_FAILURE() << "home never came";
        return Json::object();
    }

    fs::path dir;
    fs::path save;
};

TEST_F(BootE2E, FromAnEmptySaveToHome) {
    {
        test_support::LiveGame game(save, {"--lang", "en", "--seed", "4"}, dir / "err.txt");
        ASSERT_TRUE(game.running());
        const Json terms = WaitForWindow(game, "KIYAKU");
        EXPECT_EQ(terms["title"], "Terms of Use");
        EXPECT_EQ(game.send("state")["state"], "Terms_Wait");
        Tap(game, Button(terms, "I agree"));

        const Json country = WaitForWindow(game, "GDPRAge");
        EXPECT_EQ(country["body"], "Please enter your country");
        const std::string list = country["fields"][0]["path"];
        EXPECT_EQ(game.send("choose " + list + " 35")["ok"], false) << "there is no 36th country";
        EXPECT_EQ(game.send("choose " + Button(country, "OK") + " 1")["ok"], false) << "a button is no list";
        const Json chosen = game.send("choose " + list + " 27");
        EXPECT_EQ(chosen["option"], "France");
        const Json asked = game.send("windows")["windows"][0];
        EXPECT_EQ(asked["body"], "Please enter your country and age");
        ASSERT_EQ(asked["fields"].size(), 2u);
        const std::string age = asked["fields"][1]["path"];
        EXPECT_EQ(asked["fields"][1]["text"], "16");
        EXPECT_EQ(game.send("type " + age + " 14")["text"], "14");
        Tap(game, Button(asked, "OK"));

        const Json question = WaitForWindow(game, "GDPR");
        EXPECT_EQ(question["title"], "GDPR CCPA approval confirmation");
        Tap(game, Button(question, "I agree"));

        // The logo, then home, whose first arrival begins with the notice.
        for (int i = 0; i < 20 && game.send("state")["scene"] != "scn_00_10_CompanyLogo"; ++i)
            game.send("frames 3");
        EXPECT_EQ(game.send("state")["scene"], "scn_00_10_CompanyLogo");
        // A new player plays the tutorial first.
        test_support::PlayFirstTutorial(game);
        const Json home = WaitForHome(game);
        EXPECT_EQ(home["scene"], "scn_01_00_home");
        const Json ads = game.send("ads status");
        EXPECT_EQ(ads["m_IsGdprAgree"], true);
        EXPECT_EQ(ads["m_IsChild"], true) << "14 in France is under the age of consent";
        const Json notice = WaitForWindow(game, "MsgNotice");
        EXPECT_EQ(notice["title"], "Notice");
        game.send("quit");
        EXPECT_EQ(game.finish(), 0);
    }
    // The next start asks nothing.
    const auto run = test_support::run_game(dir, "--lang en", "frames 20\nwindows\nstate\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(run.of("windows").at(0)["windows"].empty()) << run.output;
    EXPECT_EQ(run.of("state").at(0)["scene"], "scn_00_10_CompanyLogo");
}

// Where the service requires consent it asks with its own form; the player's refusal is kept.
TEST_F(BootE2E, TheServicesOwnFormAsksWhereConsentIsRequired) {
    test_support::LiveGame game(save, {"--lang", "ja"}, dir / "err.txt");
    ASSERT_EQ(game.send("consent status required")["regulated"], true);
    Tap(game, Button(WaitForWindow(game, "KIYAKU"), "同意する"));
    const Json form = WaitForWindow(game, "ConsentForm");
    EXPECT_EQ(form["title"], "Quillory は個人データの利用について同意を求めています");
    Tap(game, Button(form, "同意しない"));
    test_support::PlayFirstTutorial(game);
    WaitForHome(game);
    EXPECT_EQ(game.send("ads status")["m_IsGdprAgree"], false);
    EXPECT_EQ(game.send("consent")["remembered"], false);
}

// A kill in the middle of the boot keeps what was answered before it.
TEST_F(BootE2E, AKillDuringTheBootAsksOnlyWhatIsLeft) {
    {
        test_support::LiveGame game(save, {"--lang", "en"}, dir / "err.txt");
        Tap(game, Button(WaitForWindow(game, "KIYAKU"), "I agree"));
        WaitForWindow(game, "GDPRAge");
        game.kill();
    }
    test_support::LiveGame again(save, {"--lang", "en"}, dir / "err2.txt");
    const Json country = WaitForWindow(again, "GDPRAge");
    Tap(again, Button(country, "OK"));
    test_support::PlayFirstTutorial(again);
    WaitForHome(again);
}

// Away for more than a minute: an interstitial comes first; a minute or less, none.
TEST_F(BootE2E, ALongAbsenceBringsAnInterstitial) {
    const auto run = test_support::run_game(dir, "--seed 3 --stage 1-1 --lang en",
                                            "ads consent yes\n"
                                            "frames 30\n"
                                            "ads interstitial ok\n"
                                            "pause\n"
                                            "resume 59\n"
                                            "frames 10\n"
                                            "ads status\n"
                                            "pause\n"
                                            "resume 61\n"
                                            "frames 10\n"
                                            "ads status\n"
                                            "frames 90\n"
                                            "ads status\n"
                                            "resume 5\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto resumes = run.of("resume");
    ASSERT_EQ(resumes.size(), 3u);
    EXPECT_EQ(resumes[0]["resume_interstitial"], false);
    EXPECT_EQ(resumes[1]["resume_interstitial"], true);
    EXPECT_EQ(resumes[2]["ok"], false) << "not paused";
    const auto status = run.of("ads");
    EXPECT_EQ(status.at(2)["card"], false);
    EXPECT_EQ(status.at(3)["card"], true) << run.output;
    EXPECT_EQ(status.at(4)["card"], false) << "it closed by itself";
}

}  // namespace

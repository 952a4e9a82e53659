// Every text the player reads is at least 12 pixels tall on the smallest screen the game lays out
// for, 360 x 640: the screens of a new player's first start, a returning player's home and its
// menus, a stage, the daily and event stages, and every window, in each language. A text's height
// is its font's em size in screen pixels; a number in digit art counts by its picture's height.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/first_play.h"
#include "app/in_process_game.h"
#include "base/save_notice_text.h"
#include "runtime/object.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_samples.h"

namespace {

using Json = nlohmann::json;
using test_support::InProcessGame;

// These walks drive the game in process with text commands and ask it, screen by screen, which
// texts it draws below the floor. Check reads that list twice and gathers what stays on it, and
// TearDown turns the gathered lines into one failure, so a walk goes on past a small text and
// reports them together. The helpers wait for a window, tap by object path and close windows, and
// each leaves some frames for the game to react. Steps depend on their order: a window has to be
// closed before the walk taps something on the home or stage canvas again.
constexpr rt::IntSize kSmallPhone{360, 640};
// The same value goes into the request to the game, as "texts 12.000000", and into the report.
constexpr float kMinPx = 12.0f;

// The start of a text for a report, cut between characters, on one line.
std::string Head(std::string text) {
    // Counts characters, not bytes: after a lead byte it also takes the UTF-8 continuation bytes
    // (10xxxxxx), so a three-byte kana counts as one of the 40 and is never split.
    std::size_t end = 0;
    for (int chars = 0; end < text.size() && chars < 40; ++chars) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    text.resize(end);
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

class TextSize : public testing::Test {
protected:
    // Notes every text drawn smaller than the floor, with where the walk was. A window that has just
    // opened pops up from a little smaller: a text counts when it is still small a third of a second on.
    void Check(InProcessGame& game, const std::string& where) {
        // Every call moves the game on by 10 frames, which loops around it must add to their own
        // waits. The ASSERT leaves only this method; the walk that called it continues.
        const std::string ask = "texts " + std::to_string(kMinPx);
        const Json before = game.send(ask);
        ASSERT_TRUE(before.value("ok", false)) << before.dump();
        // A text is known by its path and its words together. A label whose words change between
        // the two readings, such as a running count, has another key and is not noted by this
        // call.
        std::set<std::string> small_before;
        for (const Json& t : before["texts"])
            small_before.insert(t["path"].get<std::string>() + "\n" + t["text"].get<std::string>());
        game.send("frames 10");
        const Json r = game.send(ask);
        for (const Json& t : r["texts"]) {
            const std::string path = t["path"];
            const std::string key = path + "\n" + t["text"].get<std::string>();
            // The order matters: a key enters seen_ only once it was small in both readings. A
            // text that was merely popping up stays unmarked, so a later Check can still note it.
            if (!small_before.count(key) || !seen_.insert(key).second) continue;
            std::ostringstream line;
            line << where << ": " << path << " \"" << Head(t["text"].get<std::string>()) << "\" "
                 << t["px"].get<float>() << " px";
            small_.push_back(line.str());
        }
    }
    void TearDown() override {
        std::string all;
        for (const std::string& s : small_)
            all += "  " + s + "\n";
        // Failing here and not in Check gives the full list of a walk in one run.
        EXPECT_TRUE(small_.empty()) << small_.size() << " texts below " << kMinPx << " px:\n" << all;
    }

    // With no window open this gives an empty object, so callers can test empty() or read fields
    // through value() with a default.
    static Json TopWindow(InProcessGame& game) {
        const Json w = game.send("windows");
        return w["windows"].empty() ? Json::object() : w["windows"][0];
    }
    // Waits until the top window is of `kind` and has popped open; its description.
    static Json WaitForWindow(InProcessGame& game, const std::string& kind) {
        // Gives up after 120 tries of 5 frames, 600 in all. The empty object returned then has no
        // buttons, so a Press on it adds a failure of its own and does not throw.
        for (int i = 0; i < 120; ++i) {
            const Json w = TopWindow(game);
            if (w.value("kind", "") == kind) {
                // The description was read before these frames; they only let the pop-up finish
                // before the caller measures or taps.
                game.send("frames 12");
                return w;
            }
            game.send("frames 5");
        }
        ADD_FAILURE() << "no " << kind << " window";
        return Json::object();
    }
    // Taps the window's button whose path ends with `name`.
    static void Press(InProcessGame& game, const Json& window, const std::string& name) {
        for (const Json& b : window.value("buttons", Json::array())) {
            const std::string path = b["path"];
            // Compares the end of the path, so "OkBtn" finds the button however deep it sits. The
            // first match in the game's order is tapped.
            if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) {
                EXPECT_EQ(game.send("tap " + path)["ok"], true) << path;
                game.send("frames 3");
                return;
            }
        }
        ADD_FAILURE() << "no button " << name << " in " << window.dump();
    }
    static void Tap(InProcessGame& game, const std::string& path, int frames = 15) {
        EXPECT_EQ(game.send("tap " + path)["ok"], true) << path;
        game.send("frames " + std::to_string(frames));
    }
    static Json WaitForScene(InProcessGame& game, const std::string& scene, const std::string& state = "") {
        for (int i = 0; i < 200; ++i) {
            const Json s = game.send("state");
            if (s["scene"] == scene && s["fade"] == false && (state.empty() || s["state"] == state)) return s;
            game.send("frames 5");
        }
        ADD_FAILURE() << "never reached " << scene << " " << state;
        return Json::object();
    }
    // Asks each open window to close as if cancelled, then gives them 20 frames to go. A window
    // that comes up during those frames is left open; a caller that expects one calls this again.
    static void CloseWindows(InProcessGame& game) {
        for (rt::Object* r : game.world().roots()) {
            // An object already being destroyed can still be among the roots; it must not get a
            // second request.
            if (r->destroying()) continue;
            if (auto* win = r->get<scr_10_00_MsgWindowBaseControl>()) win->ReqClose(eCALLBACK_TYPE::Cancel);
        }
        game.send("frames 20");
    }

    // The fixed seed gives each walk the same start from run to run.
    static app::Options Lang(const std::string& lang) {
        app::Options o;
        o.lang = lang;
        o.seed = 3;
        return o;
    }
    // Starts directly in a stage. Event 0 is an ordinary stage; the event walk passes 1 for the
    // refill stage and 2 for the winter stage.
    static app::Options Stage(const std::string& lang, int event = 0) {
        app::Options o = Lang(lang);
        app::StageChoice c;
        c.event = event;
        o.stage = c;
        return o;
    }
    // A returning player: the questions answered, the tutorial done, 1-4 cleared (the daily quest
    // is offered), today's login not counted yet.
    static void ReturningPlayer(rt::PreferenceStore& s) {
        // Substages count from 0 in the keys, so SubStage3 is 1-4. The spelling of the keys,
        // CrearCount included, has to stay as it is for the game to find the values.
        for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{{"Terms", 1},
                                                                                 {"GDPRAccept", 1},
                                                                                 {"Country", 1},
                                                                                 {"ADS_GDPR", 3},
                                                                                 {"IsTutoClear", 1},
                                                                                 {"Stage0_SubStage0_StageOpen", 1},
                                                                                 {"Stage0_SubStage1_StageOpen", 1},
                                                                                 {"Stage0_SubStage3_CrearCount", 1},
                                                                                 {"CoinPoint", 1200}})
            s.set_int(key, value);
        // The day before the date the home walk sets on the clock, which makes that login a new
        // day.
        s.set_string("LoginDate", "2026/01/09 11:00:00");
    }

    // One finished report line for each small text, in the order found.
    std::vector<std::string> small_;
    // Lasts for one test, as gtest builds a new fixture for each: a text met on several screens is
    // reported once, under the first.
    std::set<std::string> seen_;
};

TEST_F(TextSize, AFirstStartFromTheTermsThroughTheTutorialToHome) {
    InProcessGame game(kSmallPhone, Lang("en"));
    const Json terms = WaitForWindow(game, "KIYAKU");
    Check(game, "terms");
    Press(game, terms, "BtnAccept");
    const Json country = WaitForWindow(game, "GDPRAge");
    Check(game, "country");
    Press(game, country, "BtnAccept");
    // Each pass takes 20 frames, 10 of them inside Check, so the logo is watched for 200 frames.
    for (int i = 0; i < 10; ++i) {
        Check(game, "logo");
        game.send("frames 10");
    }
    for (const test_support::TutorialInput& input : test_support::TutorialInputs()) {
        // Waits at most 600 frames for the step's state, since its commands are meant for that
        // state alone.
        for (int i = 0; i < 200 && game.send("state").value("state", "") != input.waitFor; ++i)
            game.send("frames 3");
        Check(game, std::string("tutorial ") + input.waitFor);
        for (const std::string& c : input.commands)
            game.send(c);
        game.send("frames 3");
    }
    // Measures on every fifth pass until home comes, at most 200 passes.
    for (int i = 0; i < 200 && game.send("state").value("scene", "") != "scn_01_00_home"; ++i) {
        if (i % 5 == 0) Check(game, "tutorial end");
        game.send("frames 10");
    }
}

TEST_F(TextSize, AReturningPlayersHomeItsArrivalAndItsMenus) {
    InProcessGame game(kSmallPhone, Lang("en"), ReturningPlayer);
    game.send("clock 2026-01-10T12:00:00");
    for (int i = 0; i < 100 && game.send("state").value("scene", "") != "scn_01_00_home"; ++i) {
        Check(game, "logo");
        game.send("frames 10");
    }
    // Goes through the windows that greet the player, at most six. When none shows up within 100
    // frames the arrival is over.
    for (int i = 0; i < 6; ++i) {
        Json w = TopWindow(game);
        for (int k = 0; k < 20 && w.empty(); ++k) {
            game.send("frames 5");
            w = TopWindow(game);
        }
        if (w.empty()) break;
        game.send("frames 12");
        Check(game, "home arrival " + w.value("kind", ""));
        // The first button whose path contains one of the leaving names; a window without one gets
        // its last button pressed. Press accepts the full path because a path also ends with
        // itself.
        std::string later;
        for (const Json& b : w["buttons"]) {
            const std::string path = b["path"];
            for (const char* name : {"BackBtn", "CancelBtn", "Batsu", "Close"})
                if (later.empty() && path.find(name) != std::string::npos) later = path;
        }
        Press(game, w, later.empty() ? w["buttons"].back()["path"].get<std::string>() : later);
        game.send("frames 20");
    }
    Check(game, "home");
    Tap(game, "HomeCanvas/StageBtn1", 20);
    Check(game, "stage select");
    CloseWindows(game);
    Tap(game, "HomeCanvas/MenuBar/OptionBtn", 20);
    Check(game, "options");
    Tap(game, "PupMsg_Option/Panel/OptionPage/CreditGroup/Credit", 20);
    Check(game, "credits");
    CloseWindows(game);
    Tap(game, "HomeCanvas/MenuBar/OptionBtn", 20);
    Tap(game, "PupMsg_Option/Panel/TabBar/SelTutorialTab", 20);
    Check(game, "options tutorial");
    CloseWindows(game);
    Tap(game, "HomeCanvas/MenuBar/ShopBtn", 20);
    Check(game, "shop");
    CloseWindows(game);
    Tap(game, "HomeCanvas/MenuBar/GalleryBtn", 20);
    Check(game, "gallery first visit");
    // The first visit puts a message over the gallery, which has to be answered before the tabs
    // are used.
    Press(game, WaitForWindow(game, "MsgCom"), "OkBtn");
    game.send("frames 15");
    Check(game, "gallery");
    Tap(game, "PupMsg_Gallery/Panel/TabBar/SelTheaterTab", 20);
    Check(game, "theater");
    CloseWindows(game);
    Tap(game, "HomeCanvas/RefillBtn", 20);
    Check(game, "refill offer");
    CloseWindows(game);
    Tap(game, "HomeCanvas/DailyGroup/DailyBtn", 20);
    Press(game, WaitForWindow(game, "Daily"), "OkBtn");
    // The swipe below needs the stage to be waiting for a move.
    for (int i = 0; i < 100 && game.send("state").value("state", "") != "MOVE"; ++i)
        game.send("frames 5");
    Check(game, "daily stage");
    game.send("swipe 45");
    game.send("frames 30");
    Check(game, "daily stage after a move");
}

TEST_F(TextSize, TheWinterHome) {
    InProcessGame game(kSmallPhone, Lang("en"), ReturningPlayer);
    for (int i = 0; i < 100 && game.send("state").value("scene", "") != "scn_01_00_home"; ++i)
        game.send("frames 10");
    for (int i = 0; i < 40 && game.send("windows")["windows"].size() < 1; ++i)
        game.send("frames 5");
    CloseWindows(game);
    // A second round for windows that came up while the first ones closed.
    CloseWindows(game);
    Tap(game, "HomeCanvas/AdventEventBtn", 40);
    Check(game, "winter home");
}

TEST_F(TextSize, AStageItsMenuAndItsClear) {
    // 1-1 one merge from its goal: RANK4 on cells 0 and 1, a swipe up makes RANK5.
    const auto oneFromGoal = [](rt::PreferenceStore& s) {
        const std::string record = "Stage0_SubStage0_Difficult1_";
        // Both saved boards get the same content, under keys such as
        // Stage0_SubStage0_Difficult1_Prev0_PanelNo0_ObjType = 4.
        for (int prev = 0; prev < 2; ++prev) {
            const std::string p = record + "Prev" + std::to_string(prev) + "_";
            s.set_int(p + "PanelNo0_ObjType", 4);
            s.set_int(p + "PanelNo1_ObjType", 4);
            s.set_int(p + "PanelNo5_ObjType", 3);
            s.set_int(p + "PanelNo0_IsCat", 1);
            s.set_int(p + "Score", 500);
        }
        s.set_int(record + "PlayFlag", 1);
        s.set_int("Stage0_SubStage0_StageOpen", 1);
        s.set_int("IsTutoClear", 1);
    };
    app::Options o = Stage("en");
    InProcessGame game(kSmallPhone, o, oneFromGoal);
    game.send("frames 10");
    Check(game, "stage");
    Tap(game, "StageCanvas/HomeBtn", 20);
    Check(game, "stage menu");
    CloseWindows(game);
    game.send("swipe 135");
    for (int i = 0; i < 60; ++i) {
        // Twenty readings over about 680 frames, because the clear and the result show their texts
        // one after another.
        if (i % 3 == 0) Check(game, "clear and result count");
        game.send("frames 8");
    }
}

TEST_F(TextSize, TheSkillTutorialsOfTheFirstStage) {
    for (int substage = 1; substage <= 4; ++substage) {
        app::Options o = Stage("en");
        // The stage choice can be written through because Stage() has filled it in.
        o.stage->substage = substage;
        o.stage->skill_tutorial = true;
        InProcessGame game(kSmallPhone, o);
        // The forced swipes (only the one the arrow shows counts), then a tap to go on.
        for (int i = 0; i < 4; ++i) {
            // Trying all four directions in turn means each round includes the one the arrow asks
            // for.
            for (const char* deg : {"45", "135", "225", "315"}) {
                game.send(std::string("swipe ") + deg);
                game.send("frames 20");
                Check(game, "skill tutorial 1-" + std::to_string(substage));
            }
            // The middle of the 360 x 640 screen, held for two frames so that the game sees the
            // press before the release.
            game.send("touch down 180 320");
            game.send("frames 2");
            game.send("touch up");
            game.send("frames 20");
            Check(game, "skill tutorial 1-" + std::to_string(substage));
        }
    }
}

TEST_F(TextSize, TheEventStages) {
    for (const int event : {1, 2}) {
        InProcessGame game(kSmallPhone, Stage("en", event));
        game.send("frames 20");
        const std::string where = event == 1 ? "refill stage" : "winter stage";
        Check(game, where);
        game.send("event score");
        game.send("frames 30");
        Check(game, where + " scored");
        game.send("event stuck");
        for (int i = 0; i < 40; ++i) {
            if (i % 4 == 0) Check(game, where + " result");
            game.send("frames 10");
        }
    }
}

TEST_F(TextSize, EveryWindowInEveryLanguage) {
    for (const char* lang : {"ja", "en", "es", "ko", "zh-Hans", "zh-Hant"}) {
        InProcessGame game(kSmallPhone, Stage(lang));
        game.send("frames 10");
        for (const MsgWindowSample& s : MsgWindowSamples()) {
            const Json opened = game.send("window " + s.request);
            // An EXPECT, so that one window that fails to open does not keep the others from being
            // measured.
            EXPECT_TRUE(opened.value("ok", false)) << opened.dump();
            game.send("frames 15");
            Check(game, std::string(lang) + " window " + s.request);
            // Closed before the next sample so that windows do not pile up over each other.
            CloseWindows(game);
        }
    }
}

TEST_F(TextSize, TheSaveNotices) {
    app::StoreStatus status;
    // Queues every notice at once; the cast relies on the IDs running from 0 to kIdCount - 1.
    for (int id = 0; id < SaveNoticeText::kIdCount; ++id)
        status.notices.push_back(static_cast<SaveNoticeText::ID>(id));
    InProcessGame game(kSmallPhone, Stage("en"), {}, status);
    for (int i = 0; i < SaveNoticeText::kIdCount; ++i) {
        game.send("frames 30");
        Check(game, "save notice");
        // Seconds turned into frames at 30 a second, to let the current notice run out before the
        // next reading.
        game.send("frames " + std::to_string(static_cast<int>(app::kNoticeSeconds * 30)));
    }
}

}  // namespace

// Replays through the real binary: a play kept beside the save, played back in a fresh process,
// ends on the same save (normal stages, the daily stage, the first-play tutorial and the event
// stages); a play killed and taken up again replays across the restart; a changed input is
// reported where the playback first goes another way; a playback watched in a window ends as the
// headless one does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/replay.h"
#include "first_play.h"
#include "game_process.h"
#include "live_game.h"
#include "platform/sqlite_prefs.h"
#include "soak_player.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::vector<app::SaveRow> RowsOf(const fs::path& save) {
    rt::PrefsOpenReport report;
    auto store = rt::SqlitePrefs::open(save.string(), report);
    return store ? app::ReadSaveRows(*store) : std::vector<app::SaveRow>{};
}

struct Replayed {
    int exit_code = -1;
    Json report;
    std::string output;
};

// `prefix` runs before the binary (the environment, a wrapper); `extra` follows the options.
Replayed Replay(const fs::path& file, const fs::path& save_out,
                const std::string& prefix = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                const std::string& extra = "") {
    const fs::path out = file.string() + ".out";
    const std::string cmd = prefix + " '" + std::string(QUILLORY_BINARY) + "' --replay '" + file.string() +
                            "' --save '" + save_out.string() + "' " + extra + " > '" + out.string() + "' 2>&1";
    Replayed r;
    const int status = std::system(cmd.c_str());
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The answer is the one JSON line (a display or sound system may say things of its own).
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        Json j = Json::parse(line, nullptr, false);
        if (j.is_object()) r.report = std::move(j);
        r.output += line + "\n";
    }
    return r;
}

std::string CellsOf(const Json& state) {
    std::string cells;
    for (const auto& c : state["cells"])
        cells += (cells.empty() ? "" : " ") + std::to_string(c.get<int>());
    return cells;
}

// Taps the button labelled `label` of the window `kind` once it is the top one.
void TapInWindow(test_support::LiveGame& game, const std::string& kind, const std::string& label) {
    for (int i = 0; i < 80; ++i) {
        const Json w = game.send("windows");
        if (w.is_object() && !w["windows"].empty() && w["windows"][0]["kind"] == kind) {
            for (const Json& b : w["windows"][0].value("buttons", Json::array())) {
                if (b["label"] == label) {
                    EXPECT_EQ(game.send("tap " + b["path"].get<std::string>())["ok"], true);
                    return;
                }
            }
        }
        game.send("frames 5");
    }
    ADD_FAILURE() << "no " << label << " in a " << kind << " window";
}

// A copy of the kept play with its second swipe turned a quarter; the frame it came on.
long TurnSecondSwipe(const fs::path& kept, const fs::path& changed_file) {
    std::ifstream in(kept);
    std::ostringstream changed;
    std::string line;
    long swipe_frame = -1;
    int swipes = 0;
    while (std::getline(in, line)) {
        // The second swipe: "e <frame> <p|n> sw x y deg length frames"; its angle turns a quarter.
        if (line.find("\tsw\t") != std::string::npos && ++swipes == 2) {
            std::istringstream f(line);
            std::string e, frame, when, sw, x, y, deg, rest;
            f >> e >> frame >> when >> sw >> x >> y >> deg;
            std::getline(f, rest);
            swipe_frame = std::stol(frame);
            line = e + "\t" + frame + "\t" + when + "\tsw\t" + x + "\t" + y + "\t0x1.3bp+8" + rest;
            for (auto& c : line)
                c = c == ' ' ? '\t' : c;
        }
        changed << line << "\n";
    }
    std::ofstream(changed_file) << changed.str();
    return swipe_frame;
}

fs::path KeptPlay(const fs::path& dir, int stage, int substage, int difficulty) {
    return dir / ("save.db.replays/stage-" + std::to_string(stage) + "-" + std::to_string(substage) + "-" +
                  std::to_string(difficulty) + ".qrep");
}

// A short play made from the seed: swipes, keys and drags with pauses between them, now and then
// the game sent away and back, a clock at the turn of the login day, or a visitor called.
std::string PlayScript(unsigned seed) {
    unsigned s = seed * 2654435761u + 17u;
    auto next = [&s](unsigned n) {
        s = s * 1103515245u + 12345u;
        return (s >> 16) % n;
    };
    std::ostringstream script;
    if (next(4) == 0) script << "clock 2026-12-24T03:59:50\n";
    script << "frames " << 30 + next(20) << "\n";
    static const char* const kKeys[] = {"up", "left", "down", "right", "q", "e", "z", "c"};
    const unsigned moves = 4 + next(4);
    for (unsigned m = 0; m < moves; ++m) {
        switch (next(5)) {
            case 0:
                script << "key " << kKeys[next(8)] << "\n";
                break;
            case 1:
                script << "touch down 414 896\nframes 1\ntouch move " << (next(2) ? 614 : 214) << " "
                       << (next(2) ? 1096 : 696) << "\nframes 2\ntouch up\n";
                break;
            case 2:
                script << "pause\nframes 3\nresume " << 1 + next(100) << "\n";
                break;
            case 3:
                if (next(3) == 0) script << "visitor " << (next(2) ? "cat" : "ufo") << "\n";
                [[fallthrough]];
            default:
                script << "swipe " << 45 + 90 * next(4) << "\n";
                break;
        }
        script << "frames " << 8 + next(14) << "\n";
    }
    script << "state\nquit\n";
    return script.str();
}

class ReplayE2E : public ::testing::TestWithParam<int> {};

// Ten seeded plays of each stage, over its substages and the three difficulties: each replayed in a
// fresh process ends where the play ended, on exactly the same saved values.
TEST_P(ReplayE2E, SeededPlaysReplayToTheSameSave) {
    const int stage = GetParam();
    static const char* const kDifficulty[] = {"easy", "normal", "hard"};
    for (int i = 0; i < 10; ++i) {
        const unsigned seed = static_cast<unsigned>(stage * 100 + i);
        const int substage = 1 + i % 5;
        const int difficulty = (i + stage) % 3;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", stage " + std::to_string(stage) + "-" +
                     std::to_string(substage) + ":" + kDifficulty[difficulty]);
        const fs::path dir = test_support::fresh_dir("replay_" + std::to_string(seed));
        const std::string args = "--seed " + std::to_string(seed) + " --stage " + std::to_string(stage) + "-" +
                                 std::to_string(substage) + ":" + kDifficulty[difficulty];
        const auto run = test_support::run_game(dir, args, PlayScript(seed));
        ASSERT_EQ(run.exit_code, 0) << run.output;
        const fs::path kept = KeptPlay(dir, stage, substage, difficulty);
        ASSERT_TRUE(fs::exists(kept));

        const Replayed r = Replay(kept, dir / "replayed.db");
        ASSERT_EQ(r.exit_code, 0) << r.report.dump();
        const Json state = run.of("state").at(0);
        EXPECT_EQ(r.report["board"], CellsOf(state));
        EXPECT_EQ(r.report["score"], state["score"]);
        const auto played = RowsOf(dir / "save.db");
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(RowsOf(dir / "replayed.db"), played);
        fs::remove_all(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, ReplayE2E, ::testing::Range(1, 6));

// Killed in the middle of a play, the game started again takes the play up where the save left it;
// the kept play goes on in a second part and replays across the restart to the same save. A play
// taken up only after another run has changed the save starts anew.
TEST(ReplayKillE2E, APlayKilledAndTakenUpAgainReplaysAcrossTheRestart) {
    const fs::path dir = test_support::fresh_dir("replay_kill");
    {
        test_support::LiveGame game(dir / "save.db", {"--seed", "3", "--stage", "2-3"}, dir / "err1.txt");
        ASSERT_TRUE(game.running());
        game.send("frames 30");
        for (const char* line : {"swipe 45", "frames 15", "key up", "frames 15", "swipe 315", "frames 40"})
            game.send(line);
        game.kill();
    }
    const auto resumed = test_support::run_game(dir, "--seed 9 --stage 2-3",
                                                "frames 20\nswipe 225\nframes 15\nkey right\nframes 15\nquit\n");
    ASSERT_EQ(resumed.exit_code, 0) << resumed.output;

    const fs::path kept = KeptPlay(dir, 2, 3, 1);
    const Replayed r = Replay(kept, dir / "replayed.db");
    ASSERT_EQ(r.exit_code, 0) << r.report.dump();
    EXPECT_EQ(r.report["parts"], 2);
    EXPECT_EQ(RowsOf(dir / "replayed.db"), RowsOf(dir / "save.db"));

    // Killed again, then another stage played on the save before this one is opened again: the save
    // is no longer the one the killed play left, so the play starts a file of its own.
    {
        test_support::LiveGame game(dir / "save.db", {"--seed", "3", "--stage", "2-3"}, dir / "err3.txt");
        ASSERT_TRUE(game.running());
        for (const char* line : {"frames 30", "swipe 135", "frames 40"})
            game.send(line);
        game.kill();
    }
    ASSERT_EQ(test_support::run_game(dir, "--seed 5 --stage 1-1", "frames 30\nswipe 45\nframes 40\nquit\n").exit_code,
              0);
    const auto again = test_support::run_game(dir, "--seed 9 --stage 2-3", "frames 30\nswipe 315\nframes 40\nquit\n");
    ASSERT_EQ(again.exit_code, 0) << again.output;
    const Replayed fresh = Replay(kept, dir / "fresh.db");
    ASSERT_EQ(fresh.exit_code, 0) << fresh.report.dump();
    EXPECT_EQ(fresh.report["parts"], 1);
    EXPECT_EQ(RowsOf(dir / "fresh.db"), RowsOf(dir / "save.db"));
}

// One input changed (a swipe sent toward another wall): the playback stops at the first frame where
// it went another way and says what differed.
TEST(ReplayDivergenceE2E, AChangedInputIsReportedWhereItFirstDiverges) {
    const fs::path dir = test_support::fresh_dir("replay_changed");
    const auto run = test_support::run_game(dir, "--seed 3 --stage 1-2",
                                            "frames 40\nswipe 45\nframes 20\nswipe 135\nframes 20\nkey left\n"
                                            "frames 20\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const fs::path kept = KeptPlay(dir, 1, 2, 1);
    const fs::path file = dir / "changed.qrep";
    const long swipe_frame = TurnSecondSwipe(kept, file);
    ASSERT_GT(swipe_frame, 0);

    const Replayed same = Replay(kept, dir / "same.db");
    EXPECT_EQ(same.exit_code, 0) << same.report.dump();
    const Replayed r = Replay(file, dir / "other.db");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.report["ok"], false);
    EXPECT_EQ(r.report["part"], 0);
    EXPECT_GT(r.report["frame"].get<long>(), swipe_frame);
    EXPECT_LT(r.report["frame"].get<long>(), swipe_frame + 30);
    EXPECT_TRUE(r.report["what"] == "save" || r.report["what"] == "state hash") << r.report.dump();
}

// The event stages: a seeded play of each, the run's score raised by the driver along the way,
// replayed to the same board, score and save; one swipe of the refill play turned another way is
// reported where the playback first differs.
TEST(ReplayOtherStagesE2E, EventStagePlaysReplayToTheSameSaveAndAChangeIsFound) {
    struct Case {
        const char* stage;
        const char* file;
        unsigned seed;
    };
    for (const Case& c : {Case{"ex", "refill.qrep", 41}, Case{"xmas", "winter.qrep", 42}}) {
        SCOPED_TRACE(c.stage);
        const fs::path dir = test_support::fresh_dir(std::string("replay_event_") + c.stage);
        const auto run = test_support::run_game(
            dir, "--seed " + std::to_string(c.seed) + " --stage " + c.stage,
            "frames 40\nswipe 45\nframes 20\nswipe 135\nframes 20\nevent score\nkey left\nframes 20\n" +
                PlayScript(c.seed));
        ASSERT_EQ(run.exit_code, 0) << run.output;
        const fs::path kept = dir / "save.db.replays" / c.file;
        ASSERT_TRUE(fs::exists(kept));
        const Replayed r = Replay(kept, dir / "replayed.db");
        ASSERT_EQ(r.exit_code, 0) << r.output;
        const Json state = run.of("state").at(0);
        EXPECT_EQ(r.report["board"], CellsOf(state));
        EXPECT_EQ(r.report["score"], state["score"]);
        EXPECT_EQ(RowsOf(dir / "replayed.db"), RowsOf(dir / "save.db"));

        if (std::string(c.stage) == "ex") {
            const fs::path changed = dir / "changed.qrep";
            const long swipe_frame = TurnSecondSwipe(kept, changed);
            ASSERT_GT(swipe_frame, 0);
            const Replayed other = Replay(changed, dir / "other.db");
            EXPECT_EQ(other.exit_code, 1) << other.output;
            EXPECT_GT(other.report["frame"].get<long>(), swipe_frame);
            EXPECT_LT(other.report["frame"].get<long>(), swipe_frame + 30);
        }
        fs::remove_all(dir);
    }
}

// A daily quest entered from home's prompt (the save holds what the quest needs: the tutorial done,
// 1-4 cleared, today's quest drawn) and played through its reward back to home: the playback enters
// the daily scene straight from the kept save, uncovers it as home's wipe did, and leaves it on the
// same board and the same save (the notice seen on home, never saved before the stage, included).
TEST(ReplayOtherStagesE2E, ADailyPlayEnteredFromHomeReplaysToItsEnd) {
    const fs::path dir = test_support::fresh_dir("replay_daily");
    const fs::path save = dir / "save.db";
    {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(save.string(), report);
        ASSERT_TRUE(store) << report.message;
        for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{{"Terms", 1},
                                                                                 {"GDPRAccept", 1},
                                                                                 {"Country", 1},
                                                                                 {"ADS_GDPR", 3},
                                                                                 {"IsTutoClear", 1},
                                                                                 {"Stage0_SubStage0_StageOpen", 1},
                                                                                 {"Stage0_SubStage3_CrearCount", 1},
                                                                                 {"HowQuestType", 2},
                                                                                 {"DailyQuestClearObjType", 0},
                                                                                 {"DailyQuestItemType", 0},
                                                                                 {"HowManyGet", 500},
                                                                                 {"DailyStage", 1}})
            store->set_int(key, value);
        store->set_string("LoginDate", "2026/01/10 11:00:00");
        ASSERT_TRUE(store->save());
    }
    {
        test_support::LiveGame game(save, {"--lang", "en", "--seed", "5"}, dir / "err.txt");
        ASSERT_TRUE(game.running());
        game.send("clock 2026-01-10T12:00:00");
        TapInWindow(game, "MsgNotice", "OK");
        TapInWindow(game, "Daily", "Play");
        test_support::WaitForState(game, "MOVE");
        // Swipes in turn until the quest is over; its windows (the reward, a retry) answered with
        // their first button.
        bool home = false;
        for (int move = 0; move < 400 && !home; ++move) {
            const Json s = game.send("state");
            if (s["scene"] != "scn_02_12_stage2") {
                home = s["scene"] == "scn_01_00_home";
                break;
            }
            const Json w = game.send("windows");
            if (!w["windows"].empty() && !w["windows"][0]["buttons"].empty()) {
                game.send("tap " + w["windows"][0]["buttons"][0]["path"].get<std::string>());
            } else if (s["state"] == "MOVE") {
                game.send(std::string("swipe ") + (move % 4 == 0   ? "315"
                                                   : move % 4 == 1 ? "45"
                                                   : move % 4 == 2 ? "225"
                                                                   : "135"));
            }
            game.send("frames 12");
        }
        ASSERT_TRUE(home) << "the quest never went back home";
        game.send("frames 30");
        EXPECT_EQ(game.finish(), 0);
    }
    const fs::path kept = dir / "save.db.replays/daily-2.qrep";
    ASSERT_TRUE(fs::exists(kept));
    const Replayed r = Replay(kept, dir / "replayed.db");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_GT(r.report["frames"].get<int>(), 100);
    fs::remove_all(dir);
}

// The first-play tutorial from an empty save: through the boot's questions into the tutorial,
// played to its end and the change to home; the playback builds the tutorial from the kept save and
// ends on the save the tutorial left (its clear recorded).
TEST(ReplayOtherStagesE2E, TheFirstPlayTutorialReplaysToItsEnd) {
    const fs::path dir = test_support::fresh_dir("replay_tutorial");
    {
        test_support::LiveGame game(dir / "save.db", {"--lang", "en", "--seed", "2"}, dir / "err.txt");
        ASSERT_TRUE(game.running());
        TapInWindow(game, "KIYAKU", "I agree");
        TapInWindow(game, "GDPRAge", "OK");
        test_support::PlayFirstTutorial(game);
        EXPECT_EQ(game.send("state")["scene"], "scn_01_00_home");
        EXPECT_EQ(game.finish(), 0);
    }
    const fs::path kept = dir / "save.db.replays/tutorial.qrep";
    ASSERT_TRUE(fs::exists(kept));
    const Replayed r = Replay(kept, dir / "replayed.db");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    bool cleared = false;
    for (const app::SaveRow& row : RowsOf(dir / "replayed.db"))
        cleared = cleared || (row.key == "IsTutoClear" && row.value == "1");
    EXPECT_TRUE(cleared);
    fs::remove_all(dir);
}

// A seeded random player through the whole game from the first start (the tutorial, home, the
// stage select, the event stages, with kills and restarts): every play it left beside the save
// replays to its end, however its stage was entered and taken up again.
TEST(ReplaySoakE2E, EveryPlayASeededRunKeptReplays) {
    for (const std::uint64_t seed : {4u, 10u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        soak::Config config;
        config.seed = seed;
        config.frames = 8000;
        config.binary = QUILLORY_BINARY;
        config.dir = test_support::fresh_dir("replay_soak_" + std::to_string(seed));
        const soak::Outcome o = soak::Player(config).run();
        ASSERT_TRUE(o.failure.empty()) << o.failure;
        int files = 0;
        for (const auto& kept : fs::directory_iterator(config.dir / "save.db.replays")) {
            ++files;
            const Replayed r = Replay(kept.path(), config.dir / ("replayed-" + std::to_string(files) + ".db"));
            EXPECT_EQ(r.exit_code, 0) << kept.path().filename() << ": " << r.output;
        }
        EXPECT_GE(files, 2);
        fs::remove_all(config.dir);
    }
}

// Watched in a window (under a virtual X server), the playback keeps the play's pace and ends with
// exactly the headless answer; closing the window stops it and says so; without a display it fails
// clearly.
TEST(ReplayWatchE2E, AWatchedPlaybackEndsAsTheHeadlessOne) {
    const fs::path dir = test_support::fresh_dir("replay_watch");
    const auto run = test_support::run_game(dir, "--seed 3 --stage 1-1",
                                            "frames 30\nswipe 45\nframes 20\nswipe 135\nframes 20\nkey left\n"
                                            "frames 20\nswipe 315\nframes 20\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const fs::path kept = KeptPlay(dir, 1, 1, 1);
    const Replayed headless = Replay(kept, dir / "headless.db");
    ASSERT_EQ(headless.exit_code, 0) << headless.output;

    const Replayed no_display =
        Replay(kept, dir / "nodisplay.db", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", "--watch");
    EXPECT_EQ(no_display.exit_code, 2) << no_display.output;
    EXPECT_NE(no_display.output.find("--watch"), std::string::npos) << no_display.output;

    if (std::system("command -v xvfb-run >/dev/null 2>&1 && xvfb-run -a true >/dev/null 2>&1") != 0) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no virtual X server can be started here";
    }
    // Under the sanitizers the display's client libraries, which SDL loads and unloads as it runs,
    // leave allocations a leak report cannot even name: leaks are looked for in the headless
    // playbacks (the same playback) only.
    const std::string no_leak_check = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ";
    const std::string under_x =
        no_leak_check + "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1024x24' env -u SDL_VIDEODRIVER";
    // A virtual server that fails to start beside another one starting is tried again.
    auto under_x_again = [](const std::string& output) { return output.find("xvfb-run: error") != std::string::npos; };
    auto started = std::chrono::steady_clock::now();
    Replayed watched = Replay(kept, dir / "watched.db", under_x, "--watch");
    for (int again = 0; again < 3 && under_x_again(watched.output); ++again) {
        fs::remove(dir / "watched.db");
        started = std::chrono::steady_clock::now();
        watched = Replay(kept, dir / "watched.db", under_x, "--watch");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(watched.exit_code, 0) << watched.output;
    EXPECT_EQ(watched.report, headless.report);
    EXPECT_EQ(RowsOf(dir / "watched.db"), RowsOf(dir / "headless.db"));
    // At 30 frames a second, never faster.
    EXPECT_GE(seconds, headless.report["frames"].get<double>() / 30.0 - 0.2);

    // Closed a second into a longer playback (a termination asks the window to quit as its close
    // button does, once the window's system has started): it stops there and says so, not as a
    // success.
    const auto longer = test_support::run_game(dir, "--seed 4 --stage 1-2", "frames 30\nswipe 45\nframes 420\nquit\n");
    ASSERT_EQ(longer.exit_code, 0) << longer.output;
    const fs::path out = dir / "closed.out";
    const fs::path rc = dir / "closed.rc";
    const fs::path script = dir / "close.sh";
    std::ofstream(script) << "\"$BIN\" --replay \"$FILE\" --save \"$SAVE\" --watch > \"$OUT\" 2>&1 &\n"
                             "p=$!\n"
                             "i=0\n"
                             "while [ $i -lt 900 ]; do\n"
                             "  cgt=$(sed -n 's/^SigCgt:[[:space:]]*//p' /proc/$p/status 2>/dev/null)\n"
                             "  [ -n \"$cgt\" ] && [ $(( 0x$cgt & 0x4000 )) -ne 0 ] && break\n"
                             "  sleep 0.1; i=$((i + 1))\n"
                             "done\n"
                             "sleep 1\n"
                             "kill -TERM $p\n"
                             "wait $p\n"
                             "echo $? > \"$RC\"\n";
    const std::string closing = under_x + " BIN='" + std::string(QUILLORY_BINARY) + "' FILE='" +
                                KeptPlay(dir, 1, 2, 1).string() + "' SAVE='" + (dir / "closed.db").string() +
                                "' OUT='" + out.string() + "' RC='" + rc.string() + "' sh '" + script.string() +
                                "' > '" + (dir / "xvfb.out").string() + "' 2>&1";
    for (int attempt = 0; attempt < 3 && !fs::exists(rc); ++attempt) {
        fs::remove(dir / "closed.db");
        std::system(closing.c_str());
    }
    std::ifstream rc_in(rc);
    int code = -1;
    rc_in >> code;
    EXPECT_EQ(code, 3);
    Json answer;
    std::ifstream out_in(out);
    for (std::string line; std::getline(out_in, line);) {
        if (Json j = Json::parse(line, nullptr, false); j.is_object()) answer = j;
    }
    EXPECT_EQ(answer["ok"], false) << answer.dump();
    EXPECT_EQ(answer["stopped"], "the window was closed");
    EXPECT_LT(answer["frame"].get<long>(), 450);
    fs::remove_all(dir);
}

}  // namespace

// Replays through the real binary: a play kept beside the save, played back in a fresh process,
// ends on the same save; a play killed and taken up again replays across the restart; a changed
// input is reported where the playback first goes another way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/replay.h"
#include "game_process.h"
#include "live_game.h"
#include "platform/sqlite_prefs.h"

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
};

Replayed Replay(const fs::path& file, const fs::path& save_out) {
    const fs::path out = file.string() + ".out";
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(QUILLORY_BINARY) +
                            "' --replay '" + file.string() + "' --save '" + save_out.string() + "' > '" + out.string() +
                            "' 2>&1";
    Replayed r;
    const int status = std::system(cmd.c_str());
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    r.report = Json::parse(line, nullptr, false);
    return r;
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
        std::string cells;
        for (const auto& c : state["cells"])
            cells += (cells.empty() ? "" : " ") + std::to_string(c.get<int>());
        EXPECT_EQ(r.report["board"], cells);
        EXPECT_EQ(r.report["score"], state["score"]);
        const auto played = RowsOf(dir / "save.db");
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(RowsOf(dir / "replayed.db"), played);
        fs::remove_all(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, ReplayE2E, ::testing::Range(1, 6));

// Killed in the middle of a play, the game started again takes the play up where the save left it;
// the kept play goes on in a second part and replays across the restart to the same save.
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
    ASSERT_GT(swipe_frame, 0);
    const fs::path file = dir / "changed.qrep";
    std::ofstream(file) << changed.str();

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

}  // namespace

// The soak run: a seeded random player drives the real game binary headless through whatever
// screens it comes to, with kills and restarts on the same save, under the watchdog of
// soak_player.h.
//
// scripts/soak runs more seeds for longer through the same test: QUILLORY_SOAK_SEEDS (a list such as
// "1,2,9" or a range "1-20"), QUILLORY_SOAK_FRAMES (frames a seed), QUILLORY_SOAK_DIR (where the
// save files and scripts stay) and QUILLORY_SOAK_REPLAY (a script of an earlier run, played back).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/soak_player.h"

namespace {

namespace fs = std::filesystem;

struct SoakCase {
    std::uint64_t seed;
    long frames;
    std::string replay;
};

// The frames of a seed in the test command: a short run, shorter still under the sanitizers.
constexpr long kFrames = soak::kSanitized ? 20000 : 120000;
constexpr std::uint64_t kSeeds = 4;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::vector<SoakCase> SoakCases() {
    const long frames = Env("QUILLORY_SOAK_FRAMES").empty() ? kFrames : std::stol(Env("QUILLORY_SOAK_FRAMES"));
    std::vector<SoakCase> cases;
    if (const std::string replay = Env("QUILLORY_SOAK_REPLAY"); !replay.empty()) {
        // The seed is read back from the script's first line.
        std::ifstream f(replay);
        std::string hash, word;
        std::uint64_t seed = 0;
        f >> hash >> word >> seed;
        return {{seed, 0, replay}};
    }
    const std::string list = Env("QUILLORY_SOAK_SEEDS");
    if (list.empty()) {
        for (std::uint64_t s = 1; s <= kSeeds; ++s)
            cases.push_back({s, frames, ""});
        return cases;
    }
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string item = list.substr(at, comma - at);
        const std::size_t dash = item.find('-');
        const std::uint64_t lo = std::stoull(item.substr(0, dash));
        const std::uint64_t hi = dash == std::string::npos ? lo : std::stoull(item.substr(dash + 1));
        for (std::uint64_t s = lo; s <= hi; ++s)
            cases.push_back({s, frames, ""});
        at = comma + 1;
    }
    return cases;
}

// One seed's run; a failure names its seed and the script that plays it again.
void RunSoak(const SoakCase& c) {
    soak::Config config;
    config.seed = c.seed;
    config.frames = c.frames;
    config.binary = QUILLORY_BINARY;
    config.replay = c.replay;
    const std::string keep = Env("QUILLORY_SOAK_DIR");
    const fs::path base = keep.empty() ? fs::path(testing::TempDir()) : fs::path(keep);
    config.dir = base / ("soak_" + std::to_string(c.seed) + (c.replay.empty() ? "" : "_replay") + "_" +
                         std::to_string(::getpid()));

    const soak::Outcome o = soak::Player(config).run();
    std::cout << "soak seed " << c.seed << ": " << soak::Report(o);
    if (!o.failure.empty()) {
        ADD_FAILURE() << "soak: " << o.failure
                      << "\nthe run's commands (the reproduction, from an empty save): " << o.script.string()
                      << "\nplay it back with: scripts/soak --replay " << o.script.string()
                      << "\nthe game's error output of each life: " << config.dir.string() << "/err-N.txt";
        return;
    }
    if (c.replay.empty()) {
        EXPECT_GE(o.figures.frames, c.frames);
        // The boot brings every run through the first start's questions to another scene.
        EXPECT_GE(o.figures.scenes.size(), 2u);
    }
    if (keep.empty()) fs::remove_all(config.dir);
}

class SoakRun : public testing::Test {
public:
    explicit SoakRun(SoakCase c) : case_(std::move(c)) {}
    void TestBody() override { RunSoak(case_); }

private:
    SoakCase case_;
};

// Each seed a test of its own (Soak.Seed1, ...), so that the test command runs them side by side.
const bool kRegistered = [] {
    for (const SoakCase& c : SoakCases()) {
        const std::string name = (c.replay.empty() ? "Seed" : "Replay") + std::to_string(c.seed);
        testing::RegisterTest("Soak", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [c]() -> testing::Test* { return new SoakRun(c); });
    }
    return true;
}();

// The watchdog against a stand-in game (a shell script speaking the driver's protocol) that goes
// wrong in one way each: every fault ends the run with its own message.
TEST(SoakWatchdog, NamesEachFault) {
    struct Case {
        const char* fault;
        const char* after_line_40;  // what the stand-in does from its 40th command on
        const char* expected;
    };
    const Case cases[] = {
        {"crash", "kill -SEGV $$", "died of signal 11"},
        {"bad exit", "exit 3", "exited with code 3"},
        {"silence", "sleep 30", "did not answer"},
        {"sanitizer", "[ $n -eq 40 ] && echo 'ERROR: AddressSanitizer: heap-use-after-free' >&2",
         "sanitizer: ERROR: AddressSanitizer: heap-use-after-free"},
        {"no way on", "targets='[]'", "no way on"},
    };
    const fs::path dir = fs::path(testing::TempDir()) / ("soak_watchdog_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const fs::path fake = dir / "fake_game";
        std::ofstream(fake) << "#!/bin/bash\n"
                               "n=0; frame=0; targets='[{\"path\":\"B\",\"kind\":\"Button\"}]'\n"
                               "while read -r cmd rest; do\n"
                               "  n=$((n+1)); [ $n -ge 40 ] && { "
                            << c.after_line_40
                            << "; }\n"
                               "  case $cmd in\n"
                               "    frames) frame=$((frame+${rest:-1})) ;; swipe|tap|key|touch) frame=$((frame+2)) ;;\n"
                               "  esac\n"
                               "  echo \"{\\\"cmd\\\":\\\"$cmd\\\",\\\"ok\\\":true,\\\"frame\\\":$frame,"
                               "\\\"scene\\\":\\\"s\\\",\\\"targets\\\":$targets}\"\n"
                               "done\n";
        fs::permissions(fake, fs::perms::owner_all);
        soak::Config config;
        config.seed = 1;
        config.frames = 20000;
        config.binary = fake;
        config.dir = dir / "run";
        config.answer_timeout_s = 1;
        const soak::Outcome o = soak::Player(config).run();
        EXPECT_NE(o.failure.find(c.expected), std::string::npos) << o.failure;
        EXPECT_NE(o.failure.find("seed 1"), std::string::npos) << o.failure;
        EXPECT_TRUE(fs::exists(o.script));
    }
    fs::remove_all(dir);
}

// What the player may tap: the board's cells and the stage's buttons, and once the menu is open
// only the menu's own buttons, nothing it covers.
TEST(SoakTargets, AreWhatATapReachesNow) {
    const fs::path dir = test_support::fresh_dir("soak_targets");
    const auto run = test_support::run_game(dir, "--seed 3 --stage 1-1",
                                            "frames 40\ntargets\nkey escape\nframes 20\ntargets\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto answers = run.of("targets");
    ASSERT_EQ(answers.size(), 2u) << run.output;
    const auto paths = [](const soak::Json& answer, const std::string& kind) {
        std::set<std::string> out;
        for (const auto& t : answer["targets"]) {
            if (kind.empty() || t["kind"] == kind) out.insert(t["path"].get<std::string>());
        }
        return out;
    };
    EXPECT_EQ(paths(answers[0], "Cell").size(), 16u);
    EXPECT_TRUE(paths(answers[0], "Button").count("StageCanvas/HomeBtn")) << answers[0].dump();
    const std::set<std::string> in_menu = paths(answers[1], "");
    ASSERT_FALSE(in_menu.empty());
    for (const std::string& p : in_menu)
        EXPECT_EQ(p.rfind("PupMsg_FieldMenu/", 0), 0u) << p << " is under the open menu";
    fs::remove_all(dir);
}

// The script a run writes is its reproduction: played back on a fresh save, it drives the game
// through the same screens, frame for frame, to the same end.
TEST(SoakReplay, TheScriptPlaysTheSameRunAgain) {
    const fs::path dir = fs::path(testing::TempDir()) / ("soak_replay_" + std::to_string(::getpid()));
    soak::Config config;
    config.seed = 2;
    config.frames = 3000;
    config.binary = QUILLORY_BINARY;
    config.dir = dir / "first";
    const soak::Outcome first = soak::Player(config).run();
    ASSERT_EQ(first.failure, "");
    ASSERT_GE(first.figures.kills, 1) << "the run should cross a kill and a restart";

    config.replay = first.script;
    config.dir = dir / "again";
    const soak::Outcome again = soak::Player(config).run();
    ASSERT_EQ(again.failure, "");
    const auto body = [](const fs::path& script) {
        std::ifstream f(script);
        std::string header, rest;
        std::getline(f, header);
        std::getline(f, rest, '\0');
        return rest;
    };
    // Every command, and every screen seen with the frame it was seen on.
    EXPECT_EQ(body(again.script), body(first.script));
    EXPECT_EQ(again.figures.frames, first.figures.frames);
    fs::remove_all(dir);
}

}  // namespace

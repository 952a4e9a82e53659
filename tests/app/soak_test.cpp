// The soak run: a seeded random player drives the real game binary headless through whatever
// screens it comes to, with kills and restarts on the same save, under the watchdog of
// soak_player.h. Each seed is a test of its own so that they run side by side.
//
// scripts/soak runs more seeds for longer through the same test: QUILLORY_SOAK_SEEDS (a list such as
// "1,2,9" or a range "1-20"), QUILLORY_SOAK_FRAMES (frames a seed), QUILLORY_SOAK_DIR (where the
// save files and scripts stay) and QUILLORY_SOAK_REPLAY (a script of an earlier run, played back).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/soak_player.h"

namespace {

namespace fs = std::filesystem;

struct SoakCase {
    std::uint64_t seed;
    long frames;
    std::string replay;
};

// The frames of a seed in the test command: a short run, shorter still under the sanitizers.
constexpr long kFrames = soak::kSanitized ? 1500 : 6000;
constexpr std::uint64_t kSeeds = 3;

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

void PrintTo(const SoakCase& c, std::ostream* os) {
    *os << "seed " << c.seed << ", " << c.frames << " frames";
}

class Soak : public testing::TestWithParam<SoakCase> {};

TEST_P(Soak, RandomPlayKeepsTheGameSound) {
    const SoakCase& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, testing::ValuesIn(SoakCases()), [](const testing::TestParamInfo<SoakCase>& info) {
    return (info.param.replay.empty() ? "seed_" : "replay_") + std::to_string(info.param.seed);
});

}  // namespace

// The stage through the real game binary: swipes from a script, the board read back with `state`,
// and a second run of the process on the same save file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class StageE2E : public testing::Test {
protected:
    void SetUp() override { dir = test_support::fresh_dir("stage_e2e"); }
    void TearDown() override { fs::remove_all(dir); }

    // A play of stage 1-1 on Normal; the answers of `state` in order.
    struct GameRun {
        int exit_code;
        std::vector<Json> states;
        std::string output;
        std::vector<Json> keys;
    };
    GameRun Play(const std::string& script, int seed) {
        const auto run = test_support::run_game(dir, "--seed " + std::to_string(seed) + " --stage 1-1", script);
        return {run.exit_code, run.of("state"), run.output, run.of("key")};
    }

    static long long Value(const Json& state) {
        long long total = 0;
        for (int level : state["cells"])
            total += level > 0 ? 1LL << level : 0;
        return total;
    }

    fs::path dir;
};

TEST_F(StageE2E, SwipesFollowTheRulesAndTheBoardSurvivesARestart) {
    std::string script = "frames 5\nstate\n";
    const int angles[] = {45, 135, 225, 315, 45, 45, 225, 135, 315, 315, 135, 225, 45, 315, 225, 135};
    for (int deg : angles)
        script += "swipe " + std::to_string(deg) + "\nframes 8\nstate\n";
    const GameRun first = Play(script, 7);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    ASSERT_EQ(first.states.size(), 1 + std::size(angles)) << first.output;

    int changed = 0;
    for (std::size_t i = 0; i < first.states.size(); ++i) {
        const Json& s = first.states[i];
        SCOPED_TRACE(s.dump());
        EXPECT_EQ(s["scene"], "scn_02_01_stage");
        EXPECT_EQ(s["state"], "MOVE");
        ASSERT_EQ(s["cells"].size(), 16u);
        for (int level : s["cells"]) {
            EXPECT_GE(level, 0);
            EXPECT_LE(level, 14);
        }
        const int cat = s["cat"];
        ASSERT_GE(cat, 0);
        EXPECT_GT(s["cells"][cat].get<int>(), 0) << "the cat rides a panel";
        if (i == 0) {
            EXPECT_EQ(Value(s), 2 + 4) << "a fresh play starts with a RANK1 and a RANK2";
            continue;
        }
        const Json& before = first.states[i - 1];
        if (s["cells"] == before["cells"]) {
            EXPECT_EQ(s["score"], before["score"]);
        } else {
            // On Normal every move that changed the board adds one RANK1, and merging keeps the total.
            EXPECT_EQ(Value(s), Value(before) + 2);
            EXPECT_GE(s["score"].get<int>(), before["score"].get<int>());
            ++changed;
        }
    }
    EXPECT_GE(changed, 8) << "most of these swipes move something";
    EXPECT_GT(first.states.back()["score"].get<int>(), 0);

    // A new process on the same save file resumes the play as it was left.
    const GameRun second = Play("frames 5\nstate\n", 8);
    ASSERT_EQ(second.exit_code, 0) << second.output;
    ASSERT_EQ(second.states.size(), 1u) << second.output;
    const Json& last = first.states.back();
    const Json& resumed = second.states.front();
    EXPECT_EQ(resumed["state"], "MOVE");
    EXPECT_EQ(resumed["cells"], last["cells"]);
    EXPECT_EQ(resumed["cat"], last["cat"]);
    EXPECT_EQ(resumed["score"], last["score"]);
}

TEST_F(StageE2E, TwoQuickKeysMakeTheSameTwoMovesAsTwoSlowOnes) {
    // The same fresh play twice: first each key once the board has settled, then the second key
    // one frame after the first, while the panels of the first move still travel.
    const GameRun slow = Play("frames 5\nstate\nkey left\nframes 30\nstate\nkey up\nframes 30\nstate\n", 7);
    ASSERT_EQ(slow.exit_code, 0) << slow.output;
    ASSERT_EQ(slow.states.size(), 3u) << slow.output;
    ASSERT_NE(slow.states[1]["cells"], slow.states[0]["cells"]) << "this play's Left moves something";
    ASSERT_NE(slow.states[2]["cells"], slow.states[1]["cells"]) << "and so does its Up";

    fs::remove(dir / "save.db");
    const GameRun quick = Play("frames 5\nkey left\nstate\nkey up\nframes 30\nstate\n", 7);
    ASSERT_EQ(quick.exit_code, 0) << quick.output;
    ASSERT_EQ(quick.states.size(), 2u) << quick.output;
    EXPECT_EQ(quick.states[0]["state"], "MOVE_WAIT") << "the first key moved the board in its own frame";
    ASSERT_EQ(quick.keys.size(), 2u);
    EXPECT_EQ(quick.keys[1]["frame"].get<int>(), quick.keys[0]["frame"].get<int>() + 1) << "one frame apart";
    EXPECT_EQ(quick.states[1]["cells"], slow.states[2]["cells"]) << quick.output;
    EXPECT_EQ(quick.states[1]["cat"], slow.states[2]["cat"]);
    EXPECT_EQ(quick.states[1]["score"], slow.states[2]["score"]);
    EXPECT_EQ(quick.states[1]["state"], "MOVE");
}

}  // namespace

// Windows and rewarded videos through the real game binary: a window opened over
// stage 1-1 and answered by a tap, and rewarded requests that end in SHOW, SKIP
// and FAIL, each exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_process.h"

namespace {

using Json = nlohmann::json;

class WindowsRewardsE2E : public testing::Test {
protected:
    void SetUp() override { dir = test_support::fresh_dir("windows_rewards_e2e"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(WindowsRewardsE2E, AWindowOverTheStageAnswersATap) {
    const auto run = test_support::run_game(dir, "--seed 3 --stage 1-1 --lang en",
                                            "frames 10\n"
                                            "window MsgCom\n"
                                            "frames 15\n"
                                            "tap PupMsg_MsgCom/Panel/Buttons/OkBtnGroup/OkBtn\n"
                                            "frames 5\n"
                                            "results\n"
                                            "results\n"
                                            "state\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto opened = run.of("window");
    ASSERT_EQ(opened.size(), 1u) << run.output;
    EXPECT_TRUE(opened[0]["ok"].get<bool>()) << run.output;
    EXPECT_EQ(opened[0]["window"], "PupMsg_MsgCom");
    const auto results = run.of("results");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["results"], Json::parse(R"([{"kind":"MsgCom","result":"Ok"}])")) << run.output;
    EXPECT_TRUE(results[1]["results"].empty()) << "a result is delivered once";
    // The stage went on under the window.
    EXPECT_EQ(run.of("state").at(0)["scene"], "scn_02_01_stage");
}

TEST_F(WindowsRewardsE2E, RewardedRequestsEndInShowSkipAndFail) {
    const auto run =
        test_support::run_game(dir, "--seed 3 --stage 1-1 --lang en",
                               "ads consent yes\n"
                               "frames 30\n"
                               // Watched to the end: SHOW.
                               "ads reward ok\n"
                               "reward Daily\n"
                               "frames 300\n"
                               "results\n"
                               // Closed before the reward: SKIP.
                               "ads reward skip\n"
                               "reward Daily\n"
                               "frames 300\n"
                               "results\n"
                               // No video: the retry dialog, CANCEL, the error notice, OK: FAIL.
                               "ads reward fail\n"
                               "reward Daily\n"
                               "frames 120\n"
                               "results\n"
                               "tap PupMsg_MsgCom/Panel/Buttons/BackBtnGroup/BackBtn\n"
                               "frames 30\n"
                               // The notice opens while the dialog is still closing, so it gets the next name.
                               "tap PupMsg_MsgCom_2/Panel/Buttons/OkBtnGroup/OkBtn\n"
                               "frames 30\n"
                               "results\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto results = run.of("results");
    ASSERT_EQ(results.size(), 4u) << run.output;
    auto rewards = [](const Json& answer) {
        std::vector<std::string> out;
        for (const auto& r : answer["results"]) {
            if (r["kind"] == "Reward") out.push_back(r["result"]);
        }
        return out;
    };
    EXPECT_EQ(rewards(results[0]), std::vector<std::string>{"SHOW"}) << run.output;
    EXPECT_EQ(rewards(results[1]), std::vector<std::string>{"SKIP"}) << run.output;
    EXPECT_TRUE(rewards(results[2]).empty()) << "the retry dialog waits for the player";
    EXPECT_EQ(rewards(results[3]), std::vector<std::string>{"FAIL"}) << run.output;
    for (const auto& tap : run.of("tap"))
        EXPECT_TRUE(tap["ok"].get<bool>()) << run.output;
}

}  // namespace

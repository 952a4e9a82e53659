/*
 * Feeds text commands to an automation driver and steps the world, to show that a scripted ad
 * outcome travels through a reward request into the results log.
 */
#include "app/ads_commands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/driver.h"
#include "platform/standin/standin_ads.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "windows/result_log.h"

namespace {

TEST(AdsCommands, ScriptConsentAndRewardRequestReachTheResultsLog) {
    rt::World world;
    std::istringstream in;
    std::ostringstream out;
    app::AutomationDriver driver(world, in, out, {});
    app::AddAdsCommands(world, driver);

    EXPECT_EQ(driver.run_line("ads reward skip")["outcome"], "skip");
    EXPECT_EQ(driver.run_line("ads consent yes 16 13")["record"], 7);
    // Covers a missing subcommand, unknown words and an unknown reward area; each must answer with
    // ok false.
    for (const char* bad : {"ads", "ads tv ok", "ads reward maybe", "ads consent perhaps", "reward Nowhere"}) {
        EXPECT_FALSE(driver.run_line(bad)["ok"].get<bool>()) << bad;
    }
    for (int i = 0; i < 30; ++i)
        world.step(1.0f / 30.0f);
    const auto answer = driver.run_line("reward Daily");
    EXPECT_EQ(answer["reward"], "requested");
    EXPECT_EQ(answer["area"], "Daily");
    // Four seconds of steps, because the command only answers "requested" and the result comes
    // later.
    for (int i = 0; i < 120; ++i)
        world.step(1.0f / 30.0f);
    const auto log = ResultLog::TakeAll();
    // Exactly one entry: the rejected "reward Nowhere" left none.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "Reward");
    EXPECT_EQ(log[0].name, "SKIP");
    app::ReleaseStandinAds(world);
    EXPECT_EQ(world.ads(), nullptr);
}

}  // namespace

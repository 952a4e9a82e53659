#include "services/ads_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/standin/standin_ads.h"
#include "runtime/world.h"

namespace {

using rt::AdFormat;
using rt::StandinOutcome;
using Reward = AdsManager::eREWARD_RESULT;
using Inter = AdsManager::eINTERSTATIAL_RESULT;
using Step = AdsFullScreenLoader::eSTEP_LIST;

// Run turns seconds into whole steps of this length: 0.2 seconds is 6 frames, 60 seconds is 1800.
constexpr float kDt = 1.0f / 30.0f;

// A world with the stand-in service and an ads manager that records every result.
class AdsWorld : public ::testing::Test {
protected:
    // record: the stored consent (0: none yet). The manager starts on the first frame.
    void Start(int record = 3, std::function<void(AdsManager&)> configure = {}) {
        // The record is a bit set: 1 in each stored answer, 2 for agreed, 4 for a child, so the
        // default 3 is a player who agreed and is no child. Zero leaves the key absent, and the
        // manager then waits for SetSetting.
        if (record != 0) world.prefs().set_int(AdsManager::PREFSKEY_ADS_GDPR, record);
        ads = AdsManager::Ensure(world);
        ASSERT_NE(ads, nullptr);
        if (configure) configure(*ads);
        // The callbacks are in place before the first step, which starts the manager, so no result
        // can come before the test is listening.
        ads->m_RewardEventCallback = [this](Reward r) { rewards.push_back(r); };
        ads->m_InterstitialEventCallback = [this](Inter r) { inters.push_back(r); };
        world.step(kDt);
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest count; plain truncation could lose a frame when the
        // division lands just below a whole number.
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i)
            world.step(kDt);
    }
    // Runs until the condition holds or the time is up; the seconds it took.
    float RunUntil(const std::function<bool()>& done, float limit) {
        float t = 0.0f;
        // The condition is tested before each step, so one that already holds costs no frame.
        while (!done() && t < limit) {
            world.step(kDt);
            t += kDt;
        }
        return t;
    }

    rt::World world;
    // Built from the world and declared after it, so it is destroyed first.
    rt::StandinAds standin{world};
    AdsManager* ads = nullptr;
    std::vector<Reward> rewards;
    std::vector<Inter> inters;
};

// ---- consent ----

struct ConsentCase {
    bool agree;
    int country;
    int age;
    bool child;
    int record;
};

class AdsConsentTest : public AdsWorld, public ::testing::WithParamInterface<ConsentCase> {};

// Without a record the manager stays in AGREE_WAIT and does not initialize the service. SetSetting
// works out the child flag, stores the record and informs the partners before another frame
// passes; the service start and the loads are checked a second later.
TEST_P(AdsConsentTest, AnswerDecidesChildRecordRequestsAndPartners) {
    const ConsentCase c = GetParam();
    Start(0);
    EXPECT_EQ(ads->m_eStep, AdsManager::eSTEP_LIST::AGREE_WAIT);
    Run(1.0f);
    EXPECT_EQ(standin.initialize_calls(), 0);
    EXPECT_TRUE(standin.loads().empty());

    ads->SetSetting(c.agree, c.country, c.age);
    EXPECT_EQ(ads->m_IsChild, c.child);
    EXPECT_EQ(world.prefs().get_int("ADS_GDPR"), c.record);
    // The partners get different views of one answer: the first and third see consent only if the
    // player agreed and is no child, while the second gets the plain answer and the age flag
    // separately. A child who agreed gives "0" to the first, true with the age flag set to the
    // second, and false to the third.
    const bool personal = c.agree && !c.child;
    EXPECT_EQ(standin.partner1_consent(), personal ? "1" : "0");
    EXPECT_EQ(standin.partner2_consent(), c.agree);
    EXPECT_EQ(standin.partner2_age_restricted(), c.child);
    EXPECT_EQ(standin.partner3_key(), "gdpr.consent");
    EXPECT_EQ(standin.partner3_value(), personal);

    Run(1.0f);
    EXPECT_EQ(ads->m_eStep, AdsManager::eSTEP_LIST::MAIN);
    EXPECT_EQ(standin.request_configuration().child_directed, c.child);
    // Asserted before the loop, which would pass without checking anything if there had been no
    // load.
    ASSERT_EQ(standin.load_count(AdFormat::Rewarded), 1);
    for (const auto& load : standin.loads()) {
        EXPECT_EQ(load.request.extras.count("npa") == 1, !c.agree);
        EXPECT_EQ(load.request.extras.count("tag_for_under_age_of_consent") == 1, c.child);
    }
}

// The record adds up from the flags: agreeing at 13 in country 16 gives 1 + 2 + 4 = 7, the same
// age in country 15 gives 1 + 2 = 3. Neighbouring countries at one age pin the edges of the age
// bands: 15 and 16 at 13, 19 and 20 at 14, 22 and 23 at 15.
INSTANTIATE_TEST_SUITE_P(AdsAges, AdsConsentTest,
                         ::testing::Values(ConsentCase{true, 16, 13, true, 7}, ConsentCase{true, 15, 13, false, 3},
                                           ConsentCase{false, 19, 14, false, 1}, ConsentCase{false, 20, 14, true, 5},
                                           ConsentCase{true, 22, 15, false, 3}, ConsentCase{true, 23, 15, true, 7},
                                           ConsentCase{true, 33, 17, false, 3}, ConsentCase{true, 34, 16, true, 7},
                                           ConsentCase{true, 34, 18, false, 3}, ConsentCase{false, 0, 12, true, 5}));

TEST_F(AdsWorld, StoredConsentStartsAtOnceAndBannerWishWaitsForTheService) {
    Start(5);
    // Record 5 is 1 + 4, refused and a child. The banner is asked for before one can be shown, so
    // the manager has to keep the wish until the service is ready.
    ads->BannerShow();
    EXPECT_FALSE(ads->m_IsGdprAgree);
    EXPECT_TRUE(ads->m_IsChild);
    EXPECT_EQ(standin.initialize_calls(), 1);
    EXPECT_FALSE(standin.banner_visible());
    Run(1.0f);
    EXPECT_TRUE(standin.banner_visible());
    ads->BannerHide();
    EXPECT_FALSE(standin.banner_visible());
}

// ---- retries and give-up ----

TEST_F(AdsWorld, FullScreenLoadsRetryFiveTimesThenGiveUpSilently) {
    standin.default_outcome[static_cast<int>(AdFormat::Rewarded)] = StandinOutcome::Fail;
    standin.default_outcome[static_cast<int>(AdFormat::Interstitial)] = StandinOutcome::Fail;
    Start();
    Run(1.0f);
    EXPECT_EQ(standin.load_count(AdFormat::Rewarded), 1);
    Run(10.0f);
    // Only the second load after 11 seconds, so the retries are spaced out. By 71 seconds the
    // first load and five retries make 6.
    EXPECT_EQ(standin.load_count(AdFormat::Rewarded), 2);
    Run(60.0f);
    EXPECT_EQ(standin.load_count(AdFormat::Rewarded), 6);
    EXPECT_EQ(standin.load_count(AdFormat::Interstitial), 6);
    EXPECT_EQ(ads->GetAdsReward()->m_eStep, Step::FAIL);
    // Nobody asked: the give-up reaches no caller.
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(inters.empty());

    // The next request starts one fresh load and is answered when it fails.
    ads->RewardShow();
    ads->InterstitialShow();
    Run(20.0f);
    // One more than the 6 before: a request after the give-up gets a single load and no new series
    // of retries.
    EXPECT_EQ(standin.load_count(AdFormat::Rewarded), 7);
    EXPECT_EQ(standin.load_count(AdFormat::Interstitial), 7);
    EXPECT_EQ(rewards, std::vector<Reward>{Reward::FAIL});
    EXPECT_EQ(inters, std::vector<Inter>{Inter::FAIL});
}

TEST_F(AdsWorld, BannerRetriesThreeTimesAndAShowAfterGivingUpLoadsOnce) {
    standin.default_outcome[static_cast<int>(AdFormat::Banner)] = StandinOutcome::Fail;
    Start();
    Run(60.0f);
    // The first load and three retries make 4, and giving up also drops the view.
    EXPECT_EQ(standin.load_count(AdFormat::Banner), 4);
    EXPECT_EQ(ads->GetAdsBanner()->m_eStep, AdsBanner::eSTEP_LIST::FAIL);
    EXPECT_FALSE(ads->GetAdsBanner()->HasView());

    // Clearing the default outcome lets the next load succeed. The retries have ended, so the
    // fifth load has to come from BannerShow.
    standin.default_outcome[static_cast<int>(AdFormat::Banner)].reset();
    ads->BannerShow();
    Run(1.0f);
    EXPECT_EQ(standin.load_count(AdFormat::Banner), 5);
    EXPECT_TRUE(standin.banner_visible());
    EXPECT_EQ(standin.misuse_count(), 0);
}

// ---- one show request, one result ----

struct ShowCase {
    const char* name;
    AdFormat format;
    std::optional<StandinOutcome> script;  // what the load and show of the request do
    // An int, so that it can hold a value of either enum. The test dereferences it, so a case must
    // set it.
    std::optional<int> expected;           // eREWARD_RESULT / eINTERSTATIAL_RESULT value
    bool press_close = false;              // the player closes the card when it offers closing
};

class AdsShowTest : public AdsWorld, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(AdsShowTest, EndsInExactlyOneResult) {
    const ShowCase c = GetParam();
    // The first load of the format already meets the script.
    if (c.script) standin.script(c.format, *c.script);
    Start();
    Run(1.0f);
    if (c.format == AdFormat::Rewarded) {
        ads->RewardShow();
    } else {
        ads->InterstitialShow();
    }
    auto count = [&] { return c.format == AdFormat::Rewarded ? rewards.size() : inters.size(); };
    // The 90 seconds outlast the 60 a show waits for its ad, so the cases whose load never answers
    // still reach their FAIL here.
    for (float t = 0.0f; t < 90.0f && count() == 0; t += kDt) {
        if (c.press_close) standin.press_card_close();
        world.step(kDt);
    }
    // The extra 30 seconds would bring out a late second result.
    Run(30.0f);
    ASSERT_EQ(count(), 1u) << c.name;
    const int got = c.format == AdFormat::Rewarded ? static_cast<int>(rewards[0]) : static_cast<int>(inters[0]);
    EXPECT_EQ(got, *c.expected) << c.name;
    EXPECT_EQ(standin.card_object(), nullptr) << c.name;
    EXPECT_LE(standin.max_loads_in_flight(c.format), 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    AdsOutcomes, AdsShowTest,
    ::testing::Values(
        ShowCase{"reward watched", AdFormat::Rewarded, StandinOutcome::Ok, static_cast<int>(Reward::SHOW)},
        ShowCase{"reward closed early", AdFormat::Rewarded, StandinOutcome::Skip, static_cast<int>(Reward::SKIP)},
        ShowCase{"reward fails to show", AdFormat::Rewarded, StandinOutcome::ShowFail, static_cast<int>(Reward::FAIL)},
        ShowCase{"reward never loads", AdFormat::Rewarded, StandinOutcome::Never, static_cast<int>(Reward::FAIL)},
        ShowCase{"reward closed by the player", AdFormat::Rewarded, std::nullopt, static_cast<int>(Reward::SHOW), true},
        ShowCase{"interstitial shown", AdFormat::Interstitial, StandinOutcome::Ok, static_cast<int>(Inter::CLOSE)},
        ShowCase{"interstitial closed by the player", AdFormat::Interstitial, std::nullopt,
                 static_cast<int>(Inter::CLOSE), true},
        ShowCase{"interstitial fails to show", AdFormat::Interstitial, StandinOutcome::ShowFail,
                 static_cast<int>(Inter::FAIL)},
        ShowCase{"interstitial never loads", AdFormat::Interstitial, StandinOutcome::Never,
                 static_cast<int>(Inter::FAIL)}));

// A load that fails while a request waits on it ends that request, and the loader does not try
// again by itself. Within these 30 seconds a loader nobody waits on would have retried, as the
// retry test sees its second load by 11 seconds.
TEST_F(AdsWorld, ShowWaitingOnAFailingLoadFailsWithoutRetry) {
    standin.script(AdFormat::Rewarded, StandinOutcome::Fail);
    Start();
    Run(0.2f);
    // Requested after the service started, while the first load is still on its way.
    ads->RewardShow();
    Run(30.0f);
    EXPECT_EQ(rewards, std::vector<Reward>{Reward::FAIL});
    EXPECT_EQ(standin.load_count(AdFormat::Rewarded), 1);
}

TEST_F(AdsWorld, WaitingShowTimesOutAfterSixtySecondsAndALateAdStaysForLater) {
    // The load takes 61 seconds, a little longer than a show waits. Nothing is reported 59.5
    // seconds after the request, at 60.5 it has failed, and the load answers within the 5 seconds
    // that follow.
    standin.load_delay = 61.0f;
    Start();
    Run(0.2f);
    ads->RewardShow();
    Run(59.5f);
    EXPECT_TRUE(rewards.empty());
    Run(1.0f);
    EXPECT_EQ(rewards, std::vector<Reward>{Reward::FAIL});
    // The load answers after the timeout: nothing pops up, nothing more is reported.
    Run(5.0f);
    EXPECT_EQ(standin.show_count(AdFormat::Rewarded), 0);
    EXPECT_EQ(standin.card_object(), nullptr);
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_EQ(ads->GetAdsReward()->m_eStep, Step::LOADEND);

    // The next request is served by that ad at once.
    standin.script(AdFormat::Rewarded, StandinOutcome::Ok);
    ads->RewardShow();
    // One second is far less than the 61 a new load takes, so this show can only use the ad that
    // came late.
    Run(1.0f);
    EXPECT_EQ(standin.show_count(AdFormat::Rewarded), 1);
    EXPECT_EQ(standin.max_loads_in_flight(AdFormat::Rewarded), 1);
}

TEST_F(AdsWorld, RequestAfterATimeoutWaitsOnTheLoadInFlight) {
    standin.script(AdFormat::Rewarded, StandinOutcome::Never);
    Start();
    Run(0.2f);
    ads->RewardShow();
    Run(61.0f);
    ads->RewardShow();
    Run(61.0f);
    // Each request waits out its own 60 seconds, which gives two failures, but both wait on the
    // same unanswered load.
    EXPECT_EQ(rewards, (std::vector<Reward>{Reward::FAIL, Reward::FAIL}));
    EXPECT_EQ(standin.max_loads_in_flight(AdFormat::Rewarded), 1);
}

TEST_F(AdsWorld, SecondRequestWhileOneRunsJoinsIt) {
    standin.script(AdFormat::Rewarded, StandinOutcome::Ok);
    standin.script(AdFormat::Interstitial, StandinOutcome::Ok);
    Start();
    Run(1.0f);
    ads->RewardShow();
    // Half a second later the first request is still running, so the second adds neither a show
    // nor a result. The interstitial below does the same with both requests in one frame.
    Run(0.5f);
    ads->RewardShow();
    Run(20.0f);
    EXPECT_EQ(rewards, std::vector<Reward>{Reward::SHOW});
    EXPECT_EQ(standin.show_count(AdFormat::Rewarded), 1);

    ads->InterstitialShow();
    ads->InterstitialShow();
    Run(5.0f);
    EXPECT_EQ(inters, std::vector<Inter>{Inter::CLOSE});
    EXPECT_EQ(standin.show_count(AdFormat::Interstitial), 1);
}

TEST_F(AdsWorld, RequestsFailAtOnceWithoutServiceOrFormat) {
    Start(0);  // no consent: the service is not started
    ads->RewardShow();
    ads->InterstitialShow();
    // No frame passes between request and check, so the callbacks must run inside RewardShow and
    // InterstitialShow.
    EXPECT_EQ(rewards, std::vector<Reward>{Reward::FAIL});
    EXPECT_EQ(inters, std::vector<Inter>{Inter::FAIL});

    ads->SetSetting(true, 0, 20);
    // Switched off before the service starts, so this format is not loaded at all and its request
    // fails although the service runs.
    ads->m_IsUseInterstitial = false;
    Run(1.0f);
    ads->InterstitialShow();
    EXPECT_EQ(inters, (std::vector<Inter>{Inter::FAIL, Inter::FAIL}));
    EXPECT_EQ(standin.load_count(AdFormat::Interstitial), 0);
}

TEST_F(AdsWorld, ClosedRewardLoadsTheNextAdAtOnce) {
    standin.script(AdFormat::Rewarded, StandinOutcome::Ok);
    Start();
    Run(1.0f);
    ads->RewardShow();
    // RunUntil stops in the frame of the result, so the second load must have been started by then
    // and not some frames later.
    RunUntil([&] { return !rewards.empty(); }, 20.0f);
    EXPECT_EQ(standin.load_count(AdFormat::Rewarded), 2);
    EXPECT_EQ(standin.live_ads(), 1);
}

}  // namespace

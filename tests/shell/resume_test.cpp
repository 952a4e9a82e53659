// Pause and resume through the system root: the listeners, the permission screens give every
// frame, and the interstitial after more than a minute away.
#include <gtest/gtest.h>

#include <memory>

#include "platform/standin/standin_ads.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "shell/fade_control.h"
#include "sound/sound_manager.h"
#include "shell/system_base_control.h"
#include "shell/system_boot.h"
#include "base/text_manager.h"
#include "windows/msg_window_base_control.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

class ResumeTest : public ::testing::Test {
protected:
    ResumeTest() {
        TextManager::SetLanguageOverride("en");
        w.prefs().set_int(AdsManager::PREFSKEY_ADS_GDPR, 3);
        service = std::make_unique<rt::StandinAds>(w);
        service->load_delay = 0.1f;
        root = EnsureSystemManagers(w);
        root->StartAnswered();
        step(30);  // the advertising service starts and the interstitial loads
        root->m_PauseEventCall.add([this] { ++paused; });
        root->m_UnPauseEventCall.add([this] { ++resumed; });
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w.input().begin_frame();
            w.step(kDt);
        }
    }
    // Away for `seconds`, the screen allowing the resume handling (or not) when it went.
    void away(double seconds, bool allowed = true) {
        root->SetIsEnableResumeProcess(allowed);
        w.notify_pause(true);
        w.pass_time_away(seconds);
        w.notify_pause(false);
    }
    int interstitials() const { return analytics.Count("AdsInterstitial"); }

    rt::World w;
    std::unique_ptr<rt::StandinAds> service;
    AnalyticsRecorder analytics;
    scr_00_00_SystemBaseControl* root = nullptr;
    int paused = 0;
    int resumed = 0;
};

TEST_F(ResumeTest, AMinuteAwayOrLessGoesOnAtOnce) {
    for (double seconds : {0.5, 59.0, 60.0}) {
        SCOPED_TRACE(seconds);
        const int before = resumed;
        away(seconds);
        EXPECT_EQ(resumed, before + 1);
        EXPECT_FALSE(root->m_b_isResumeAds);
    }
    EXPECT_EQ(paused, 3);
    EXPECT_EQ(interstitials(), 0);
}

TEST_F(ResumeTest, LongerAwayShowsAnInterstitialFirstThenTheListeners) {
    service->script(rt::AdFormat::Interstitial, rt::StandinOutcome::Ok);
    away(61.0);
    EXPECT_TRUE(root->m_b_isResumeAds);
    EXPECT_EQ(resumed, 0) << "the listeners wait for the advertisement";
    EXPECT_EQ(interstitials(), 1);
    EXPECT_TRUE(SoundManager::Instance()->IsSuspendAds());
    bool card = false;
    for (int i = 0; i < 150 && root->m_b_isResumeAds; ++i) {
        step();
        card = card || service->card_object();
    }
    EXPECT_TRUE(card);
    EXPECT_FALSE(root->m_b_isResumeAds);
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(SoundManager::Instance()->IsSuspendAds());
    EXPECT_EQ(AdsManager::Instance()->m_InterstitialEventCallback, nullptr);
}

// Not a moment to interrupt: no advertisement and no listener, whatever the time away.
TEST_F(ResumeTest, AResumeThatIsNotAllowedDoesNothing) {
    away(61.0, false);
    away(5.0, false);
    // A window is open.
    scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MsgCom(w, {}, true, std::string("Title"), std::string("Body"));
    step(2);
    away(61.0);
    step(2);
    // A scene change runs.
    FadeControl::Instance()->_Kick(FadeControl::eFADE_TYPE::Out, 1.0f, [] {});
    away(61.0);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(interstitials(), 0);
    EXPECT_EQ(paused, 4);
}

// A resume while the resume advertisement is up shows no second one.
TEST_F(ResumeTest, AResumeDuringTheResumeAdvertisementIsIgnored) {
    away(61.0);
    ASSERT_TRUE(root->m_b_isResumeAds);
    away(61.0);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(resumed, 0);
    step(10);
    ASSERT_TRUE(service->press_card_close());
    step(5);
    EXPECT_EQ(resumed, 1);
}

// The counter draws from a true [min, max) range: every qualifying resume keeps showing one.
TEST_F(ResumeTest, EveryLongResumeShowsAnInterstitial) {
    service->default_outcome[static_cast<int>(rt::AdFormat::Interstitial)] = rt::StandinOutcome::Ok;
    service->script(rt::AdFormat::Interstitial, rt::StandinOutcome::Ok);  // the one loaded already
    for (int i = 0; i < 6; ++i) {
        away(120.0);
        for (int f = 0; f < 150 && root->m_b_isResumeAds; ++f)
            step();
        EXPECT_EQ(root->m_i_intestartialOnAppResumeCheckCnt, 1);
    }
    EXPECT_EQ(interstitials(), 6);
    EXPECT_EQ(resumed, 6);
}

TEST(ResumeCounter, DrawsAWholeNumberFromMinUpToMax) {
    EXPECT_EQ(scr_00_00_SystemBaseControl::ResumeCounterDraw(1, 1), 1);
    EXPECT_EQ(scr_00_00_SystemBaseControl::ResumeCounterDraw(4, 2), 4);
    bool seen[3] = {};
    for (int i = 0; i < 300; ++i) {
        const int n = scr_00_00_SystemBaseControl::ResumeCounterDraw(2, 5);
        ASSERT_GE(n, 2);
        ASSERT_LT(n, 5);
        seen[n - 2] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

}  // namespace

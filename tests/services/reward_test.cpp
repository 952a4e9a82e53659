/*
 * Sends rewarded-video requests through UtilsReward with the ads manager, sound, backdrop and
 * dialogs in place, and checks that an accepted request ends in one result. While it connects, an
 * overlay is up and the music is paused. A watched or skipped video answers directly; a failed one
 * opens a retry dialog, and giving up there leads to an error notice before FAIL is reported.
 * After an attempt the overlay, the sound and the manager's callback have to be back as they were,
 * which expect_restored checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/standin/standin_ads.h"
#include "runtime/synth.h"
#include "services/ads_manager.h"
#include "services/utils_reward.h"
#include "sound/sound_manager.h"
#include "windows/msg_window_control.h"
#include "windows/net_connect_control.h"
#include "windows/window_test_support.h"

namespace {

using rt::AdFormat;
using rt::StandinOutcome;
using Result = AdsManager::eREWARD_RESULT;

// The managers a rewarded request meets in the game: utilities, ads manager on the
// stand-in service, sound with music playing, the backdrop and the dialogs.
class RewardTest : public WindowWorld {
protected:
    void SetUp() override {
        // Written before the manager takes its first step, because it starts the service only with
        // a stored consent.
        w.prefs().set_int(AdsManager::PREFSKEY_ADS_GDPR, consent);
        ads = AdsManager::Ensure(w);
        PupMsgBG::Ensure(w);
        utils = w.create("UtilsControl")->add<UtilsControl>();
        sound = w.create("SoundManager")->add<SoundManager>();
        step(1);
        // A tune is started so that the pause during an ad has something to act on.
        sound->PlayBGM(rt::synth::make_clip("tune", rt::synth::Samples(rt::synth::seconds_to_samples(60.0), 0.1f)));
        step(30);  // the service starts and the first video loads
        UtilsReward::SetOnEndRewardEventCallback(*utils, [this](Result r) { results.push_back(r); });
        // The log is reached through static calls and is not part of the fixture, so entries left
        // by earlier tests are dropped before a test counts its own.
        ResultLog::Clear();
    }
    void request() { UtilsReward::ReqCallReward(*utils); }
    // Steps until the handler has been called or the time is up.
    void run_to_result(float seconds = 20.0f) {
        // It also returns when the time is up, with results still empty, so the callers have to
        // check results themselves.
        for (float t = 0.0f; t < seconds && results.empty(); t += kDt)
            step(1);
    }
    scr_10_00_MsgWindowControl* dialog() { return dynamic_cast<scr_10_00_MsgWindowControl*>(window("MsgCom")); }
    // A failed ASSERT leaves only this helper, not the test that called it. The two steps at the
    // end give the dialog time to close and the next one time to open.
    void press(rt::Handle<rt::Button>(scr_10_00_MsgWindowControl::*button)) {
        auto* d = dialog();
        ASSERT_NE(d, nullptr);
        ASSERT_NE((d->*button).get(), nullptr);
        (d->*button)->click();
        step(2);
    }
    bool overlay_up() { return utils->m_obj_netConnect.get() != nullptr; }
    // A pause shows as pitch 0 on the source of the first music player.
    bool music_paused() { return sound->m_BgmPlayerList[0].m_Source->pitch() == 0.0f; }
    // The state every ended attempt must leave behind.
    void expect_restored() {
        EXPECT_FALSE(overlay_up());
        EXPECT_EQ(w.find("NetConnect"), nullptr);
        EXPECT_FALSE(sound->IsSuspendAds());
        EXPECT_FALSE(music_paused());
        // The callback has to be taken off the manager too, or a later ad result could reach a
        // request that has already ended.
        EXPECT_EQ(ads->m_RewardEventCallback, nullptr);
    }

    // A member and not a constant, so that a derived fixture can change it in its constructor,
    // which runs before SetUp.
    int consent = 3;
    rt::StandinAds standin{w};
    AdsManager* ads = nullptr;
    UtilsControl* utils = nullptr;
    SoundManager* sound = nullptr;
    std::vector<Result> results;
};

struct ShownCase {
    StandinOutcome outcome;
    Result expected;
};

class RewardShownTest : public RewardTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(RewardShownTest, OverlayAndMutedSoundWhileConnectingThenOneResult) {
    standin.script(AdFormat::Rewarded, GetParam().outcome);
    request();
    step(1);
    EXPECT_TRUE(overlay_up());
    EXPECT_TRUE(bg()->IsEnable());  // the overlay's backdrop swallows touches
    EXPECT_TRUE(sound->IsSuspendAds());
    EXPECT_TRUE(music_paused());
    EXPECT_TRUE(UtilsReward::IsRequestRunning(*utils));

    run_to_result();
    // Two more seconds after the first result would reveal a second one.
    step(60);
    EXPECT_EQ(results, std::vector<Result>{GetParam().expected});
    expect_restored();
    EXPECT_FALSE(bg()->IsEnable());
    const auto log = ResultLog::TakeAll();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "Reward");
    EXPECT_EQ(log[0].name, AdsManager::RewardResultName(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(RewardOutcomes, RewardShownTest,
                         ::testing::Values(ShownCase{StandinOutcome::Ok, Result::SHOW},
                                           ShownCase{StandinOutcome::Skip, Result::SKIP}));

TEST_F(RewardTest, FailedVideoOffersRetryAndTheRetryCanSucceed) {
    standin.script(AdFormat::Rewarded, StandinOutcome::ShowFail);
    request();
    step(10);
    ASSERT_NE(dialog(), nullptr);
    // The failure is held back: the caller hears nothing as long as the player can still retry.
    EXPECT_TRUE(results.empty());
    expect_restored();  // nothing of the attempt stays up behind the dialog
    EXPECT_EQ(dialog()->m_TextTitle->text(), "");
    EXPECT_EQ(dialog()->m_MsgText->text(), TextManager::Text(TextData_SCT::ID::AWAKE_10));
    EXPECT_EQ(label(dialog(), "OkBtn"), "RETRY");
    EXPECT_EQ(label(dialog(), "BackBtn"), "CANCEL");

    // Scripted before the press, as the retry starts its new request within the frames that press
    // steps through.
    standin.script(AdFormat::Rewarded, StandinOutcome::Ok);
    press(&scr_10_00_MsgWindowControl::m_OkBtn);
    EXPECT_TRUE(overlay_up());
    run_to_result();
    step(30);
    EXPECT_EQ(results, std::vector<Result>{Result::SHOW});
    expect_restored();
}

// Every way of giving up ends in one FAIL after the error notice.
TEST_F(RewardTest, GivingUpEndsInOneFailAfterTheNotice) {
    for (auto giveUp : {eCALLBACK_TYPE::Back, eCALLBACK_TYPE::Cancel}) {
        // The handler from SetUp is not set again for the second round, so it has to outlast the
        // request it was first used for.
        results.clear();
        standin.script(AdFormat::Rewarded, StandinOutcome::ShowFail);
        request();
        step(30);
        ASSERT_NE(dialog(), nullptr);
        dialog()->ReqClose(giveUp);
        step(2);
        auto* notice = dialog();
        ASSERT_NE(notice, nullptr);
        // The notice has the same window type as the retry dialog; m_IsOkOnly and its texts tell
        // the two apart.
        EXPECT_TRUE(notice->m_IsOkOnly);
        EXPECT_EQ(notice->m_TextTitle->text(), TextManager::Text(TextData_SCT::ID::AWAKE_12));
        EXPECT_EQ(notice->m_MsgText->text(), TextManager::Text(TextData_SCT::ID::AWAKE_13));
        EXPECT_TRUE(results.empty());
        press(&scr_10_00_MsgWindowControl::m_OkBtn);
        step(10);
        EXPECT_EQ(results, std::vector<Result>{Result::FAIL});
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_FALSE(UtilsReward::IsRequestRunning(*utils));
        expect_restored();
    }
}

// A scene change takes the overlay or the dialogs with it; the request must still end, once, and
// the next one work.
TEST_F(RewardTest, ASceneChangeAtAnyStepEndsTheRequestOnceAndTheNextOneWorks) {
    // The managers live across scenes, as in the game.
    utils->object()->set_persistent(true);
    // utils and sound are plain pointers that the test uses after the scene load, so their objects
    // must not go with the old scene.
    sound->object()->set_persistent(true);
    w.scenes().add("elsewhere", [](rt::World&) {});
    enum class Step { Connecting, RetryDialog, ErrorNotice };
    struct Case {
        const char* name;
        Step at;
        StandinOutcome outcome;
        Result expected;
    };
    // Losing the overlay while connecting does not stop the video, which still plays and answers
    // SHOW. Losing either dialog counts as giving up and ends in FAIL.
    const Case cases[] = {
        {"while connecting", Step::Connecting, StandinOutcome::Ok, Result::SHOW},
        {"at the retry dialog", Step::RetryDialog, StandinOutcome::ShowFail, Result::FAIL},
        {"at the error notice", Step::ErrorNotice, StandinOutcome::ShowFail, Result::FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        standin.script(AdFormat::Rewarded, c.outcome);
        request();
        // After one frame the request is still connecting. 30 more let the failed video bring up
        // the retry dialog, and cancelling that one brings the notice.
        step(1);
        if (c.at != Step::Connecting) {
            step(30);
            ASSERT_NE(dialog(), nullptr);
        }
        if (c.at == Step::ErrorNotice) {
            dialog()->ReqClose(eCALLBACK_TYPE::Cancel);
            step(2);
            ASSERT_NE(dialog(), nullptr);
        }
        w.scenes().load("elsewhere");
        step(3);
        run_to_result();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(results, std::vector<Result>{c.expected});
        EXPECT_FALSE(UtilsReward::IsRequestRunning(*utils));
        step(30);
        EXPECT_EQ(results, std::vector<Result>{c.expected});  // and no second answer later
        expect_restored();

        results.clear();
        standin.script(AdFormat::Rewarded, StandinOutcome::Ok);
        request();
        run_to_result();
        step(30);
        EXPECT_EQ(results, std::vector<Result>{Result::SHOW});
        expect_restored();
    }
}

TEST_F(RewardTest, SecondRequestWhileOneRunsFailsAtOnceAndTheFirstGoesOn) {
    standin.script(AdFormat::Rewarded, StandinOutcome::Ok);
    request();
    std::vector<Result> second;
    // Replacing the handler must not redirect the request that is already running: SHOW still goes
    // to results, and only the refusal of the new request goes to second.
    UtilsReward::SetOnEndRewardEventCallback(*utils, [&second](Result r) { second.push_back(r); });
    request();
    EXPECT_EQ(second, std::vector<Result>{Result::FAIL});
    run_to_result();
    step(60);
    EXPECT_EQ(results, std::vector<Result>{Result::SHOW});
    EXPECT_EQ(second, std::vector<Result>{Result::FAIL});
    EXPECT_EQ(standin.show_count(AdFormat::Rewarded), 1);
    expect_restored();
}

class RewardNoConsentTest : public RewardTest {
protected:
    // Runs before SetUp, which stores the value. 0 stands for no consent, so the service does not
    // start.
    RewardNoConsentTest() { consent = 0; }
};

TEST_F(RewardNoConsentTest, NotStartedServiceOpensRetryAtOnceAndRetryRepeatsIt) {
    request();
    // The manager answered FAIL inside the request: the dialog is on its way already.
    EXPECT_FALSE(overlay_up());
    step(2);
    ASSERT_NE(dialog(), nullptr);
    // The retry fails just as fast, so a new dialog is already up when press returns, and the
    // caller has still heard nothing.
    press(&scr_10_00_MsgWindowControl::m_OkBtn);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(results.empty());
    // The first press gives up and opens the error notice; the second closes the notice, and with
    // it comes the one FAIL.
    press(&scr_10_00_MsgWindowControl::m_BackBtn);
    press(&scr_10_00_MsgWindowControl::m_OkBtn);
    EXPECT_EQ(results, std::vector<Result>{Result::FAIL});
    EXPECT_EQ(standin.show_count(AdFormat::Rewarded), 0);
    expect_restored();
}

}  // namespace

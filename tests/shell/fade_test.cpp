// The fade overlay (opacity over time, handlers once, refused kicks, the wipe) and the system
// root's scene changes over it (m_IsFade exactly while a transition runs, saving on the way home,
// a request during a load, a scene that cannot be loaded, the interstitial step).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_test_support.h"
#include "data/game_data_control.h"
#include "platform/standin/standin_ads.h"
#include "runtime/world.h"
#include "services/ads_control.h"
#include "services/ads_manager.h"
#include "shell/fade_control.h"
#include "shell/scene_control.h"
#include "sound/sound_manager.h"
#include "shell/system_base_control.h"
#include "shell/system_boot.h"
#include "base/text_manager.h"

namespace {

using eFADE_TYPE = FadeControl::eFADE_TYPE;
using eFADE_STATE = FadeControl::eFADE_STATE;
using eWIPE_STATE = FadeControl::eWIPE_STATE;
// Fade lengths become frame counts through this step: 0.5 s is 15 frames.
constexpr float kDt = 1.0f / 30.0f;

// Drives the overlay alone, without the system root, so each kick, state and handler call can be
// checked frame by frame.
class FadeTest : public ::testing::Test {
protected:
    // The overlay is made from w in the initialiser list, which works because w is declared before
    // fade. One frame passes before any test kicks it.
    FadeTest() : fade(FadeControl::Ensure(w)) { step(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w.input().begin_frame();
            w.step(kDt);
        }
    }
    float alpha() const { return fade->m_FadeImage->color.a; }
    // Frames until `calls` reaches n (at most `limit`; then limit + 1).
    int frames_until(int n, int limit = 120) {
        // n is compared with the running total of calls, not with further calls: after one call,
        // frames_until(2) waits for the second.
        int f = 0;
        while (calls < n && f <= limit) {
            step();
            ++f;
        }
        return f;
    }
    bool shown() const { return fade->m_FadeImage->object()->active_self(); }

    rt::World w;
    FadeControl* fade;
    int calls = 0;
    // Every handler made here raises the same counter. A test that must tell two handlers apart
    // gives one of them a counter of its own.
    FadeControl::Handler count() {
        return [this] { ++calls; };
    }
};

TEST_F(FadeTest, OpacityRisesAndFallsLinearlyAndEachHandlerRunsOnce) {
    ASSERT_TRUE(fade->_Kick(eFADE_TYPE::Out, 1.0f, count()));
    EXPECT_TRUE(shown());
    // The frame numbers are totals, and the loop steps only the difference, so after 3 frames it
    // steps 12 more to reach 15. Over 30 frames, 3 give an opacity of 3/30 = 0.1.
    const struct {
        int frames;  // frames stepped so far
        float alpha;
    } out[] = {{0, 0.0f}, {3, 0.1f}, {15, 0.5f}, {27, 0.9f}, {30, 1.0f}};
    int done = 0;
    for (const auto& o : out) {
        step(o.frames - done);
        done = o.frames;
        EXPECT_NEAR(alpha(), o.alpha, 1e-3f) << o.frames;
    }
    EXPECT_EQ(calls, 0) << "the handler follows the frame after the screen is covered";
    step();
    EXPECT_EQ(calls, 1);
    // After covering, the overlay holds this state until it is given an In kick. An In kick is
    // refused while nothing is covered and while the covering still runs.
    EXPECT_EQ(fade->m_State, eFADE_STATE::FadeIn_CallWait);
    step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(alpha(), 1.0f) << "the overlay waits, covering";

    fade->SetFadeColorBlack();
    ASSERT_TRUE(fade->_Kick(eFADE_TYPE::In, 0.5f, count()));
    // Six of the 15 frames leave 1 - 6/15 = 0.6. The eight after them stop at frame 14, one before
    // the surface is clear, so the handler must not have run yet.
    step(6);
    EXPECT_NEAR(alpha(), 0.6f, 1e-3f);
    step(8);
    EXPECT_EQ(calls, 1);
    // 0.5 s is 15 frames; the handler follows once the surface is clear.
    EXPECT_LE(frames_until(2), 3);
    EXPECT_EQ(fade->m_State, eFADE_STATE::None);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(fade->IsEnable());
    EXPECT_EQ(fade->m_FadeImage->color.r, 1.0f) << "the colour is white again";
    // Further frames show that an ended fade does not call its handler again.
    step(10);
    EXPECT_EQ(calls, 2);
}

TEST_F(FadeTest, AZeroFadeCoversOnTheNextFrameAndCallsOnTheOneAfter) {
    // A zero length drops the ramp but keeps the order: the covered frame comes first and the
    // handler on the next one, just as after a full second.
    ASSERT_TRUE(fade->_Kick(eFADE_TYPE::Out, 0.0f, count()));
    step();
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
}

// A kick that is refused changes nothing: the running fade keeps its time and its handler.
TEST_F(FadeTest, RefusedKicksLeaveTheRunningHalfAlone) {
    EXPECT_FALSE(fade->_Kick(eFADE_TYPE::In, 0.1f, count())) << "nothing to uncover";
    EXPECT_FALSE(fade->_WipeKick(eFADE_TYPE::In, count())) << "no wipe is waiting";
    // Counted apart from count(): had a refused kick replaced the running handler, calls would
    // rise and own would stay at 0.
    int own = 0;
    ASSERT_TRUE(fade->_Kick(eFADE_TYPE::Out, 1.0f, [&own] { ++own; }));
    step(15);
    EXPECT_FALSE(fade->_Kick(eFADE_TYPE::Out, 0.1f, count()));
    EXPECT_FALSE(fade->_Kick(eFADE_TYPE::In, 0.1f, count()));
    EXPECT_FALSE(fade->_WipeKick(eFADE_TYPE::Out, count()));
    // A kick that took over would have left 0.1 here, and the opacity would no longer be 15/30.
    EXPECT_FLOAT_EQ(fade->m_FadeTimeEnd, 1.0f);
    EXPECT_NEAR(alpha(), 0.5f, 1e-3f);
    // 31 frames in all: 30 to cover the screen and one more for the handler.
    step(16);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fade->m_WipeState, eWIPE_STATE::None);
}

// A handler that starts the next half from inside keeps the handler it gave there.
TEST_F(FadeTest, AHandlerMayKickTheNextHalf) {
    int in = 0;
    // For the inner kick to be accepted, the overlay must already be in its waiting state when it
    // calls the handler. It must also not clear the stored handler after the call, or the new one
    // would be lost and in would stay at 0.
    ASSERT_TRUE(fade->_Kick(eFADE_TYPE::Out, 0.1f, [this, &in] {
        ++calls;
        fade->_Kick(eFADE_TYPE::In, 0.1f, [&in] { ++in; });
    }));
    // Each half is 3 frames plus its handler frame, so 12 leave some slack.
    step(12);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(in, 1);
    EXPECT_FALSE(fade->IsEnable());
}

TEST_F(FadeTest, TheWipeCoversThenUncoversEachWithOneCall) {
    ASSERT_TRUE(fade->_WipeKick(eFADE_TYPE::Out, count()));
    EXPECT_FALSE(fade->_Kick(eFADE_TYPE::Out, 0.1f, [] {})) << "no fade during a wipe";
    rt::Object* curtain = w.find("FadeControl/Wipe/Curtain");
    ASSERT_NE(curtain, nullptr);
    // The wipe runs for a fixed time instead of one given in the kick. Stopping two frames short
    // checks that the handler waits for the whole animation.
    const int half = static_cast<int>(FadeControl::kWipeHalfSeconds / kDt);
    step(half - 2);
    EXPECT_EQ(calls, 0) << "the covering animation has not played through";
    EXPECT_GT(curtain->local_position().y, 0.0f);
    EXPECT_LE(frames_until(1), 5);
    EXPECT_EQ(fade->m_WipeState, eWIPE_STATE::WipeIn_CallWait);
    EXPECT_NEAR(curtain->local_position().y, 0.0f, 1e-3f) << "the curtain covers the screen";
    step(20);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(fade->_WipeKick(eFADE_TYPE::In, count()));
    step(half - 2);
    EXPECT_EQ(calls, 1);
    EXPECT_LE(frames_until(2), 6);  // the trigger is taken on the frame after the kick
    EXPECT_EQ(fade->m_WipeState, eWIPE_STATE::None);
    EXPECT_FALSE(w.find("FadeControl/Wipe")->active_self());
    EXPECT_FALSE(fade->IsEnable());
    // A second wipe starts from the top again.
    ASSERT_TRUE(fade->_WipeKick(eFADE_TYPE::Out, count()));
    step();
    // The curtain comes down from a large height to 0 when it covers. After one frame it must
    // still be near the top, so nothing of the first wipe's end position may remain.
    EXPECT_GT(curtain->local_position().y, 1000.0f);
}

// ---- the system root's scene changes ----

class TransitionTest : public ::testing::Test {
protected:
    // Only the listed scenes get a builder. StageTuto is left out on purpose of the set, which
    // lets a test request a scene that cannot be loaded.
    TransitionTest() {
        w.set_prefs(&prefs);
        TextManager::SetLanguageOverride("en");
        for (eSCENE_TYPE t :
             {eSCENE_TYPE::Home, eSCENE_TYPE::Stage1, eSCENE_TYPE::CompanyLogo, eSCENE_TYPE::StageEX_Xmas}) {
            // t is captured by copy because the builder runs long after the loop variable is gone.
            w.scenes().add(SceneNameOf(t), [this, t](rt::World& world) {
                world.create("Scene" + std::string(SceneTypeName(t)));
                built.push_back(t);
                // Where the store's writes stood when the scene was built.
                writes_when_built.push_back(prefs.log.size());
            });
        }
        root = EnsureSystemManagers(w);
        root->StartAnswered();
        if (auto* hub = scr_GameDataControl::Instance()) {
            hub->StartUpDataSet();
            hub->Load();
        }
        step(20);
        // Drops the writes made while starting up, so the log holds only what a test's own
        // transitions write.
        prefs.log.clear();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w.input().begin_frame();
            w.step(kDt);
            fading.push_back(root->m_IsFade);
        }
    }
    // Frames until the transition has ended (m_IsFade clear), or -1.
    int run_out(int limit = 300) {
        // At least one frame is stepped, so the result is 1 even if nothing was running. The tests
        // therefore assert first that the request was accepted.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (!root->m_IsFade) return i;
        }
        return -1;
    }
    // Searches only the log entries that existed when scene i was built. If four writes stood
    // there, entries 0 to 3 count and a save made later does not.
    bool saved_before_built(std::size_t i) const {
        for (std::size_t k = 0; k < writes_when_built[i]; ++k) {
            if (prefs.log[k] == data_test::SaveRow()) return true;
        }
        return false;
    }

    data_test::RecordingPrefs prefs;
    rt::World w;
    scr_00_00_SystemBaseControl* root = nullptr;
    std::vector<eSCENE_TYPE> built;
    // Filled together with built, one entry for each build, so the same index serves both as long
    // as neither is cleared alone.
    std::vector<std::size_t> writes_when_built;
    std::vector<bool> fading;
};

// Each scene's fade times; m_IsFade holds from the request to the end of the uncovering.
TEST_F(TransitionTest, EachSceneChangesWithItsOwnFadeTimes) {
    // A fadeTime of 0 leaves the scene its own times. For Home, 0.75 raises the sum from 0.5 to
    // 1.0 s, which is less than twice 0.75, so it does not set both halves.
    const struct {
        eSCENE_TYPE scene;
        float fadeTime;
        float seconds;  // out + in
        bool saves;
    } cases[] = {
        {eSCENE_TYPE::Stage1, 0.0f, 2.0f, false},
        {eSCENE_TYPE::Home, 0.0f, 0.5f, true},
        {eSCENE_TYPE::Home, 0.75f, 1.0f, true},
        {eSCENE_TYPE::CompanyLogo, 0.0f, 0.3f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SceneTypeName(c.scene));
        const std::size_t before = built.size();
        ASSERT_TRUE(root->ReqestScene(c.scene, true, c.fadeTime, false));
        EXPECT_TRUE(root->m_IsFade);
        const int frames = run_out();
        // The halves take their seconds; the cover-and-load hand-overs add a few frames.
        EXPECT_GE(frames, static_cast<int>(c.seconds / kDt));
        // For Stage1 this allows roughly 60 to 68 frames.
        EXPECT_LE(frames, static_cast<int>(c.seconds / kDt) + 8);
        ASSERT_EQ(built.size(), before + 1);
        EXPECT_EQ(built.back(), c.scene);
        EXPECT_EQ(saved_before_built(built.size() - 1), c.saves) << "every way home saves everything first";
        EXPECT_FALSE(FadeControl::Instance()->IsEnable());
        // Cleared only after the save check, because the recorded write counts are positions in
        // this log.
        prefs.log.clear();
    }
}

TEST_F(TransitionTest, TheWipeSavesOnTheWayHomeAndReachesTheWinterScene) {
    ASSERT_TRUE(root->ReqestSceneWipe(eSCENE_TYPE::Home, false));
    EXPECT_GT(run_out(), 0);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_TRUE(saved_before_built(0));
    // The winter scene is reached by the wipe; the plain fade request refuses it.
    ASSERT_TRUE(root->ReqestSceneWipe(eSCENE_TYPE::StageEX_Xmas, false));
    EXPECT_GT(run_out(), 0);
    EXPECT_EQ(built.back(), eSCENE_TYPE::StageEX_Xmas);
}

TEST_F(TransitionTest, RequestsThatCannotBeServedAreRefused) {
    // StageEX_Xmas has a builder here, so its refusal depends on the type asked for and not on
    // whether the scene can be loaded. A refusal must leave both the flag and the overlay
    // untouched.
    for (eSCENE_TYPE t : {eSCENE_TYPE::None, eSCENE_TYPE::SystemBaseControl, eSCENE_TYPE::StageEX_Xmas}) {
        EXPECT_FALSE(root->ReqestScene(t, true, 0.0f, false)) << SceneTypeName(t);
    }
    EXPECT_FALSE(root->ReqestSceneWipe(eSCENE_TYPE::SystemBaseControl, false));
    EXPECT_FALSE(root->m_IsFade);
    EXPECT_FALSE(FadeControl::Instance()->IsEnable());
}

// A request while a transition runs changes nothing: the running one ends once, in its own scene.
TEST_F(TransitionTest, ARequestDuringALoadIsRefused) {
    ASSERT_TRUE(root->ReqestScene(eSCENE_TYPE::Stage1, true, 0.0f, false));
    // The transition to Stage1 lasts about 60 frames, so all 40 rounds of requests fall inside it.
    for (int i = 0; i < 40; ++i) {
        EXPECT_FALSE(root->ReqestScene(eSCENE_TYPE::Home, true, 0.0f, false));
        EXPECT_FALSE(root->ReqestSceneWipe(eSCENE_TYPE::Home, false));
        step();
    }
    EXPECT_GT(run_out(), 0);
    EXPECT_EQ(built, std::vector<eSCENE_TYPE>{eSCENE_TYPE::Stage1});
    // Time enough for a request that had been queued instead of refused to show itself as a second
    // scene.
    step(40);
    EXPECT_EQ(built.size(), 1u);
}

TEST_F(TransitionTest, AnUnloadableSceneIsReportedAndTheScreenUncovered) {
    // Loaded directly, without a transition, to have a known scene in place. Its own build is then
    // removed from the list, so that built stays empty if nothing else loads.
    w.scenes().load(SceneNameOf(eSCENE_TYPE::Stage1));
    step(2);
    built.clear();
    // Both ways run in the same world, so the second pass also shows that the root still takes
    // requests after a failed load.
    for (bool wipe : {false, true}) {
        // The request itself is accepted; the failure only comes to light at the load, when the
        // screen is already covered and has to be uncovered again.
        const bool asked = wipe ? root->ReqestSceneWipe(eSCENE_TYPE::StageTuto, false)
                                : root->ReqestScene(eSCENE_TYPE::StageTuto, true, 0.0f, false);
        ASSERT_TRUE(asked);
        EXPECT_GT(run_out(), 0) << "the transition ends";
        EXPECT_NE(root->m_LastSceneError.find("scn_02_11_stage"), std::string::npos) << root->m_LastSceneError;
        EXPECT_FALSE(FadeControl::Instance()->IsEnable());
        EXPECT_EQ(w.scenes().current(), SceneNameOf(eSCENE_TYPE::Stage1)) << "the old scene is still there";
        EXPECT_NE(w.find("SceneStage1"), nullptr);
    }
    EXPECT_TRUE(built.empty());
}

// The interstitial while the screen is covered: the overlay, the advertisement, then the scene.
TEST_F(TransitionTest, AnInterstitialPlaysWhileCoveredAndTheSoundComesBack) {
    // Lives only in this test. The next test makes no such service, and so gets the failing case.
    rt::StandinAds service(w);
    service.load_delay = 0.1f;
    w.prefs().set_int(AdsManager::PREFSKEY_ADS_GDPR, 3);
    AdsManager* ads = AdsManager::Instance();
    ads->SetSetting(true, 0, 20);
    // The load delay of 0.1 s is 3 frames, so 30 give the advertisement ample time to be ready
    // before the request.
    step(30);
    service.script(rt::AdFormat::Interstitial, rt::StandinOutcome::Ok);
    ASSERT_TRUE(root->ReqestScene(eSCENE_TYPE::Stage1, true, 0.0f, true));
    // The card and the sound suspension come and go during the transition, so each frame's state
    // is gathered here and checked after the loop.
    bool card = false, suspended = false;
    for (int i = 0; i < 600 && root->m_IsFade; ++i) {
        step();
        card = card || service.card_object();
        suspended = suspended || SoundManager::Instance()->IsSuspendAds();
        if (service.card_object()) {
            EXPECT_TRUE(built.empty()) << "the scene waits for the advertisement";
        }
    }
    // The loop also ends at its cap of 600 frames, 20 seconds, so the end of the transition has to
    // be checked separately.
    EXPECT_FALSE(root->m_IsFade);
    EXPECT_TRUE(card);
    EXPECT_TRUE(suspended);
    EXPECT_FALSE(SoundManager::Instance()->IsSuspendAds());
    EXPECT_EQ(built, std::vector<eSCENE_TYPE>{eSCENE_TYPE::Stage1});
    // The finished transition must not leave its callback behind in the manager.
    EXPECT_EQ(ads->m_InterstitialEventCallback, nullptr);
    EXPECT_EQ(w.find(ADControl::kTemplateName), nullptr) << "the overlay is gone";
}

// An interstitial that cannot be shown (no service) answers at once; the transition goes on.
TEST_F(TransitionTest, AnInterstitialThatFailsAtOnceStillEndsTheTransition) {
    ASSERT_TRUE(root->ReqestSceneWipe(eSCENE_TYPE::Home, true));
    EXPECT_GT(run_out(600), 0);
    EXPECT_EQ(built, std::vector<eSCENE_TYPE>{eSCENE_TYPE::Home});
    // The sound must not stay suspended when no advertisement was shown.
    EXPECT_FALSE(SoundManager::Instance()->IsSuspendAds());
}

}  // namespace

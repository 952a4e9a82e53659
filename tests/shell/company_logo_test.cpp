// The company logo scene: its skip taps and waits, the day's login check, and the hand-over.
#include "shell/company_logo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_manager.h"
#include "data/data_test_support.h"
#include "data/game_data_control.h"
#include "home/login_data.h"
#include "runtime/world.h"
#include "shell/scene_control.h"
#include "shell/system_base_control.h"
#include "shell/system_boot.h"

namespace {

using View = scr_00_10_CompanyLogo::eVIEW_STATE;
// One frame at 30 frames a second. The tests turn seconds into frame counts by dividing by it and
// dropping the fraction, so they keep a few frames of margin around each limit.
constexpr float kDt = 1.0f / 30.0f;

// Runs the logo scene under the real system managers and game data, with recording prefs and stub
// scenes to follow it. A test prepares the data, calls Open, taps or steps, then lets
// RunToTheNextScene finish and reads the scenes reached from next.
class LogoTest : public ::testing::Test {
protected:
    LogoTest() {
        w.set_prefs(&prefs);
        TextManager::SetLanguageOverride("en");
        // The builder runs again at each load, so logo always points at the newest component, and
        // configure is applied before the builder returns.
        w.scenes().add(SceneNameOf(eSCENE_TYPE::CompanyLogo), [this](rt::World& world) {
            BuildCompanyLogoScene(world);
            logo = world.find("CompanyLogo")->get<scr_00_10_CompanyLogo>();
            logo->m_LoginCheck = LoginData::LogoLoginCheck;
            if (configure) configure(*logo);
        });
        Stub(eSCENE_TYPE::Home);
        root = EnsureSystemManagers(w);
        root->StartAnswered();
        hub = scr_GameDataControl::Instance();
        hub->StartUpDataSet();
        hub->Load();
        step(20);
    }

    // Registering a scene is what makes it loadable here. The type is noted when the builder runs,
    // so next holds the scenes really built, in order, and not those merely requested.
    void Stub(eSCENE_TYPE type) {
        w.scenes().add(SceneNameOf(type), [this, type](rt::World& world) {
            world.create("Scene");
            next.push_back(type);
        });
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w.input().begin_frame();
            w.step(kDt);
        }
    }
    // Press and release fall in separate frames, so one tap costs two frames of view time. The
    // frame counts below allow for this.
    void tap() {
        w.input().begin_frame();
        w.input().mouse_button(true, {400, 900});
        w.step(kDt);
        w.input().begin_frame();
        w.input().mouse_button(false, {400, 900});
        w.step(kDt);
    }
    // Opens the logo scene as the boot does, and steps until the logo counts.
    void Open() {
        ASSERT_TRUE(root->ReqestScene(eSCENE_TYPE::CompanyLogo, false, 0.0f, false));
        // logo stays null until the builder has run, so the null test must come first. The wait is
        // capped at 30 frames, one second.
        for (int i = 0; i < 30 && (!logo || logo->m_State != View::Logo); ++i)
            step();
        ASSERT_NE(logo, nullptr);
    }
    // Steps until the logo has handed over (or the time is up).
    void RunToTheNextScene(float seconds = 15.0f) {
        // Stops as soon as a stub scene is built, which happens while the screen is still covered.
        // The second loop then gives the overlay up to two seconds to clear.
        for (float t = 0.0f; t < seconds && next.empty(); t += kDt)
            step();
        for (int i = 0; i < 60 && root->m_IsFade; ++i)
            step();
    }

    // Declared before the world, which is given a pointer to it: members are destroyed in reverse
    // order, so the prefs outlive the world.
    data_test::RecordingPrefs prefs;
    rt::World w;
    scr_00_00_SystemBaseControl* root = nullptr;
    scr_GameDataControl* hub = nullptr;
    scr_00_10_CompanyLogo* logo = nullptr;
    // Set it before the scene is requested, since the builder reads it.
    std::function<void(scr_00_10_CompanyLogo&)> configure;
    std::vector<eSCENE_TYPE> next;
};

struct HandOver {
    bool tutoClear, tutorial;
    eSCENE_TYPE scene;
};

class LogoHandOver : public LogoTest, public ::testing::WithParamInterface<HandOver> {};

// The tutorial until it has been cleared, once its scene exists; home in every other case.
TEST_P(LogoHandOver, GoesToTheTutorialUntilItIsClearedElseHome) {
    const HandOver& c = GetParam();
    // Without this stub the tutorial scene does not exist, and home is expected even though the
    // tutorial is not cleared.
    if (c.tutorial) Stub(eSCENE_TYPE::StageTuto);
    hub->SetIsTutoClear(c.tutoClear);
    hub->SetLastPlayStage(3);
    hub->SetLastPlaySubStage(2);
    Open();
    RunToTheNextScene();
    // Comparing the whole list also proves that exactly one scene was built.
    EXPECT_EQ(next, std::vector<eSCENE_TYPE>{c.scene});
    EXPECT_FALSE(root->m_IsFade);
    EXPECT_EQ(hub->GetLastPlayStage(), 3) << "the last play is left as it was";
    EXPECT_EQ(hub->GetLastPlaySubStage(), 2);
}

INSTANTIATE_TEST_SUITE_P(Logo, LogoHandOver,
                         ::testing::Values(HandOver{false, true, eSCENE_TYPE::StageTuto},
                                           HandOver{true, true, eSCENE_TYPE::Home},
                                           HandOver{false, false, eSCENE_TYPE::Home},
                                           HandOver{true, false, eSCENE_TYPE::Home}));

// A tap early in a picture's time does nothing; once its skip wait has passed it skips.
TEST_F(LogoTest, TapsSkipOnlyAfterTheSkipWait) {
    Open();
    // The skip wait is measured against the time left, not the time shown. With a view time of 3 s
    // and a wait of 2 s, skipping would open after 1 s and this first tap would come at 0.8 s.
    const float early = logo->m_LogoViewTime - logo->m_LogoSkipWaitTime - 0.2f;
    step(static_cast<int>(early / kDt));
    tap();
    EXPECT_EQ(logo->m_State, View::Logo) << "too early to skip";
    // The first tap used two frames of the 0.2 s margin, so about nine more carry the logo past
    // the point where skipping opens.
    step(static_cast<int>(0.3f / kDt));
    tap();
    EXPECT_NE(logo->m_State, View::Logo) << "skipped to the fade-out";
    // The sound picture the same way.
    for (int i = 0; i < 60 && logo->m_State != View::Sound; ++i)
        step();
    ASSERT_EQ(logo->m_State, View::Sound);
    EXPECT_TRUE(w.find("CompanyLogo/SoundOnImage")->active_self());
    EXPECT_FALSE(w.find("CompanyLogo/CompanyLogoImage")->active_self());
    const float left = logo->m_ViewTime;
    // Three frames short of the opening, and the tap takes two, so even its release comes before
    // skipping is allowed. Four more frames then pass the limit.
    step(static_cast<int>((left - logo->m_SoundOnSkipWaitTime) / kDt) - 3);
    tap();
    EXPECT_EQ(logo->m_State, View::Sound);
    step(4);
    tap();
    EXPECT_NE(logo->m_State, View::Sound);
}

// Enter and Space skip like a tap, after the skip wait too.
TEST_F(LogoTest, EnterAndSpaceSkipAsATapDoes) {
    const auto press = [this](rt::Key k) {
        w.input().begin_frame();
        w.input().key_down(k);
        w.step(kDt);
    };
    Open();
    press(rt::Key::Enter);
    EXPECT_EQ(logo->m_State, View::Logo) << "too early to skip";
    // The time left is read again here because the early press has used up a frame; the two extra
    // frames cover the dropped fraction.
    step(static_cast<int>((logo->m_ViewTime - logo->m_LogoSkipWaitTime) / kDt) + 2);
    press(rt::Key::Enter);
    EXPECT_NE(logo->m_State, View::Logo);
    for (int i = 0; i < 60 && logo->m_State != View::Sound; ++i)
        step();
    ASSERT_EQ(logo->m_State, View::Sound);
    step(static_cast<int>((logo->m_ViewTime - logo->m_SoundOnSkipWaitTime) / kDt) + 2);
    press(rt::Key::Space);
    EXPECT_NE(logo->m_State, View::Sound);
}

// A logo shorter than the fade that opened it, skipped at once: its fade-out waits for the
// overlay instead of taking over the running fade, and the logo still hands over.
TEST_F(LogoTest, AnEarlySkipDuringTheOpeningFadeStillHandsOver) {
    // With the wait as long as the view time, skipping is open from the first frame of each
    // picture.
    configure = [](scr_00_10_CompanyLogo& l) {
        l.m_LogoViewTime = 0.2f;
        l.m_LogoSkipWaitTime = 0.2f;
        l.m_SoundOnViewTime = 0.2f;
        l.m_SoundOnSkipWaitTime = 0.2f;
    };
    // Open is not used, because it would step without tapping until the logo counts. The eight
    // taps here cover 16 frames from the request on.
    ASSERT_TRUE(root->ReqestScene(eSCENE_TYPE::CompanyLogo, false, 0.0f, false));
    for (int i = 0; i < 8; ++i)
        tap();
    RunToTheNextScene();
    EXPECT_EQ(next, std::vector<eSCENE_TYPE>{eSCENE_TYPE::Home});
    EXPECT_FALSE(root->m_IsFade);
}

TEST_F(LogoTest, TheFirstLoginOfADayResetsTheDayAndDrawsAQuest) {
    const struct {
        const char* stored;
        const char* now;
        bool newDay;
    } cases[] = {
        {"2024/03/09 23:00:00", "2024/03/10 04:00:00", true},
        {"2024/03/09 23:00:00", "2024/03/10 03:59:59", false},
        {"", "2024/03/10 12:00:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.now);
        hub->SetLoginDate(c.stored);
        hub->SetIsDailyView(true);
        // A marker that a drawn quest is expected never to equal, so any other value afterwards
        // shows that a draw took place.
        hub->SetHowDailyType(-7);
        w.clock().set(*LoginData::ParseTime(c.now));
        // The old pointer and list would end the waits in Open and RunToTheNextScene before the
        // new scene exists.
        logo = nullptr;
        next.clear();
        Open();
        EXPECT_EQ(hub->GetIsDailyView(), !c.newDay);
        EXPECT_EQ(hub->GetHowDailyType() != -7, c.newDay);
        // The login time moves forward even when no new day has begun: 03:59:59 replaces 23:00:00
        // of the evening before.
        EXPECT_EQ(hub->GetLoginDate(), c.now);
        EXPECT_EQ(prefs.get_string("LoginDate", ""), c.now) << "the check is saved";
        // The transition has to end before the next case, whose own request would otherwise be
        // refused.
        RunToTheNextScene();
    }
}

TEST(LoginDay, TheDayChangesAtFourInTheMorning) {
    using T = LoginData::LOGIN_TYPE;
    // Before four o'clock the answer is None, even on a new date. After it, a stored time from
    // before that hour gives Login and a later one Already_Login. A clock set back by days gives
    // None, while text that is no valid date, such as 30 February, counts as a first login.
    const struct {
        const char* stored;
        const char* now;
        T type;
    } cases[] = {
        {"2024/03/09 12:00:00", "2024/03/09 18:00:00", T::Already_Login},
        {"2024/03/09 12:00:00", "2024/03/10 03:59:59", T::None},
        {"2024/03/09 12:00:00", "2024/03/10 04:00:00", T::Login},
        {"2024/03/10 02:00:00", "2024/03/10 03:00:00", T::None},
        {"2024/03/10 02:00:00", "2024/03/10 05:00:00", T::Login},
        {"2024/12/31 23:59:59", "2025/01/01 04:00:00", T::Login},
        {"2024/03/09 12:00:00", "2024/03/01 12:00:00", T::None},
        {"", "2024/03/09 12:00:00", T::Login},
        {"yesterday", "2024/03/09 12:00:00", T::Login},
        {"2024/02/30 10:00:00", "2024/03/09 12:00:00", T::Login},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoginData::Evaluate(c.stored, *LoginData::ParseTime(c.now)), c.type) << c.stored << " -> " << c.now;
    }
    EXPECT_EQ(LoginData::FormatTime(*LoginData::ParseTime("2024/03/09 07:05:00")), "2024/03/09 07:05:00");
}

}  // namespace

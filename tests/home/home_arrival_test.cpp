// Home's arrival paths, read from the home state a stage leaves in the hub: the steps they take, and
// that every one of them ends idle with the screen unlocked. Also the notices, the daily prompt, the
// roulette chance, the refill window, the event-home switch and the back key.
#include <gtest/gtest.h>

#include "home/advent_obj_data.h"
#include "home/home_test_support.h"
#include "home/home_text.h"
#include "home/stage_select.h"
#include "runtime/ui/toggle.h"
#include "windows/back_key.h"
#include "windows/msg_window_items.h"
#include "windows/msg_window_roulette.h"

namespace {

using S = scr_01_00_HomeControl::eHOME_STEP;
using State = eHOME_STATE;
using R = AdsManager::eREWARD_RESULT;

class HomeArrival : public HomeWorld {
protected:
    // A second arrival on the login day: notices seen, the bonus taken.
    void SecondArrivalOfTheDay() {
        hub->SetLoginDate(LoginData::FormatTime(now));
        hub->SetNoticeTodayView(true);
        hub->SetIsGetDailyBonus(true);
        hub->Save();
    }
    // The distinct steps seen at the end of each frame until home is idle (or the time is up).
    std::vector<S> Trace(float seconds = 12.0f) {
        std::vector<S> trace;
        for (float t = 0.0f; t < seconds; t += kDt) {
            const S s = HomeStep();
            if (trace.empty() || trace.back() != s) trace.push_back(s);
            if (s == S::None) break;
            step();
        }
        return trace;
    }
    bool StageSelectOpen() const { return Window("StageSelect") != nullptr; }
    scr_01_00_StageSelectWindow* StageSelect() const {
        return dynamic_cast<scr_01_00_StageSelectWindow*>(Window("StageSelect"));
    }
    bool ButtonsEnabled() const {
        return home->m_RefillBtn->enabled() && home->m_StageBtn[0]->enabled() &&
               home->m_MenuControl->m_ShopButton->enabled();
    }
};

struct ArrivalCase {
    const char* name;
    int homeState;
    std::vector<S> trace;
    bool stageSelectOpen;
};

class ArrivalPaths : public HomeArrival, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalPaths, EachHomeStateRunsItsStepsAndEndsUnlocked) {
    const ArrivalCase& c = GetParam();
    SecondArrivalOfTheDay();
    hub->m_RoulatteChance = 0;
    if (c.homeState == ToInt(State::ReleaseNormalAnim)) {
        // The first clear of 1-1 opened 1-2.
        hub->SetStageClearCount(0, 0, 1);
        hub->SetStageOpen(0, 1, true);
        hub->SetLastPlaySubStage(1);
    }
    hub->SetHomeState(c.homeState);
    LoadHome();
    EXPECT_EQ(Trace(), c.trace);
    EXPECT_EQ(HomeStep(), S::None);
    EXPECT_TRUE(hub->GetIsEnableMenu());
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_EQ(StageSelectOpen(), c.stageSelectOpen);
    EXPECT_TRUE(TopKind().empty() || TopKind() == "StageSelect") << TopKind();
}

INSTANTIATE_TEST_SUITE_P(
    Home, ArrivalPaths,
    ::testing::Values(
        ArrivalCase{"Default",
                    ToInt(State::Default),
                    {S::HomeWait, S::Notice, S::DailyNotice, S::Daily, S::Login, S::End, S::None},
                    false},
        ArrivalCase{"DailyItemGet",
                    ToInt(State::DailyItemGet),
                    {S::HomeWait, S::Notice, S::DailyNotice, S::Daily, S::Login, S::End, S::None},
                    false},
        ArrivalCase{"FailedStage", ToInt(State::FailedStage), {S::HomeWait, S::StageFailed, S::End, S::None}, true},
        ArrivalCase{
            "Stage", ToInt(State::Stage), {S::HomeWait, S::StageClear, S::GetItemRoulatte, S::End, S::None}, true},
        ArrivalCase{"ReleaseNormalAnim",
                    ToInt(State::ReleaseNormalAnim),
                    {S::HomeWait, S::ReleaseAnim, S::ReleaseAnim_EndWait, S::GetItemRoulatte_WaitTime,
                     S::GetItemRoulatte, S::End, S::None},
                    true},
        ArrivalCase{"Refile", ToInt(State::Refile), {S::HomeWait, S::GetItemRoulatte, S::End, S::None}, false},
        // Nothing sets these; home reads them as an ordinary arrival instead of waiting for good.
        ArrivalCase{"BackGround",
                    ToInt(State::BackGround),
                    {S::HomeWait, S::Notice, S::DailyNotice, S::Daily, S::Login, S::End, S::None},
                    false},
        ArrivalCase{
            "Unknown", 42, {S::HomeWait, S::Notice, S::DailyNotice, S::Daily, S::Login, S::End, S::None}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The unlock arrival: 1-2 opens with the key, its predecessor keeps its clears, the home state goes
// back to Default, and the arrival goes on once.
TEST_F(HomeArrival, TheUnlockArrivalOpensTheSubstageAndGoesOnOnce) {
    SecondArrivalOfTheDay();
    hub->m_RoulatteChance = 0;
    hub->SetStageClearCount(0, 0, 4);
    hub->SetStageOpen(0, 1, false);
    hub->SetLastPlaySubStage(1);
    hub->SetHomeState(ToInt(State::ReleaseNormalAnim));
    LoadHome();
    ASSERT_TRUE(RunUntil([this] { return StageSelect() != nullptr; }));
    scr_10_00_StageLevelBtnControl* target = StageSelect()->LevelButton(1);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->m_IsStageOpen) << "drawn closed until its key has turned";
    EXPECT_FALSE(StageSelect()->GraphicRayEnabled()) << "the window takes no taps meanwhile";
    ASSERT_TRUE(RunUntil([this] { return HomeStep() == S::None; }));
    EXPECT_TRUE(hub->GetStageOpen(0, 1));
    EXPECT_EQ(hub->GetStageClearCount(0, 0), 4) << "a predecessor cleared before keeps its count";
    EXPECT_TRUE(hub->GetStageEasy(0, 0));
    EXPECT_EQ(hub->GetHomeState(), ToInt(State::Default));
    EXPECT_TRUE(target->m_IsStageOpen);
    EXPECT_TRUE(StageSelect()->GraphicRayEnabled());
    EXPECT_EQ(prefs.durable_int("Stage0_SubStage1_StageOpen"), 1);
}

// The roulette chance: never at 0 %, always at 100 % unless the Hard message is still to come; a
// watched video spins the roulette and its skill is added once; a failed video asks again.
TEST_F(HomeArrival, TheRouletteChanceAndItsPrize) {
    const struct {
        int chance;
        bool hardPopPending;
        std::vector<R> videos;
        bool chanceShown;
        int chanceWindows;
        bool prize;
    } cases[] = {
        {0, false, {}, false, 0, false},
        {100, true, {}, false, 0, false},
        {100, false, {R::SKIP}, true, 1, false},
        {100, false, {R::SHOW}, true, 1, true},
        {100, false, {R::FAIL, R::SHOW}, true, 2, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(run++);
        Restart();
        SecondArrivalOfTheDay();
        hub->m_RoulatteChance = c.chance;
        hub->SetHardPopEnable(c.hardPopPending);
        hub->SetHomeState(ToInt(State::Refile));
        rewards.assign(c.videos.begin(), c.videos.end());
        const int stock[] = {Stock(eSKILL_TYPE::Back), Stock(eSKILL_TYPE::Change), Stock(eSKILL_TYPE::Clean),
                             Stock(eSKILL_TYPE::LvUp)};
        LoadHome();
        int chanceWindows = 0;
        bool prize = false;
        for (int i = 0; i < 12 && HomeStep() != S::None; ++i) {
            RunArrival(15.0f);
            const std::string kind = TopKind();
            if (kind == "MsgCom") {
                ++chanceWindows;
                Answer(kind, rewards.empty() ? eCALLBACK_TYPE::Back : eCALLBACK_TYPE::Ok);
            } else if (kind == "Roulatte") {
                // It closes by itself once the wheel has stopped.
                EXPECT_TRUE(RunUntil([this] { return Window("Roulatte") == nullptr; }, 15.0f));
            } else if (kind == "ItemEtc") {
                prize = true;
                Answer(kind, eCALLBACK_TYPE::Ok);
            }
        }
        EXPECT_EQ(HomeStep(), S::None);
        EXPECT_EQ(chanceWindows > 0, c.chanceShown);
        EXPECT_EQ(chanceWindows, c.chanceWindows);
        EXPECT_EQ(prize, c.prize);
        int added = 0;
        for (int s = 1; s <= 4; ++s) {
            const int got = hub->GetSkillHave(s) - stock[s - 1];
            added += got;
            if (got) {
                EXPECT_EQ(s, hub->GetSkillType()) << "the skill the roulette drew";
            }
        }
        EXPECT_EQ(added, c.prize ? 1 : 0);
        if (c.chance > 0 && !c.hardPopPending) {
            EXPECT_TRUE(hub->GetStageSwipeNotLock()) << "swipes come back";
        }
    }
}

// The notices: the first whenever it is reached and not switched off, the second only in November
// 2021 (switched off for good once that month is over); a notice switched off by its box never comes
// back, and one never shown is never hidden for good.
TEST_F(HomeArrival, NoticesFollowTheirSwitchesAndTheirSeason) {
    const struct {
        const char* when;
        bool off1, off2;
        int noticeBits;
        bool tickFirst;
        std::vector<int> shown;
        bool off1After, off2After;
    } cases[] = {
        {"2024/05/10 12:00:00", false, false, 0, false, {0}, false, true},
        {"2024/05/10 12:00:00", false, false, 0, true, {0}, true, true},
        {"2021/11/20 12:00:00", false, false, 0, false, {0, 1}, false, false},
        {"2021/11/20 12:00:00", true, false, 1, false, {1}, true, false},
        {"2021/10/20 12:00:00", false, false, 0, false, {0}, false, false},
        // Only the second was switched off by its box: the first still comes.
        {"2024/05/10 12:00:00", false, true, 2, false, {0}, false, true},
        {"2024/05/10 12:00:00", true, true, 3, false, {}, true, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(run++);
        now = *LoginData::ParseTime(c.when);
        Restart();
        hub->SaveDataAllDelete();
        hub->SetNoticeNotView(0, c.off1);
        hub->SetNoticeNotView(1, c.off2);
        hub->m_UserSaveData.m_Notice = c.noticeBits;
        hub->Save();
        LoadHome();
        std::vector<int> shown;
        for (int i = 0; i < 6; ++i) {
            RunUntil([this] { return !TopKind().empty() || HomeStep() == S::Login_EndWait; });
            step(2);
            auto* notice = dynamic_cast<scr_10_00_MsgWindowInfoCtrl*>(Window("MsgNotice"));
            if (!notice) break;
            shown.push_back(notice->m_NoticeType);
            if (c.tickFirst && notice->m_NoticeType == 0) notice->m_ToggleBtn->set_is_on(true);
            Answer("MsgNotice", eCALLBACK_TYPE::Ok);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(hub->GetNoticeNotView(0), c.off1After);
        EXPECT_EQ(hub->GetNoticeNotView(1), c.off2After);
        EXPECT_TRUE(hub->GetNoticeTodayView());
        RunArrivalToTheEnd();
        EXPECT_EQ(HomeStep(), S::None);
        // Once a login day.
        LoadHome();
        RunUntil([this] { return !TopKind().empty() || HomeStep() == S::None; });
        EXPECT_EQ(Window("MsgNotice"), nullptr);
    }
}

// Once 1-4 has been cleared the daily button shows, with its badge until the daily has been played;
// the daily prompt comes once a day; the release message comes once.
TEST_F(HomeArrival, TheDailyButtonPromptAndReleaseMessage) {
    SecondArrivalOfTheDay();
    LoadHome();
    RunArrivalToTheEnd();
    EXPECT_FALSE(home->m_DailyBtn->object()->active_self()) << "hidden before 1-4 is cleared";

    hub->SetStageClearCount(0, 3, 1);
    hub->SetDailyOpen(true);
    hub->SetIsDailyView(false);
    LoadHome();
    ASSERT_NE(WaitWindow("MsgCom"), nullptr);
    EXPECT_EQ(HomeStep(), S::DailyNotice_EndWait);
    EXPECT_FALSE(hub->GetDailyOpen()) << "the release is told once";
    Answer("MsgCom", eCALLBACK_TYPE::Ok);
    auto* daily = dynamic_cast<scr_10_00_MsgWindowDailyMsg*>(WaitWindow("Daily"));
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->m_OkBtnText, "Play");
    EXPECT_EQ(daily->m_BackBtnText, "Later");
    EXPECT_TRUE(hub->GetIsDailyView());
    Answer("Daily", eCALLBACK_TYPE::Back);
    RunArrival();
    EXPECT_EQ(HomeStep(), S::None);
    EXPECT_TRUE(home->m_DailyBtn->object()->active_self());
    rt::Object* badge = home->m_DailyBtn->object()->parent()->find("new");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->active_self());
    // The button opens the prompt again; Play without its scene leaves the player on home.
    Click(home->m_DailyBtn.get());
    Answer("Daily", eCALLBACK_TYPE::Ok);
    RunArrival();
    EXPECT_EQ(HomeStep(), S::None);
    EXPECT_TRUE(hub->GetIsEnableMenu());
    // The next arrival on the day: no prompt.
    hub->SetIsDailyPlay(true);
    LoadHome();
    RunArrival();
    EXPECT_EQ(Window("Daily"), nullptr);
    EXPECT_FALSE(home->m_DailyBtn->object()->parent()->find("new")->active_self()) << "played today";
}

// The refill window on the normal and the event home, with and without a run in progress.
TEST_F(HomeArrival, TheRefillWindowContinuesOrStartsAgain) {
    const struct {
        bool event;
        bool playing;
        eCALLBACK_TYPE answer;
        const char* ok;
        const char* back;
        bool started;
        bool runKept;
    } cases[] = {
        {false, false, eCALLBACK_TYPE::Ok, "Play", "", true, false},
        {false, true, eCALLBACK_TYPE::Ok, "From continuation", "From the beginning", true, true},
        {false, true, eCALLBACK_TYPE::Back, "From continuation", "From the beginning", true, false},
        {false, true, eCALLBACK_TYPE::Cancel, "From continuation", "From the beginning", false, true},
        {true, true, eCALLBACK_TYPE::Back, "From continuation", "From the beginning", true, false},
        {true, false, eCALLBACK_TYPE::Ok, "Play", "", true, false},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(run++);
        Restart();
        Stub(eSCENE_TYPE::StageEX);
        Stub(eSCENE_TYPE::StageEX_Xmas);
        opened.clear();
        SecondArrivalOfTheDay();
        hub->SetAdventHome(c.event ? 1 : 0);
        if (c.event) {
            hub->SetAdventStagePlay(1, c.playing);
        } else {
            hub->SetRefPlayFlag(c.playing);
        }
        hub->SetRefHighScore(12345);
        LoadHome();
        RunArrivalToTheEnd();
        Click(home->m_RefillBtn.get());
        auto* window =
            dynamic_cast<scr_10_00_MsgWindowRefileControl*>(WaitWindow(c.event ? "OkawariEvent" : "Okawari"));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->m_OkBtnText, c.ok);
        EXPECT_EQ(window->m_BackBtnText, c.back);
        EXPECT_EQ(window->m_ScoreNum, c.event ? "" : "12345");
        EXPECT_EQ(window->m_OkawariIndex, c.event ? 1 : 0);
        window->ReqClose(c.answer);
        RunUntil([&] { return !opened.empty(); }, 3.0f);
        EXPECT_EQ(!opened.empty(), c.started);
        if (c.started) {
            EXPECT_EQ(opened[0], c.event ? eSCENE_TYPE::StageEX_Xmas : eSCENE_TYPE::StageEX);
        }
        EXPECT_EQ(c.event ? hub->GetAdventStagePlay(1) : hub->GetRefPlayFlag(), c.runKept && c.playing);
    }
}

// The switch to the event home and back: its music, its objects, the winter message the first time
// only; taps during the wipe do nothing, and the screen is unlocked when the wipe has gone.
TEST_F(HomeArrival, TheEventHomeSwitchKeepsTheScreenLockedThroughTheWipe) {
    SecondArrivalOfTheDay();
    hub->SetAdventType(1, 0, ToInt(eADVENT_STATE::Get_End));
    hub->SetAdventType(1, 1, ToInt(eADVENT_STATE::Get_End));
    LoadHome();
    RunArrivalToTheEnd();
    rt::Object* room = w->find("HomeCanvas/Room");
    ASSERT_NE(room, nullptr);
    auto* decoration = home->m_AdvInstantiate.get();
    ASSERT_NE(decoration, nullptr);
    EXPECT_TRUE(room->active_self());

    Click(home->m_AdventEventBtn.get());
    EXPECT_FALSE(hub->GetIsEnableMenu()) << "locked for the switch";
    for (int i = 0; i < 10; ++i) {
        home->m_AdventEventBtn->click();  // taps during the wipe
        home->m_RefillBtn->click();
        step(3);
    }
    ASSERT_TRUE(RunUntil([this] { return Window("MsgCom") != nullptr; }, 5.0f)) << "the winter message";
    EXPECT_EQ(hub->GetAdventHome(), 1);
    EXPECT_FALSE(room->active_self());
    int stamps = 0;
    for (const auto& e : decoration->m_AdventObj) {
        if (e.activeList[0]->active_self()) ++stamps;
    }
    EXPECT_EQ(stamps, 2) << "the opened entries";
    ASSERT_NE(decoration->m_StampCountText.get(), nullptr);
    EXPECT_EQ(decoration->m_StampCountText->text(), "Stamps 2/25");
    EXPECT_EQ(Window("Okawari"), nullptr);
    EXPECT_EQ(Window("OkawariEvent"), nullptr);
    Answer("MsgCom", eCALLBACK_TYPE::Ok);
    EXPECT_TRUE(RunUntil([this] { return hub->GetIsEnableMenu(); }));
    EXPECT_TRUE(hub->GetAdventMsgType(1, 0));
    EXPECT_EQ(home->m_RefillBtnImage->image(), "home/refill_icon_winter");

    // Back to the normal home: no message this time.
    Click(home->m_AdventEventBtn.get());
    EXPECT_TRUE(RunUntil([this] { return hub->GetIsEnableMenu(); }, 5.0f));
    EXPECT_EQ(hub->GetAdventHome(), 0);
    EXPECT_TRUE(room->active_self());
    EXPECT_EQ(Window("MsgCom"), nullptr);
    EXPECT_EQ(prefs.durable_int("HomeAdvType"), 0);
}

// The back key on the bare home screen asks whether to quit; No stays, Yes quits; it closes a window
// first when one is open.
TEST_F(HomeArrival, TheBackKeyAsksBeforeQuitting) {
    SecondArrivalOfTheDay();
    LoadHome();
    RunArrivalToTheEnd();
    BackKeyControl::Instance()->Press();
    step(2);
    auto* ask = dynamic_cast<scr_10_00_MsgWindowControl*>(WaitWindow("MsgCom"));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->m_MainMsg, HomeText::Get(HomeText::kQuitQuestion));
    EXPECT_EQ(ask->m_MainMsg, "Do you want to quit the game?");
    BackKeyControl::Instance()->Press();  // the key closes the question
    step(3);
    EXPECT_EQ(Window("MsgCom"), nullptr);
    EXPECT_FALSE(w->device().quit_requested());
    BackKeyControl::Instance()->Press();
    Answer("MsgCom", eCALLBACK_TYPE::Ok);
    EXPECT_TRUE(w->device().quit_requested());
}

}  // namespace

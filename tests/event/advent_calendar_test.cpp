// The advent calendar: the earning rule, the panel's next target and earned effect, the target
// score message with its never-show toggle, and the total and entries across a restart.
#include "event/advent_calendar.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/game_data_control.h"
#include "home/home_test_support.h"
#include "runtime/anim/animator.h"
#include "windows/msg_window_items.h"

namespace {

constexpr int kXmas = ToInt(eADVENT_TYPE::Xmas21);
constexpr int kGetEnd = ToInt(eADVENT_STATE::Get_End);

int Earn(int advNum, int total) {
    AdventCalendar::RefSetAdvNum(total, advNum);
    return advNum;
}

TEST(AdventEarningRule, OpensEachEntryExactlyAtItsTarget) {
    for (int n = 0; n < AdventCalendar::kEntries; ++n) {
        const int target = AdventCalendar::kAdventEventItem[static_cast<std::size_t>(n)];
        EXPECT_EQ(Earn(n, target - 1), n) << "entry " << n + 1 << " one point short";
        EXPECT_EQ(Earn(n, target), n + 1) << "entry " << n + 1 << " at its target";
    }
}

TEST(AdventEarningRule, OneGainCanOpenSeveralEntries) {
    struct Case {
        int advNum, total, expected;
    } cases[] = {
        {0, 0, 0},        {0, 299, 0},       {0, 300, 1},      {2, 1500, 4},  // 850 -> 1 500: Item3, Item4
        {0, 10000, 9},    {11, 53000, 14},   {24, 999999, 24}, {24, 1000000, 25},
        {0, 9999999, 25}, {25, 9999999, 25}, {-3, 600, 2},  // a count below 0 counts from the first
        {5, 300, 5},  // a total below the count opens nothing and takes nothing back
    };
    for (const Case& c : cases)
        EXPECT_EQ(Earn(c.advNum, c.total), c.expected) << c.advNum << " open, total " << c.total;
}

// The calendar panel in a world of its own, with the hub.
class AdventPanel : public HomeWorld {
protected:
    AdventPanel() {
        rt::Object* canvas = w->create("Canvas");
        canvas->add<rt::Canvas>();
        canvas->add<rt::UiRect>(rt::Vec2{828, 1792});
        calendar = BuildAdventCalendar(canvas, {0, 0}, 640.0f);
        calendar->m_AnimEndEvent = [this](int n) { ends.push_back(n); };
        step();
    }
    AdventCalendar* calendar = nullptr;
    std::vector<int> ends;
};

TEST_F(AdventPanel, NextTargetThenComplete) {
    calendar->SetCmnNumText(0);
    EXPECT_EQ(calendar->NextTargetShown(), 300);
    calendar->SetCmnNumText(24);
    EXPECT_EQ(calendar->NextTargetShown(), 1000000);
    EXPECT_TRUE(calendar->m_NumCtrl->object()->active_self());
    EXPECT_FALSE(calendar->m_CompleteObj->active_self());

    calendar->SetCmnNumText(25);
    EXPECT_FALSE(calendar->m_NumCtrl->object()->active_self());
    EXPECT_FALSE(calendar->m_NextText->object()->active_self());
    EXPECT_TRUE(calendar->m_CompleteObj->active_self());
    EXPECT_EQ(calendar->m_CompleteText->text(), "COMPLETE!");
}

TEST_F(AdventPanel, StampsFollowTheStoredEntries) {
    hub->SetAdventType(kXmas, 0, kGetEnd);
    hub->SetAdventType(kXmas, 1, kGetEnd);
    hub->SetAdventType(kXmas, 3, kGetEnd);  // a gap: the count stops before it, the stamp still shows
    calendar->ActiveAdventObj(AdventCalendar::kEntries - 1);
    std::vector<bool> shown;
    for (const auto& stamp : calendar->m_AdventObj)
        shown.push_back(stamp->active_self());
    std::vector<bool> expected(AdventCalendar::kEntries, false);
    expected[0] = expected[1] = expected[3] = true;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(AdventCalendar::CountAdvItem(kXmas), 2);
}

TEST_F(AdventPanel, AnInterruptedEffectReportsItsEndAtOnceAndTheNewOneAtItsEnd) {
    calendar->ActiveGetItem(3);
    step(5);
    calendar->ActiveGetItem(4);
    EXPECT_EQ(ends, std::vector<int>{4});
    EXPECT_TRUE(calendar->m_IsGetAnim);
    RunUntil([this] { return !calendar->m_IsGetAnim; }, AdventCalendar::kEffectSeconds + 1.0f);
    EXPECT_EQ(ends, (std::vector<int>{4, 5}));
    EXPECT_FALSE(calendar->m_GetItemObj->active_self());
}

TEST_F(AdventPanel, TheNextTargetMovesOnWhenTheEffectCannotPlay) {
    // The animation is gone: the effect still ends, after the fallback time.
    w->destroy(calendar->m_GetItemAnim.get());
    step();
    calendar->ActiveGetItem(0);
    RunUntil([this] { return !ends.empty(); }, AdventCalendar::kEffectFallbackSeconds + 1.0f);
    EXPECT_EQ(ends, std::vector<int>{1});

    // The effect object is gone: the end comes at once.
    calendar->m_GetItemObj->destroy();
    step();
    calendar->ActiveGetItem(1);
    EXPECT_EQ(ends, (std::vector<int>{1, 2}));
}

// The target score message: shown at every winter stage start until closed with the toggle on.
class AdventMessage : public HomeWorld {
protected:
    // Opens the message and closes it with the toggle as given; false when no message opened.
    bool ShowAndClose(bool toggleOn) {
        bool opened = AdventCalendar::ShowTargetScoreMsg(*w, kXmas, [this] { ++closed; });
        if (!opened) return false;
        auto* win = dynamic_cast<scr_10_00_MsgWindowInfoCtrl*>(WaitWindow("Msg_Eve"));
        EXPECT_NE(win, nullptr);
        if (!win) return false;
        EXPECT_NE(win->m_ToggleBtn.get(), nullptr);
        if (auto* t = win->m_ToggleBtn.get()) t->set_is_on(toggleOn);
        win->ReqClose(eCALLBACK_TYPE::Ok);
        step(2);
        return true;
    }
    int closed = 0;
};

TEST_F(AdventMessage, NeverShowToggleSwitchesItOffForGood) {
    EXPECT_TRUE(ShowAndClose(false));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(hub->GetAdventMsgType(kXmas, ToInt(eADVENT_MSG::Target_Score)));

    EXPECT_TRUE(ShowAndClose(true));
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(hub->GetAdventMsgType(kXmas, ToInt(eADVENT_MSG::Target_Score)));

    Restart();  // the choice was saved
    EXPECT_FALSE(ShowAndClose(false));
    EXPECT_EQ(closed, 2) << "nothing opened, so nothing closed";
    // No event: no message.
    EXPECT_FALSE(AdventCalendar::ShowTargetScoreMsg(*w, ToInt(eADVENT_TYPE::None), nullptr));
}

// A gain that crosses two targets, saved with the move as the winter stage saves it, then the process
// is killed: the total and both entries are there, and the next gain earns nothing twice.
TEST_F(HomeWorld, AdventTotalAndEntriesSurviveAKill) {
    hub->SetAdventTotalScore(kXmas, 850);
    int advNum = 0;
    AdventCalendar::RefSetAdvNum(850, advNum);
    AdventCalendar::StoreAdvItems(kXmas, 0, advNum);
    hub->AdventSave(kXmas);
    ASSERT_EQ(advNum, 2);

    hub->SetAdventTotalScore(kXmas, 1500);  // one merge: 850 -> 1 500
    const int before = advNum;
    AdventCalendar::RefSetAdvNum(1500, advNum);
    EXPECT_EQ(AdventCalendar::StoreAdvItems(kXmas, before, advNum), (std::vector<int>{2, 3}));
    hub->AdventSave(kXmas);  // the move's one save

    Restart();
    EXPECT_EQ(hub->GetAdventTotalScore(kXmas), 1500);
    int opened = AdventCalendar::CountAdvItem(kXmas);
    EXPECT_EQ(opened, 4);
    const int start = opened;
    AdventCalendar::RefSetAdvNum(hub->GetAdventTotalScore(kXmas) + 4, opened);  // the next small gain
    EXPECT_EQ(opened, start) << "an entry was earned a second time";
}

TEST_F(HomeWorld, StoredAdventValuesAreBroughtIntoRangeWhenLoaded) {
    prefs.set_int("AdventData1_AdventTotalScore", 123456789);
    prefs.set_int("AdventData1_AdventScore", -40);
    prefs.set_int("AdventData1_AdventTypeSaveData0_AdventType", 7);
    prefs.set_int("AdventData1_SquareData0_ObjType", 99);
    prefs.save();
    Restart();
    EXPECT_EQ(hub->GetAdventTotalScore(kXmas), 9999999);
    EXPECT_EQ(hub->GetAdventScore(kXmas), 0);
    EXPECT_EQ(hub->GetAdventType(kXmas, 0), ToInt(eADVENT_STATE::None));
    EXPECT_EQ(hub->GetAdventObjType(kXmas, 0), ToInt(ePANEL_LEVEL::NONE));
}

}  // namespace

// The event stages in a world of their own: the board laid out by the test, swipes through the
// input, windows answered as their buttons would. The paw's timings and queue, the settlement's
// grades and icon at their thresholds, the continued run, the winter total and calendar count.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/utils_control.h"
#include "data/game_data_control.h"
#include "event/event_scenes.h"
#include "event/ex_base_control.h"
#include "home/home_test_support.h"
#include "shell/scene_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"

namespace {

using S = scr_02_10_ExBaseControl::eSTATE_LIST;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kLeft = 225.0f;
constexpr int kXmas = 1;

class EventStage : public ::testing::Test {
protected:
    ~EventStage() override { w.reset(); }

    // Opens the refill or the winter stage; `seed` writes the save before the stage starts.
    void Open(bool winter, const std::function<void(scr_GameDataControl&)>& seed = {}) {
        w = std::make_unique<rt::World>();
        w->set_prefs(&prefs);
        TextManager::SetLanguageOverride("en");
        RegisterMsgWindowTemplates(*w);
        root = EnsureSystemManagers(*w);
        root->StartAnswered();
        hub = scr_GameDataControl::Instance();
        hub->StartUpDataSet();
        hub->Load();
        UtilsControl::SetSeed(7);
        // The winter notice has been switched off, unless a test asks for it.
        if (noticeSeen) hub->SetAdventMsgType(kXmas, 1);
        if (seed) seed(*hub);
        const eSCENE_TYPE type = winter ? eSCENE_TYPE::StageEX_Xmas : eSCENE_TYPE::StageEX;
        w->scenes().add(SceneNameOf(type),
                        [this, winter](rt::World& world) { control = BuildEventScene(world, winter); });
        w->scenes().add(SceneNameOf(eSCENE_TYPE::Home), [](rt::World& world) { world.create("Home"); });
        w->scenes().load(SceneNameOf(type));
        Frames(3);
        ASSERT_NE(control.get(), nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            w->input().begin_frame();
            w->step(kDt);
        }
    }
    S State() const { return control.get() ? control->m_StateEx : S::nMax; }
    scr_02_10_ExPnlManager* Board() const { return control->ExBoard(); }
    scr_02_10_ExAdvControl* Adv() const { return dynamic_cast<scr_02_10_ExAdvControl*>(control.get()); }
    // Replaces the board by `cells` (cell, level), the cat on the first.
    void Layout(const std::vector<std::pair<int, int>>& cells) {
        scr_02_10_ExPnlManager* board = Board();
        board->DeleteAllPanels();
        for (const auto& [cell, level] : cells)
            board->MakeObj(static_cast<ePANEL_LEVEL>(level), cell, cell == cells.front().first);
        board->m_Model.m_MaxObjType = static_cast<ePANEL_LEVEL>(cells.front().second);
        Frames(1);
    }
    void Swipe(float deg) { w->input().queue_swipe({414, 896}, deg, 200.0f); }
    std::vector<int> Cells() const {
        std::vector<int> out;
        for (const auto& cell : Board()->m_PnlCtrls)
            out.push_back(ToInt(cell->GetObjType()));
        return out;
    }
    int Count() const {
        int n = 0;
        for (int l : Cells())
            n += l != 0;
        return n;
    }
    // Runs frames until `done` holds, at most `seconds`; the time it took.
    template <class F>
    float RunUntil(F done, float seconds = 10.0f) {
        float t = 0.0f;
        while (t < seconds && !done()) {
            Frames(1);
            t += kDt;
        }
        return t;
    }
    scr_10_00_MsgWindowBaseControl* Window(const std::string& kind) const {
        for (rt::Object* r : w->roots()) {
            if (r->destroying()) continue;
            if (auto* win = r->get<scr_10_00_MsgWindowBaseControl>(); win && win->m_Kind == kind && !win->IsClosed())
                return win;
        }
        return nullptr;
    }
    void Answer(const std::string& kind, eCALLBACK_TYPE result) {
        RunUntil([&] { return Window(kind) && Window(kind)->started(); }, 2.0f);
        scr_10_00_MsgWindowBaseControl* win = Window(kind);
        ASSERT_NE(win, nullptr) << "no " << kind << " window";
        win->ReqClose(result);
        Frames(2);
    }
    // Ends the run from the menu: "End", then "Yes".
    void EndFromMenu() {
        control->SkillCallBack(eSKILL_TYPE::None);
        Answer("FieldMenu", eCALLBACK_TYPE::FieldReset);
        Answer("MsgCom", eCALLBACK_TYPE::Ok);
        Frames(2);
    }

    bool noticeSeen = true;
    DurablePrefs prefs;
    std::unique_ptr<rt::World> w;
    scr_00_00_SystemBaseControl* root = nullptr;
    scr_GameDataControl* hub = nullptr;
    rt::Handle<scr_02_10_ExBaseControl> control;
};

// Two RANK10 merge into a RANK11 worth 2048: the move gets its one new panel when it has ended,
// the snapshot holds the score and no level above RANK10, the paw takes the panel 0.67 s after it
// reaches for it and play resumes at 1.83 s.
TEST_F(EventStage, ThePawTakesARank11AwayOnItsTimings) {
    Open(false);
    ASSERT_EQ(State(), S::MOVE);
    Layout({{4, 10}, {0, 10}});
    Swipe(kLeft);
    RunUntil([&] { return !Board()->m_MakeRankMaxPnl.empty(); }, 2.0f);
    ASSERT_EQ(Board()->m_MakeRankMaxPnl, std::vector<int>{0});
    EXPECT_EQ(Cells()[0], 11);
    EXPECT_EQ(control->DisplayScore(), 2048);
    const float gone = RunUntil([&] { return Cells()[0] != 11; }, 3.0f);
    EXPECT_NEAR(gone, 0.6667f, 0.05f);
    EXPECT_EQ(State(), S::CATHAND);
    EXPECT_EQ(Count(), 1) << "the RANK11 is gone, the move's one new panel stays";
    const float resumed = RunUntil([&] { return State() == S::MOVE; }, 3.0f);
    EXPECT_NEAR(gone + resumed, 1.8333f, 0.05f);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Board()->m_HandCnt, 1) << "the next cat reaches next time";
    EXPECT_EQ(hub->GetRefScore(), 2048);
    EXPECT_EQ(prefs.durable_int("RefScore"), 2048);
    for (int sq = 0; sq < kSquareCount; ++sq)
        EXPECT_LE(hub->GetRefObjType(sq), 10) << "square " << sq;
    Frames(60);
    EXPECT_GE(Board()->m_WhiteCatQueCount, 1) << "the white cat has reacted";
}

// Two RANK11 in one move: two new panels; both are taken in turn, the last made first, by two
// cats one after the other. A RANK11 made while a paw is out waits for its own paw: the paw out
// takes the panel it was sent for.
TEST_F(EventStage, TwoRank11AreTakenInTurnEachByItsOwnPaw) {
    Open(false);
    Layout({{4, 10}, {0, 10}, {5, 10}, {1, 10}});
    Swipe(kLeft);
    RunUntil([&] { return Board()->m_MakeRankMaxPnl.size() == 2; }, 2.0f);
    const std::vector<int> queued = Board()->m_MakeRankMaxPnl;
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(control->DisplayScore(), 4096);
    Frames(2);
    EXPECT_EQ(Board()->m_HandCell, queued.back()) << "the last made goes first";
    EXPECT_EQ(Count(), 4) << "two RANK11 and two new panels";
    // A third RANK11 appears while the first paw is out.
    RunUntil([&] { return Board()->m_HandTime > 0.3f; }, 1.0f);
    const std::vector<int> before = Cells();
    const int third = static_cast<int>(std::find(before.rbegin(), before.rend(), 0).base() - before.begin()) - 1;
    ASSERT_GE(third, 0);
    Board()->MakeObject(Board()->m_PnlCtrls[static_cast<std::size_t>(third)].get(), ePANEL_LEVEL::RANK11, true, false,
                        false, true);
    ASSERT_EQ(Board()->m_MakeRankMaxPnl.size(), 3u);
    EXPECT_EQ(Board()->m_HandCell, queued.back());
    RunUntil([&] { return Cells()[queued.back()] != 11; }, 1.0f);
    EXPECT_EQ(Cells()[third], 11) << "the newer panel waits for its own paw";
    EXPECT_EQ(Cells()[queued.front()], 11);
    const float all = RunUntil([&] { return State() == S::MOVE; }, 8.0f);
    EXPECT_NEAR(all, (1.8333f - 0.6667f) + 2 * 1.8333f, 0.1f) << "three paws, one after another";
    EXPECT_EQ(Cells()[third], 0);
    EXPECT_EQ(Cells()[queued.front()], 0);
    EXPECT_EQ(Board()->m_HandCnt, 3);
}

// The refill settlement at the grade thresholds: the result grade, the home icon (never lower
// than stored), the best score, the coin bonus and the ended run.
TEST_F(EventStage, SettlementGradesAndIconAtTheThresholds) {
    struct Case {
        int score;
        int storedIcon;
        int grade;
        int icon;
    };
    const Case cases[] = {{19999, 0, 0, 1}, {20000, 1, 1, 2}, {99999, 0, 1, 2}, {100000, 2, 2, 3}, {20000, 3, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Open(false, [&](scr_GameDataControl& h) {
            h.SetRefileIconType(c.storedIcon);
            h.SetRefHighScore(50000);
        });
        Layout({{5, 5}, {0, 3}, {4, 3}});
        control->ExUI()->SetSaveDataScore(c.score);
        Board()->SetScore(c.score);
        const int coins = hub->GetCoinPoint();
        EndFromMenu();
        EXPECT_EQ(control->m_ResultGrade, c.grade);
        EXPECT_EQ(hub->GetRefileIconType(), c.icon);
        EXPECT_EQ(prefs.durable_int("RefileIconType"), c.icon);
        EXPECT_EQ(hub->GetRefHighScore(), std::max(c.score, 50000));
        EXPECT_EQ(hub->GetCoinPoint() - coins, (c.score + 8 + 8 + 32) / 10);
        EXPECT_FALSE(hub->GetRefPlayFlag());
        EXPECT_EQ(prefs.durable_int("RefPlayFlag", 1), 0);
        // The result count runs and waits for a tap; the tap goes home with an interstitial.
        EXPECT_TRUE(RunUntil([&] { return State() == S::TOUCH_WAIT; }, 20.0f) < 20.0f);
    }
}

// A menu bar window opened while the result is counted holds the stage; closing it leads to the
// tap all the same.
TEST_F(EventStage, AWindowOverTheCountStillLeadsToTheTap) {
    Open(false);
    EndFromMenu();
    control->CallOption();
    RunUntil([&] { return Board()->m_ResState == scr_02_00_PnlManager::eRESULT_STATE::End; }, 20.0f);
    Frames(300);
    EXPECT_EQ(State(), S::OPTION);
    control->EndOption();
    EXPECT_EQ(State(), S::TOUCH_WAIT);
}

// A continued run: the stored levels without the cat, levels above RANK10 and damaged values read
// as empty, the stored run score shown; then the way home from the menu keeps the run.
TEST_F(EventStage, AContinuedRunStartsFromItsSnapshot) {
    Open(false, [](scr_GameDataControl& h) {
        h.SetRefPlayFlag(true);
        h.SetRefScore(5000);
        const int levels[kSquareCount] = {3, 0, 11, 0, 5, 14, 0, 0, 1, 0, 0, 0, 10, 0, 0, 2};
        for (int sq = 0; sq < kSquareCount; ++sq)
            h.SetRefObjType(sq, levels[sq]);
        h.RefileStageSave();
    });
    EXPECT_EQ(Cells(), (std::vector<int>{3, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 2}));
    for (int sq = 0; sq < kSquareCount; ++sq)
        EXPECT_FALSE(Board()->m_Model.IsCat(sq)) << "the cat is not restored, square " << sq;
    EXPECT_EQ(control->DisplayScore(), 5000);
    EXPECT_EQ(Board()->GetScore(), 5000);
    control->SkillCallBack(eSKILL_TYPE::None);
    Answer("FieldMenu", eCALLBACK_TYPE::FieldBack);
    Answer("MsgCom", eCALLBACK_TYPE::Ok);
    EXPECT_EQ(State(), S::END);
    EXPECT_TRUE(hub->GetRefPlayFlag());
    EXPECT_EQ(prefs.durable_int("RefScore"), 5000);
}

// The menu: "No" on either question reopens the menu; closing it returns to play; an answer the
// menu does not list also returns to play.
TEST_F(EventStage, EveryMenuAnswerEndsInPlayOrAChoice) {
    Open(false);
    control->SkillCallBack(eSKILL_TYPE::None);
    EXPECT_EQ(State(), S::SKILL);
    Answer("FieldMenu", eCALLBACK_TYPE::FieldReset);
    Answer("MsgCom", eCALLBACK_TYPE::Back);
    ASSERT_NE(Window("FieldMenu"), nullptr) << "No: the menu again";
    Answer("FieldMenu", eCALLBACK_TYPE::Cancel);
    EXPECT_EQ(State(), S::MOVE);
    control->SkillCallBack(eSKILL_TYPE::None);
    Answer("FieldMenu", eCALLBACK_TYPE::Ok);
    EXPECT_EQ(State(), S::MOVE) << "an unlisted answer returns to play";
}

// The winter stage: the display shows the event total, every point goes to the run and the
// total, a gain across several calendar targets opens each of them once the move has ended.
TEST_F(EventStage, WinterPointsGoToTheTotalAndOpenCalendarEntries) {
    Open(true, [](scr_GameDataControl& h) {
        h.SetAdventTotalScore(kXmas, 850);
        h.SetAdventType(kXmas, 0, 2);
        h.SetAdventType(kXmas, 1, 2);
        h.SetAdventType(kXmas, 3, 2);  // after a gap: not counted
    });
    ASSERT_EQ(State(), S::MOVE);
    EXPECT_EQ(Adv()->m_AdvItemNo, 2) << "counted up to the first entry not earned";
    EXPECT_EQ(control->DisplayScore(), 850);
    Layout({{4, 9}, {0, 9}});  // 512 + ... the merge scores 1024: 850 -> 1874
    Swipe(kLeft);
    RunUntil([&] { return State() == S::MOVE && Count() > 2; }, 3.0f);
    RunUntil([&] { return State() == S::MOVE; }, 3.0f);
    EXPECT_EQ(control->DisplayScore(), 1874);
    EXPECT_EQ(Adv()->m_Score, 1024);
    EXPECT_EQ(Adv()->m_AdvItemNo, 4) << "900 and 1 500 crossed in one gain";
    EXPECT_EQ(hub->GetAdventType(kXmas, 2), 2);
    EXPECT_EQ(hub->GetAdventType(kXmas, 3), 2);
    EXPECT_EQ(prefs.durable_int("AdventData1_AdventTotalScore"), 1874);
    EXPECT_EQ(prefs.durable_int("AdventData1_AdventTypeSaveData2_AdventType"), 2);
    EXPECT_EQ(hub->GetAdventScore(kXmas), 1024);
    auto* ui = dynamic_cast<scr_02_10_ExAdvUIControl*>(control->ExUI());
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->m_ShownAdvNum, 4);
}

// The winter result grade turns at 466 000 of the event total; the total stays, the run ends.
TEST_F(EventStage, WinterSettlementKeepsTheTotal) {
    for (const auto& [total, grade] : {std::pair{465999, 0}, std::pair{466000, 1}}) {
        SCOPED_TRACE(total);
        Open(true, [total = total](scr_GameDataControl& h) { h.SetAdventTotalScore(kXmas, total); });
        EndFromMenu();
        EXPECT_EQ(control->m_ResultGrade, grade);
        EXPECT_EQ(hub->GetAdventTotalScore(kXmas), total);
        EXPECT_FALSE(hub->GetAdventStagePlay(kXmas));
        EXPECT_EQ(prefs.durable_int("AdventData1_AdventTotalScore"), total);
    }
}

// The notice opens at every start until its toggle is switched on when closing it; a scene
// without its event plays at once.
TEST_F(EventStage, WinterNoticeAndASceneWithoutItsEvent) {
    noticeSeen = false;
    for (bool toggle : {false, true}) {
        Open(true);
        EXPECT_EQ(State(), S::WAIT);
        RunUntil([&] { return Window("Msg_Eve") && Window("Msg_Eve")->started(); }, 2.0f);
        auto* info = dynamic_cast<scr_10_00_MsgWindowInfoCtrl*>(Window("Msg_Eve"));
        ASSERT_NE(info, nullptr);
        if (toggle) info->m_ToggleBtn->set_is_on(true);
        Answer("Msg_Eve", eCALLBACK_TYPE::Ok);
        EXPECT_EQ(State(), S::MOVE);
        EXPECT_EQ(hub->GetAdventMsgType(kXmas, 1), toggle);
    }
    Open(true);
    EXPECT_EQ(State(), S::MOVE) << "switched off: no notice";

    w.reset();
    w = std::make_unique<rt::World>();
    w->set_prefs(&prefs);
    RegisterMsgWindowTemplates(*w);
    EnsureSystemManagers(*w)->StartAnswered();
    hub = scr_GameDataControl::Instance();
    hub->StartUpDataSet();
    hub->Load();
    w->scenes().add("ev", [this](rt::World& world) {
        control = BuildEventScene(world, true);
        dynamic_cast<scr_02_10_ExAdvControl*>(control.get())->m_AdventType = 0;
    });
    w->scenes().load("ev");
    Frames(4);
    EXPECT_EQ(State(), S::MOVE) << "an event type the game does not know plays without its notice";
}

}  // namespace

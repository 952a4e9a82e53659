// The skill tutorials of stage 1's first substages, played through in a stage world: the board
// after every step, the swipes that count, the gift, the guided use and what is stored at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/stage_launch.h"
#include "base/utils_control.h"
#include "board/ornament_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "runtime/prefs.h"
#include "runtime/time.h"
#include "runtime/ui/button.h"
#include "runtime/world.h"
#include "stage/field_base_control.h"
#include "stage/field_skill_tuto.h"
#include "stage/field_ui_control.h"
#include "stage/stage_scenes.h"
#include "windows/back_key.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_templates.h"

namespace {

using eSTATE_LIST = scr_02_00_FieldBaseControl::eSTATE_LIST;

// The names are board directions. Cells are numbered down the columns, four to a column, so a
// panel going right gains 4 (9 to 13) and one going up loses 1 per square (15 to 13 loses 2). The
// angles lie a quarter turn apart.
constexpr float kRight = 45.0f;
constexpr float kUp = 135.0f;
constexpr float kLeft = 225.0f;
constexpr float kDown = 315.0f;

struct Square {
    int cell;
    int level;
};

// Squares left out stay 0, so comparing against this list also proves every other cell empty. A
// cell given twice keeps the later level, and the index is not checked, so it must be below
// kSquareCount.
std::vector<int> Board16(const std::vector<Square>& squares) {
    std::vector<int> out(kSquareCount, 0);
    for (const Square& sq : squares)
        out[static_cast<std::size_t>(sq.cell)] = sq.level;
    return out;
}

class SkillTuto : public testing::Test {
protected:
    // Starts the world on the fixture's store, so a second Open in one test sees what the first
    // play saved. `substage` counts from 1 as the launch takes it, while TutoOf counts from 0.
    void Open(int substage, int stock = 0) {
        world = std::make_unique<rt::World>();
        world->set_prefs(&store);
        // Seeded before the launch: the tests expect the panels that appear after a move on exact
        // cells, such as the 1 on cell 9 in the Back tutorial.
        UtilsControl::SetSeed(7);
        RegisterMsgWindowTemplates(*world);
        app::LaunchStage(*world, 1, substage, 1, SaveDataControl::eSTORE_STATE::Ready, true);
        Frames(2);
        const int skill =
            ToInt(scr_02_11_FieldSkillTutoControl::SkillOf(scr_02_11_FieldSkillTutoControl::TutoOf(0, substage - 1)));
        // The amount passed is a difference, wanted stock minus held stock. With `stock` 2 the
        // tutorial's gift of 5 then makes 7.
        Hub().SetSkillHave(skill, stock - Hub().GetSkillHave(skill));
    }
    void Frame() {
        world->input().begin_frame();
        world->step(rt::kFrameSeconds);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // The 30 frames give a move time to play out, so a caller can check right after it that a
    // swipe that doesn't count left step and board alone.
    void Swipe(float deg) {
        world->input().queue_swipe({414, 896}, deg, 200.0f);
        Frames(30);
    }
    // Frames until the tutorial reaches `step` (3 s at most).
    void UntilStep(const std::string& step) {
        for (int i = 0; i < 180 && Step() != step; ++i)
            Frame();
        // A failed ASSERT here leaves only this helper. The test itself runs on, so its later
        // checks may fail as a consequence.
        ASSERT_EQ(Step(), step);
    }
    // Searched afresh on each call, since the tutorial can be absent, as in a resumed play.
    // Dispatcher instances are passed over, and null means no tutorial is running.
    scr_02_11_FieldSkillTutoControl* Tuto() const {
        for (rt::Object* root : world->roots()) {
            std::vector<scr_02_11_FieldSkillTutoControl*> found;
            root->get_all_in_children<scr_02_11_FieldSkillTutoControl>(found);
            for (auto* t : found) {
                if (!t->m_IsDispatcher) return t;
            }
        }
        return nullptr;
    }
    std::string Step() const { return Tuto() ? Tuto()->StepName() : "-"; }
    scr_02_00_FieldBaseControl* Control() const { return FindStageControl(*world); }
    scr_02_00_PnlManager* Board() const { return Control()->Board(); }
    scr_GameDataControl& Hub() const { return *scr_GameDataControl::Instance(); }
    scr_10_00_MsgWindowBaseControl* Top() const { return TopMsgWindow(*world); }
    std::string TopKind() const { return Top() ? Top()->m_Kind : "-"; }
    // The two frames after closing let the flow move on, so the next step or window can be checked
    // at once.
    void Answer(eCALLBACK_TYPE type) {
        ASSERT_NE(Top(), nullptr);
        Top()->ReqClose(type);
        Frames(2);
    }
    void PressSkill(eSKILL_TYPE type) {
        Control()->UI()->m_SkillBtnPrfs[static_cast<std::size_t>(ToInt(type))]->GetSkillBtn()->click();
        Frames(2);
    }
    // Calls the cell's handler directly, past any mask lying over it on screen. A tap on a locked
    // cell therefore tests that the handler itself refuses it.
    void TapCell(int cell) {
        Board()->m_PnlCtrls[static_cast<std::size_t>(cell)]->PanelClickCallBack();
        Frame();
    }
    std::vector<int> Cells() const { return Board()->m_Model.Levels(); }
    int CatCell() const {
        const auto& cells = Board()->m_PnlCtrls;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const scr_02_00_OrnamentControl* orn = cells[i]->Orn();
            if (orn && orn->GetActiveCatObj()) return static_cast<int>(i);
        }
        return -1;
    }
    // Reads one stored generation of the current play in cell order, so it compares directly with
    // Cells() and Board16().
    std::vector<int> Snapshot(ePREV_STATE prev) const {
        const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
        std::vector<int> out;
        for (int i = 0; i < kSquareCount; ++i)
            out.push_back(Hub().GetObjectType(play.s, play.u, play.d, ToInt(prev), i));
        return out;
    }
    // False both for a hidden arrow and for one that doesn't exist, so only a true result proves
    // the name right.
    bool Arrow(const char* name) const {
        for (rt::Object* root : world->roots()) {
            if (root->name() != "SkillTutoArrows") continue;
            const rt::Object* a = root->find(name);
            return a && a->active_self();
        }
        return false;
    }
    // Gives up quietly after 180 frames, unlike UntilStep. The checks that follow have to show
    // that play really came back.
    void UntilMove() {
        for (int i = 0; i < 180 && Control()->m_State != eSTATE_LIST::MOVE; ++i)
            Frame();
    }

    // Declared before `world` so that it is destroyed after it: the world keeps a pointer to this
    // store.
    rt::MemoryPrefs store;
    std::unique_ptr<rt::World> world;
};

TEST_F(SkillTuto, ChangeSwapsCellsNineAndThirteenAndOnlyTheyTakeTaps) {
    Open(1, 2);
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::NONE);
    EXPECT_EQ(Cells(), Board16({{8, 1}, {9, 2}, {12, 2}, {13, 1}}));
    EXPECT_EQ(CatCell(), 12);
    UntilStep("PopUp");
    EXPECT_EQ(TopKind(), "ItemTuto");
    EXPECT_EQ(Hub().GetSkillHave(ToInt(eSKILL_TYPE::Change)), 7) << "2 and the gift of 5";
    Answer(eCALLBACK_TYPE::Ok);
    EXPECT_EQ(Step(), "PopUp_End");
    EXPECT_TRUE(Arrow("Skill"));

    PressSkill(eSKILL_TYPE::Change);
    EXPECT_EQ(TopKind(), "ItemEtc");
    EXPECT_FALSE(Arrow("Skill"));
    EXPECT_TRUE(Arrow("SkillPupOk"));
    Answer(eCALLBACK_TYPE::Ok);
    EXPECT_EQ(Step(), "Skill_EndWait");
    EXPECT_EQ(TopKind(), "UseItem");
    EXPECT_TRUE(Arrow("Touch9"));
    EXPECT_TRUE(Arrow("Touch13"));
    // Locked cells take no tap on screen; their lock is on.
    for (int cell : {8, 12})
        EXPECT_TRUE(Board()->m_PnlCtrls[static_cast<std::size_t>(cell)]->m_TutoDummyMask->active_self());
    TapCell(9);
    EXPECT_FALSE(Arrow("Touch9"));
    EXPECT_FALSE(Arrow("SkillUseOk"));
    TapCell(13);
    EXPECT_TRUE(Arrow("SkillUseOk"));
    TapCell(9);  // a touched cell is locked now: it stays picked
    EXPECT_EQ(Board()->SelectedCells(), (std::vector<int>{9, 13}));
    Answer(eCALLBACK_TYPE::Ok);
    UntilMove();

    EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
    EXPECT_EQ(Step(), "End");
    EXPECT_EQ(Cells(), Board16({{8, 1}, {9, 1}, {12, 2}, {13, 2}}));
    EXPECT_EQ(CatCell(), 12);
    EXPECT_EQ(Hub().GetSkillHave(ToInt(eSKILL_TYPE::Change)), 6);
    EXPECT_TRUE(Hub().GetSkillTutoClear(0, 0));
    EXPECT_EQ(store.get_int("IsSkillTutoClearNo_0", 0), 1);
    EXPECT_EQ(store.get_int("ChangeHaveNum", 0), 6) << "the gift is stored with the done flag";
    for (const auto& cell : Board()->m_PnlCtrls)
        EXPECT_FALSE(cell->m_TutoDummyMask->active_self()) << "every cell takes taps again";
    EXPECT_FALSE(Control()->m_SkillEndCallBack) << "the tutorial is out of later skills";
    EXPECT_FALSE(Control()->m_IsSkillTuto);
}

// The right swipe takes the 3 on cell 9 to 13, while the 3 on cell 8 is held by the cat's 4 on 12.
// A new 1 lands on 9, and Back must undo all of it.
TEST_F(SkillTuto, BackWaitsForASwipeToTheRightAndBringsTheStartLayoutBack) {
    Open(2);
    const std::vector<int> start = Board16({{8, 3}, {9, 3}, {12, 4}});
    EXPECT_EQ(Cells(), start);
    UntilStep("Swaip_RUWait");
    EXPECT_TRUE(Arrow("SwipeRight"));
    // Only a swipe to the right counts.
    for (float deg : {kLeft, kDown, kUp}) {
        Swipe(deg);
        EXPECT_EQ(Step(), "Swaip_RUWait") << deg;
        EXPECT_EQ(Cells(), start);
    }
    Swipe(kRight);
    UntilStep("PopUp");
    EXPECT_EQ(Cells(), Board16({{8, 3}, {9, 1}, {12, 4}, {13, 3}}));
    // The forced move writes no snapshot of its own: the older generation is the start layout.
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), start);
    Answer(eCALLBACK_TYPE::Ok);
    PressSkill(eSKILL_TYPE::Back);
    Answer(eCALLBACK_TYPE::Ok);
    UntilMove();
    EXPECT_EQ(Cells(), start);
    EXPECT_EQ(CatCell(), 12);
    EXPECT_EQ(Step(), "End");
    EXPECT_EQ(store.get_int("IsSkillTutoClearNo_3", 0), 1);
    // The stock began at 0: the gift of 5 less the one just used.
    EXPECT_EQ(Hub().GetSkillHave(ToInt(eSKILL_TYPE::Back)), 4);
}

TEST_F(SkillTuto, CleanLeavesOnlyTheHigherPanels) {
    Open(3);
    UntilStep("PopUp");
    Answer(eCALLBACK_TYPE::Ok);
    PressSkill(eSKILL_TYPE::Clean);
    Answer(eCALLBACK_TYPE::Ok);
    UntilMove();
    EXPECT_EQ(Cells(), Board16({{1, 3}, {9, 3}, {12, 4}}));
    EXPECT_EQ(CatCell(), 12);
    EXPECT_EQ(store.get_int("IsSkillTutoClearNo_1", 0), 1);
}

TEST_F(SkillTuto, LvUpAfterTwoForcedSwipesRaisesCellThirteen) {
    Open(4);
    UntilStep("Swaip_RUWait");
    Swipe(kRight);
    UntilStep("Swaip_LUWait");
    EXPECT_EQ(Cells(), Board16({{0, 1}, {12, 6}, {13, 4}, {15, 4}}));
    EXPECT_TRUE(Arrow("SwipeUp"));
    Swipe(kRight);
    EXPECT_EQ(Step(), "Swaip_LUWait") << "a swipe to the right does not count now";
    // Up, the 4 on cell 15 slides to 13 and merges with the 4 there into a 5. Cells 0 and 12
    // already lie at the top of their columns, and a new 1 appears on 5.
    Swipe(kUp);
    UntilStep("PopUp");
    EXPECT_EQ(Cells(), Board16({{0, 1}, {5, 1}, {12, 6}, {13, 5}}));
    Answer(eCALLBACK_TYPE::Ok);
    PressSkill(eSKILL_TYPE::LvUp);
    Answer(eCALLBACK_TYPE::Ok);
    EXPECT_TRUE(Arrow("Touch13"));
    TapCell(12);  // locked: nothing
    EXPECT_TRUE(Board()->SelectedCells().empty());
    TapCell(13);
    EXPECT_TRUE(Arrow("SkillUseOk"));
    Answer(eCALLBACK_TYPE::Ok);
    UntilMove();
    // The 5 on cell 13 becomes a 6 beside the cat's 6 and both stay: raising a level does not
    // merge neighbours by itself.
    EXPECT_EQ(Cells(), Board16({{0, 1}, {5, 1}, {12, 6}, {13, 6}}));
    EXPECT_EQ(CatCell(), 12);
    EXPECT_EQ(store.get_int("IsSkillTutoClearNo_2", 0), 1);
}

// After the tutorial a skill is an ordinary one: play does not come back before its board work
// has ended, and the done flag is not stored again.
TEST_F(SkillTuto, ALaterSkillWaitsForItsBoardWork) {
    Open(3);
    UntilStep("PopUp");
    Answer(eCALLBACK_TYPE::Ok);
    PressSkill(eSKILL_TYPE::Clean);
    Answer(eCALLBACK_TYPE::Ok);
    UntilMove();
    Hub().SetSkillHave(ToInt(eSKILL_TYPE::Change), 1);
    // Goes straight to the control's callback instead of through the button, then through the same
    // windows as in the tutorial.
    Control()->SkillCallBack(eSKILL_TYPE::Change);
    Frames(2);
    Answer(eCALLBACK_TYPE::Ok);
    TapCell(1);
    TapCell(12);
    Answer(eCALLBACK_TYPE::Ok);
    // Depends on Answer running just two frames, too few for the swap to finish. A longer wait
    // there would let play return before this check.
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::SKILL) << "the panels are still being swapped";
    UntilMove();
    EXPECT_EQ(Cells(), Board16({{1, 4}, {9, 3}, {12, 3}}));
}

// A play already in progress resumes without the tutorial.
TEST_F(SkillTuto, APlayInProgressResumesWithoutTheTutorial) {
    Open(1);
    UntilStep("PopUp");
    // Ends the first world before Open builds the next, as assigning over it would keep both alive
    // for a moment. The store stays, and with it the play in progress.
    world.reset();
    Open(1);
    Frames(3);
    EXPECT_EQ(Tuto(), nullptr);
    // A first play stands at NONE at this point while the tutorial holds it; a resumed one takes
    // moves straight away.
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
    EXPECT_EQ(Cells(), Board16({{8, 1}, {9, 2}, {12, 2}, {13, 1}}));
    EXPECT_FALSE(Hub().GetSkillTutoClear(0, 0)) << "not done: a fresh play teaches it again";
}

}  // namespace

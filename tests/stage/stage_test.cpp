#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/stage_launch.h"
#include "base/utils_control.h"
#include "board/flick_control.h"
#include "board/ornament_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "runtime/prefs.h"
#include "runtime/time.h"
#include "runtime/ui/button.h"
#include "runtime/world.h"
#include "shell/system_base_control.h"
#include "shell/system_boot.h"
#include "stage/field_base_control.h"
#include "stage/stage_scenes.h"
#include "windows/back_key.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_templates.h"

namespace {

using eSTATE_LIST = scr_02_00_FieldBaseControl::eSTATE_LIST;

// Swipe angles (degrees, screen y up) that move the board toward each wall.
constexpr float kRight = 45.0f;
constexpr float kUp = 135.0f;
constexpr float kLeft = 225.0f;
constexpr float kDown = 315.0f;

struct Square {
    int cell;
    int level;
};

// A stage opened through the command-line path on a store that outlives the world, so that a
// second world on the same store is a restarted game.
class Stage : public testing::Test {
protected:
    void TearDown() override { Close(); }

    void Open(int stage = 1, int substage = 1, int difficulty = 1) {
        Close();
        world = std::make_unique<rt::World>();
        world->set_prefs(&store);
        UtilsControl::SetSeed(7);
        app::LaunchStage(*world, stage, substage, difficulty);
        Frames(3);
        ASSERT_NE(Control(), nullptr);
        ASSERT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
    }
    void Close() { world.reset(); }

    void Frame() {
        world->input().begin_frame();
        world->step(rt::kFrameSeconds);
        states.push_back(Control() ? Control()->m_State : eSTATE_LIST::nMax);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // A swipe, then frames until the stage waits for the next one (or gives up after 3 s).
    void Swipe(float deg) {
        states.clear();
        world->input().queue_swipe({414, 896}, deg, 200.0f);
        Frames(8);
        for (int i = 0; i < 90 && Control()->m_State != eSTATE_LIST::MOVE; ++i)
            Frame();
    }

    scr_02_00_FieldBaseControl* Control() const { return world ? FindStageControl(*world) : nullptr; }
    scr_02_00_PnlManager* Board() const { return Control()->Board(); }
    scr_GameDataControl& Hub() const { return *scr_GameDataControl::Instance(); }

    // Replaces the board by a layout and saves it as the latest snapshot, as if the play had
    // reached it.
    void Layout(const std::vector<Square>& squares, int catCell) {
        scr_02_00_PnlManager* board = Board();
        board->DeleteAllPanels();
        int highest = 0;
        for (const Square& sq : squares) {
            board->MakeObj(static_cast<ePANEL_LEVEL>(sq.level), sq.cell, sq.cell == catCell);
            highest = std::max(highest, sq.level);
        }
        board->m_Model.m_MaxObjType = static_cast<ePANEL_LEVEL>(highest);
        board->SavePnlData(false);
        board->SavePnlData(false);
        Frame();
    }

    std::vector<int> Cells() const {
        std::vector<int> out;
        for (const auto& cell : Board()->m_PnlCtrls)
            out.push_back(ToInt(cell->GetObjType()));
        return out;
    }
    int CatCell() const {
        const auto& cells = Board()->m_PnlCtrls;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const scr_02_00_OrnamentControl* orn = cells[i]->Orn();
            if (orn && orn->GetActiveCatObj()) return static_cast<int>(i);
        }
        return -1;
    }
    std::vector<int> Snapshot(ePREV_STATE prev) const {
        const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
        std::vector<int> out;
        for (int i = 0; i < kSquareCount; ++i)
            out.push_back(Hub().GetObjectType(play.s, play.u, play.d, ToInt(prev), i));
        return out;
    }
    int SnapshotScore() const {
        const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
        return Hub().GetScore(play.s, play.u, play.d, ToInt(ePREV_STATE::Prev0));
    }
    static int Panels(const std::vector<int>& cells) {
        int n = 0;
        for (int level : cells)
            n += level > 0;
        return n;
    }
    // Consecutive repeats folded: the path the stage took through its states.
    std::vector<std::string> Path() const {
        std::vector<std::string> out;
        for (eSTATE_LIST s : states) {
            if (out.empty() || out.back() != ToString(s)) out.emplace_back(ToString(s));
        }
        return out;
    }

    rt::MemoryPrefs store;
    std::unique_ptr<rt::World> world;
    std::vector<eSTATE_LIST> states;
};

TEST_F(Stage, FreshPlayStartsWithTwoPanelsAndTheCatOnBothSnapshots) {
    Open();
    const std::vector<int> cells = Cells();
    EXPECT_EQ(Panels(cells), 2);
    EXPECT_GE(CatCell(), 0);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), cells);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), cells);
    const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
    EXPECT_TRUE(Hub().GetIsPlayData(play.s, play.u, play.d));
    for (int type = 1; type <= 4; ++type)
        EXPECT_EQ(Hub().GetSkillCTCount(play.s, play.u, play.d, type), 4);
    EXPECT_TRUE(FlickControl::Instance()->m_IsField);
}

TEST_F(Stage, MoveThatChangesTheBoardRunsTheCycleAddsAPanelAndSaves) {
    Open();
    // Two RANK1 in the top row merge against the Left wall into cell 0.
    Layout({{0, 1}, {4, 1}, {15, 2}}, 15);
    const std::vector<int> before = Cells();
    Swipe(kLeft);
    EXPECT_EQ(Path(), (std::vector<std::string>{"MOVE", "MOVE_WAIT", "RESETTING", "MOVE"}));
    const std::vector<int> after = Cells();
    EXPECT_EQ(after[0], 2);
    EXPECT_EQ(after[4], 0);
    EXPECT_EQ(after[3], 2) << "the RANK2 slid from cell 15 to the Left wall";
    EXPECT_EQ(Panels(after), 3) << "two merged into one, one added";
    EXPECT_EQ(Control()->GetScore(), 4);
    // The snapshot follows every move: now the live board, one move back the layout.
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), after);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), before);
    EXPECT_EQ(SnapshotScore(), 4);
    const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
    for (int type = 1; type <= 4; ++type)
        EXPECT_EQ(Hub().GetSkillCTCount(play.s, play.u, play.d, type), 3);

    // Right: both RANK2 sit in different rows and the lone RANK1 has no partner, so nothing merges
    // and the total value grows by the added RANK1 alone.
    const int valueBefore = [&] {
        int v = 0;
        for (int l : Cells())
            v += l ? 1 << l : 0;
        return v;
    }();
    Swipe(kRight);
    int valueAfter = 0;
    for (int l : Cells())
        valueAfter += l ? 1 << l : 0;
    EXPECT_EQ(valueAfter, valueBefore + 2);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), Cells());
}

// Each move counts the cooldowns down by one, and one that has run out stays at 0, also in the save.
TEST_F(Stage, CooldownsStopAtZero) {
    Open();
    for (int type = 1; type <= 4; ++type)
        Control()->SetCTSkill(static_cast<eSKILL_TYPE>(type), 1);
    Layout({{0, 1}, {4, 1}, {15, 2}}, 15);
    for (float deg : {kLeft, kRight, kUp}) {
        const std::vector<int> before = Cells();
        Swipe(deg);
        ASSERT_NE(Cells(), before) << "every move here changes the board";
        const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
        for (int type = 1; type <= 4; ++type)
            EXPECT_EQ(Hub().GetSkillCTCount(play.s, play.u, play.d, type), 0) << "skill " << type;
        for (const char* key : {"ChangeCT", "CleanCT", "LvUpCT", "BackCT"})
            EXPECT_EQ(store.get_int(std::string("Stage0_SubStage0_Difficult1_") + key, -99), 0) << key;
    }
}

TEST_F(Stage, SwipeAnglesMoveTowardTheWallFacingThem) {
    // One panel in cell 5 (column 1, row 1) and where each swipe sends it.
    const struct {
        float deg;
        int cell;
    } cases[] = {
        {89.0f, 13},  {0.0f, 13},  {kRight, 13}, {91.0f, 4},  {179.0f, 4}, {kUp, 4},   {180.0f, 1},
        {-135.0f, 1}, {-91.0f, 1}, {kLeft, 1},   {-89.0f, 7}, {-1.0f, 7},  {kDown, 7},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deg);
        Layout({{5, 3}}, 5);
        Swipe(c.deg);
        EXPECT_EQ(Cells()[static_cast<std::size_t>(c.cell)], 3);
        EXPECT_EQ(CatCell(), c.cell);
    }
}

TEST_F(Stage, MoveThatChangesNothingAddsNothing) {
    Open();
    // Column 0 is packed against the Left wall and nothing can merge.
    Layout({{0, 2}, {1, 1}}, 0);
    const std::vector<int> before = Cells();
    const int saves = store.save_count();
    Swipe(kLeft);
    EXPECT_EQ(Path(), (std::vector<std::string>{"MOVE"}));
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(store.save_count(), saves) << "no snapshot for a move that did not happen";
    EXPECT_EQ(CatCell(), 0);
}

TEST_F(Stage, StuckBoardEndsInTheGiveUpState) {
    Open();
    // A full checkerboard admits no move in any direction.
    std::vector<Square> board;
    for (int i = 0; i < kSquareCount; ++i)
        board.push_back({i, (i / 4 + i % 4) % 2 ? 1 : 2});
    Layout(board, 12);
    Swipe(kUp);
    Frames(2);
    EXPECT_EQ(Path(), (std::vector<std::string>{"MOVE", "END_FAILED", "END_FAILED_WAIT"}));
    EXPECT_FALSE(Hub().GetIsEnableMenu());
}

TEST_F(Stage, MergeIntoTheTargetLevelClearsTheStage) {
    Open();  // 1-1: the target is RANK5
    Layout({{0, 4}, {4, 4}}, 0);
    Swipe(kLeft);
    Frames(40);
    EXPECT_EQ(Path().front(), "MOVE");
    EXPECT_EQ(Path()[1], "CLEAR_ZOOMWAIT");
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::END);
    EXPECT_EQ(Cells()[0], 5);
    EXPECT_EQ(Panels(Cells()), 1) << "no panel is added after the clearing move";
}

TEST_F(Stage, ResumeRestoresBoardCatAndScore) {
    Open();
    Layout({{0, 1}, {4, 1}, {8, 2}, {12, 2}}, 12);
    Swipe(kLeft);  // 1+1 -> 2 in cell 0, 2+2 -> 3 in cell 8: +4 +8
    ASSERT_EQ(Control()->GetScore(), 12);
    const std::vector<int> cells = Cells();
    const int cat = CatCell();
    ASSERT_GE(cat, 0);

    // The process ends at any moment; the next run of the same play picks it up.
    Open();
    EXPECT_EQ(Cells(), cells);
    EXPECT_EQ(CatCell(), cat);
    EXPECT_EQ(Control()->GetScore(), 12);
    EXPECT_EQ(Board()->GetScore(), 12);
    const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
    EXPECT_EQ(Hub().GetSkillCTCount(play.s, play.u, play.d, 1), 3) << "cooldowns stay as saved";

    // A move without a merge right after resuming still stores the score.
    for (float deg : {kUp, kDown, kRight, kLeft}) {
        const std::vector<int> now = Cells();
        Swipe(deg);
        if (Cells() != now) break;
    }
    EXPECT_EQ(Control()->GetScore(), SnapshotScore());
    EXPECT_GE(SnapshotScore(), 12);
}

TEST_F(Stage, HoldingStillShowsThroughThePanelsAndLiftingMovesNothing) {
    Open();
    Layout({{0, 1}, {4, 1}, {15, 2}}, 15);
    const std::vector<int> before = Cells();
    auto alpha = [&](int cell) {
        const scr_02_00_OrnamentControl* orn = Board()->m_PnlCtrls[static_cast<std::size_t>(cell)]->Orn();
        return std::vector<float>{
            orn->m_PnlSpriteRender->material.get_color("_Color").a,
            orn->m_PnlBaseSpriteRender->material.get_color("_Color").a,
            orn->m_CatSpriteRender ? orn->m_CatSpriteRender->material.get_color("_Color").a : -1.0f};
    };
    world->input().begin_frame();
    world->input().mouse_button(true, {414, 896});
    world->step(rt::kFrameSeconds);
    Frames(10);
    EXPECT_FLOAT_EQ(alpha(15)[0], 1.0f) << "not yet half a second";
    Frames(8);
    for (int cell : {0, 4, 15}) {
        SCOPED_TRACE(cell);
        const std::vector<float> a = alpha(cell);
        EXPECT_FLOAT_EQ(a[0], 0.3f) << "panel face";
        EXPECT_FLOAT_EQ(a[1], 1.0f) << "panel base stays opaque";
        EXPECT_FLOAT_EQ(a[2], 0.3f) << "cat";
    }
    // Lift far from where the finger went down: the panels come back and the board stays put.
    world->input().begin_frame();
    world->input().mouse_move({214, 696});
    world->step(rt::kFrameSeconds);
    world->input().begin_frame();
    world->input().mouse_button(false, {214, 696});
    world->step(rt::kFrameSeconds);
    Frames(10);
    EXPECT_FLOAT_EQ(alpha(15)[0], 1.0f);
    EXPECT_FLOAT_EQ(alpha(15)[2], 1.0f);
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
}

TEST_F(Stage, TwoQuickKeysMakeTwoMovesAndTheFirstStartsAtOnce) {
    Open();
    world->input().map_key_to_swipe(rt::Key::Left, kLeft);
    world->input().map_key_to_swipe(rt::Key::Up, kUp);
    auto press = [&](rt::Key key) {
        world->input().begin_frame();
        world->input().key_down(key);
        world->step(rt::kFrameSeconds);
    };
    // Left takes the RANK3 from cell 15 to cell 3; Up then lifts it in column 0, wherever the
    // panel added after the first move lands.
    Layout({{15, 3}}, 15);
    press(rt::Key::Left);
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE_WAIT) << "the move starts in the frame of the key";
    EXPECT_EQ(Cells()[3], 3);
    press(rt::Key::Up);  // the panels still travel
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE_WAIT);
    Frames(60);
    const std::vector<int> cells = Cells();
    EXPECT_TRUE(cells[0] == 3 || cells[1] == 3) << "the second key moved the RANK3 up";
    EXPECT_EQ(Panels(cells), 3) << "each move added a panel";
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), cells);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1)[3], 3) << "one move back: after the first key";
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
}

TEST_F(Stage, TheBackKeyOpensTheMenuWhoseQuestionsComeBackToIt) {
    Open();
    RegisterMsgWindowTemplates(*world);
    auto escape = [&] {
        world->input().begin_frame();
        world->input().key_down(rt::Key::Escape);
        world->step(rt::kFrameSeconds);
        Frames(2);
    };
    auto top = [&] {
        const scr_10_00_MsgWindowBaseControl* w = TopMsgWindow(*world);
        return w ? w->m_Kind : std::string("-");
    };
    auto press = [&](const char* button) {
        rt::Object* o = TopMsgWindow(*world)->object()->find_deep(button);
        ASSERT_NE(o, nullptr) << button;
        o->get<rt::Button>()->click();
        Frames(2);
    };
    // While the panels travel the menu button is off, and so is the back key.
    Layout({{0, 1}, {4, 1}}, 0);
    world->input().queue_swipe({414, 896}, kLeft, 200.0f);
    for (int i = 0; i < 8 && Control()->m_State != eSTATE_LIST::MOVE_WAIT; ++i)
        Frame();
    ASSERT_EQ(Control()->m_State, eSTATE_LIST::MOVE_WAIT);
    escape();
    EXPECT_EQ(top(), "-");
    Frames(30);
    ASSERT_EQ(Control()->m_State, eSTATE_LIST::MOVE);

    escape();
    EXPECT_EQ(top(), "FieldMenu");
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::SKILL);
    escape();
    EXPECT_EQ(top(), "-");
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE) << "closing the menu returns to play";

    // Each choice asks first; the back key on the question comes back to the menu.
    for (const char* choice : {"HomeBackBtn", "ResetBtn"}) {
        SCOPED_TRACE(choice);
        escape();
        press(choice);
        EXPECT_EQ(top(), "MsgCom");
        EXPECT_EQ(Control()->m_State, eSTATE_LIST::SKILL);
        escape();
        EXPECT_EQ(top(), "FieldMenu");
        escape();
        EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
    }

    // Redo, confirmed: the play is thrown away and the substage starts afresh.
    ASSERT_GT(Control()->GetScore(), 0);
    escape();
    press("ResetBtn");
    press("OkBtn");
    Frames(3);
    ASSERT_NE(Control(), nullptr);
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
    EXPECT_EQ(Panels(Cells()), 2) << "a fresh start";
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), Cells());
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), Cells()) << "nothing to go back to";
    EXPECT_EQ(Control()->GetScore(), 0);

    // Home, confirmed: the stage asks the system root for home (arriving in its ordinary state) and
    // the play stays for the next visit.
    EnsureSystemManagers(*world)->StartAnswered();
    Frames(2);
    escape();
    press("HomeBackBtn");
    press("OkBtn");
    EXPECT_EQ(Control()->m_State, eSTATE_LIST::END);
    EXPECT_EQ(scr_00_00_SystemBaseControl::Instance()->m_ReqScene, eSCENE_TYPE::Home);
    EXPECT_EQ(Hub().GetHomeState(), ToInt(eHOME_STATE::Default));
    const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
    EXPECT_TRUE(Hub().GetIsPlayData(play.s, play.u, play.d));
}

TEST_F(Stage, NewPanelsAndTheLandingCatAreDrawnInTheirFirstPose) {
    Open();
    // Two RANK2 merge against the Left wall into a new highest RANK3, and the cat jumps over to it
    // from cell 15; then a panel is added. Both are made in the middle of a frame.
    Layout({{0, 2}, {4, 2}, {15, 1}}, 15);
    auto panels = [&] {
        std::vector<scr_02_00_OrnamentControl*> out;
        for (rt::Object* o : Board()->m_PnlFieldObj->children()) {
            if (auto* orn = o->get<scr_02_00_OrnamentControl>(); orn && !o->destroying()) out.push_back(orn);
        }
        return out;
    };
    std::vector<rt::Handle<scr_02_00_OrnamentControl>> seen;
    for (auto* orn : panels())
        seen.emplace_back(orn);
    world->input().queue_swipe({414, 896}, kLeft, 200.0f);
    std::vector<std::string> firstPoses;
    bool catLanded = false;
    for (int f = 0; f < 60; ++f) {
        Frame();
        // Every panel that came this frame, as the frame draws it.
        for (scr_02_00_OrnamentControl* orn : panels()) {
            if (std::any_of(seen.begin(), seen.end(), [orn](const auto& h) { return h.get() == orn; })) continue;
            seen.emplace_back(orn);
            const rt::AnimatorStateInfo base = orn->m_PnlBaseAnim->current_state(0);
            firstPoses.push_back(base.short_name);
            EXPECT_FALSE(base.is_name("ani_pnl_ST")) << "a new panel is drawn at rest";
            EXPECT_LT(orn->m_PnlAnim->object()->local_scale().x, 0.9f) << base.short_name;
            EXPECT_LT(orn->m_PnlBaseAnim->object()->local_scale().x, 0.9f) << base.short_name;
            if (!orn->GetActiveCatObj()) continue;
            catLanded = true;
            const rt::AnimatorStateInfo cat = orn->m_CatAnim->current_state(0);
            EXPECT_TRUE(cat.is_name("ani_cat_IN_L") || cat.is_name("ani_cat_IN_R")) << cat.short_name;
            // Still in the air and not yet seen, never seated on the panel.
            const rt::Object* hop = orn->m_CatAnim->object()->find("Hop");
            ASSERT_NE(hop, nullptr);
            EXPECT_GT(hop->local_position().y, 0.3f);
            EXPECT_LT(orn->m_CatSpriteRender->color.a, 0.1f);
        }
    }
    EXPECT_EQ(firstPoses, (std::vector<std::string>{"ani_pnl_marge", "ani_pnl_IN"}));
    EXPECT_TRUE(catLanded);
}

TEST_F(Stage, EachStageSceneLoadsItsOwnStage) {
    Open(3, 2, 2);
    EXPECT_EQ(world->scenes().current(), "scn_02_03_stage");
    EXPECT_EQ(Control()->m_StageID, eSTAGE_ID::Stage3);
    EXPECT_EQ(Hub().GetLastPlaySubStage(), 1);
    EXPECT_EQ(Hub().GetLastStageDif(2), 2);
    EXPECT_TRUE(Hub().GetStageOpen(2, 1)) << "the command line opens a locked substage";
    EXPECT_TRUE(Hub().GetStageHard(2, 1));
    // On Hard the added panels are RANK1 or RANK2; the board still starts with two panels.
    EXPECT_EQ(Panels(Cells()), 2);
}

}  // namespace

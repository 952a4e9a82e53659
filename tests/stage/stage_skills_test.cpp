// The four skills in a running stage: a seeded board, the confirmation and the selection answered
// as a player would, and then the board, the cat, the score, the stock, the cooldown, the boost
// uses and both snapshot generations.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "stage/field_ui_control.h"
#include "stage/stage_scenes.h"
#include "windows/back_key.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_templates.h"

namespace {

using eSTATE_LIST = scr_02_00_FieldBaseControl::eSTATE_LIST;
// Swipe angle in degrees. The four directions used in these tests lie on the diagonals: 45, 135,
// 225 and 315.
constexpr float kLeft = 225.0f;

// One occupied cell of a sparse board description. Cells that are not listed are empty, which the
// level lists show as 0.
struct Square {
    int cell;
    int level;
};

// Runs a real stage frame by frame in its own world. A test calls Open, usually Layout to replace
// the seeded board, then presses a skill and answers its windows through Answer and TapCell.
// Results are read both from the live board and from the snapshots in the data hub, so a change
// that was shown but not saved fails too. Control, Board and Top look their object up on each call
// and keep no pointer across worlds.
class StageSkills : public testing::Test {
protected:
    // Stage 2-1 has no skill tutorial; every skill is stocked with 5.
    void Open(int difficulty = 1) {
        world = std::make_unique<rt::World>();
        world->set_prefs(&store);
        // Seeded before the launch, so the opening board and what comes after it are the same on
        // each run.
        UtilsControl::SetSeed(7);
        RegisterMsgWindowTemplates(*world);
        app::LaunchStage(*world, 2, 1, difficulty);
        Frames(3);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_NE(Control(), nullptr);
        ASSERT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
        // SetSkillHave adds its second argument to the stock, so the difference is passed: a stock
        // of 4 gets 1 more and becomes 5.
        for (int type = 1; type <= 4; ++type)
            Hub().SetSkillHave(type, 5 - Hub().GetSkillHave(type));
    }
    void Frame() {
        world->input().begin_frame();
        world->step(rt::kFrameSeconds);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Frames until play is back (3 s at most).
    void UntilMove() {
        // Returns at once when the state is already MOVE and does not fail when time runs out, so
        // callers check the state or the board afterwards.
        for (int i = 0; i < 180 && Control()->m_State != eSTATE_LIST::MOVE; ++i)
            Frame();
    }
    // The swipe is only queued here. The eight frames let the stage take it and leave MOVE;
    // without them UntilMove would see the old MOVE and return at once.
    void Swipe(float deg) {
        world->input().queue_swipe({414, 896}, deg, 200.0f);
        Frames(8);
        UntilMove();
    }
    // A board reached in play: the layout is the latest snapshot in both generations and every
    // cooldown has run out.
    void Layout(const std::vector<Square>& squares, int catCell) {
        scr_02_00_PnlManager* board = Board();
        board->DeleteAllPanels();
        // The panels are placed directly and not reached by merging, so the highest level has to
        // be worked out here and given to the model: levels 1 and 3 give 3.
        int highest = 0;
        for (const Square& sq : squares) {
            board->MakeObj(static_cast<ePANEL_LEVEL>(sq.level), sq.cell, sq.cell == catCell);
            highest = std::max(highest, sq.level);
        }
        board->m_Model.m_MaxObjType = static_cast<ePANEL_LEVEL>(highest);
        // Each save moves the latest snapshot to the older generation and writes the board as the
        // new latest. The second save is what pushes the board from before Layout out of Prev1.
        board->SavePnlData(false);
        board->SavePnlData(false);
        for (int type = 1; type <= 4; ++type)
            Control()->SetCTSkill(static_cast<eSKILL_TYPE>(type), 0);
        Frame();
    }

    scr_02_00_FieldBaseControl* Control() const { return FindStageControl(*world); }
    scr_02_00_PnlManager* Board() const { return Control()->Board(); }
    scr_GameDataControl& Hub() const { return *scr_GameDataControl::Instance(); }
    scr_10_00_MsgWindowBaseControl* Top() const { return TopMsgWindow(*world); }
    // Gives "-" when no window is open, so a comparison fails with a readable value instead of
    // reading through null.
    std::string TopKind() const { return Top() ? Top()->m_Kind : "-"; }
    // Also false when no window is open or it has no OkBtn, so a false result alone does not prove
    // that a window refuses; TopKind tells the two apart.
    bool OkUsable() const {
        const rt::Object* o = Top() ? Top()->object()->find_deep("OkBtn") : nullptr;
        return o && o->get<rt::Button>()->interactable();
    }
    // Closes the top window with the given answer. The two frames let the close take effect and
    // the next window, if there is one, come up before the caller looks.
    void Answer(eCALLBACK_TYPE type) {
        ASSERT_NE(Top(), nullptr);
        Top()->ReqClose(type);
        Frames(2);
    }
    // Calls the panel's click handler directly, without going through the input queue. The cell is
    // an unchecked index into m_PnlCtrls and has to be on the board.
    void TapCell(int cell) {
        Board()->m_PnlCtrls[static_cast<std::size_t>(cell)]->PanelClickCallBack();
        Frame();
    }
    std::vector<int> Cells() const { return Board()->m_Model.Levels(); }
    // Finds the cat on the live board. Orn() can be null for a cell, hence the check; -1 means
    // that no cell shows the cat.
    int CatCell() const {
        const auto& cells = Board()->m_PnlCtrls;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const scr_02_00_OrnamentControl* orn = cells[i]->Orn();
            if (orn && orn->GetActiveCatObj()) return static_cast<int>(i);
        }
        return -1;
    }
    // Reads one saved generation for the stage being played: Prev0 is the latest save, Prev1 the
    // one before it.
    std::vector<int> Snapshot(ePREV_STATE prev) const {
        const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
        std::vector<int> out;
        for (int i = 0; i < kSquareCount; ++i)
            out.push_back(Hub().GetObjectType(play.s, play.u, play.d, ToInt(prev), i));
        return out;
    }
    // Looks at the latest generation only, and gives -1 when no cell is marked.
    int SnapshotCat() const {
        const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
        for (int i = 0; i < kSquareCount; ++i) {
            if (Hub().GetIsCat(play.s, play.u, play.d, ToInt(ePREV_STATE::Prev0), i)) return i;
        }
        return -1;
    }
    int CoolDown(eSKILL_TYPE type) const {
        const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
        return Hub().GetSkillCTCount(play.s, play.u, play.d, ToInt(type));
    }
    int Boost(eSKILL_TYPE type) const {
        const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
        return Hub().GetBoostCount(play.s, play.u, play.d, ToInt(type));
    }
    // Spreads a sparse description over all the cells for comparing with Cells and Snapshot: {{0,
    // 1}, {5, 3}} gives 1 at index 0, 3 at index 5 and 0 elsewhere.
    static std::vector<int> Board16(const std::vector<Square>& squares) {
        std::vector<int> out(kSquareCount, 0);
        for (const Square& sq : squares)
            out[static_cast<std::size_t>(sq.cell)] = sq.level;
        return out;
    }

    // Declared before the world, which holds a pointer to it: members are destroyed in reverse
    // order, so the world goes first. It also outlives each world that a test opens in turn.
    rt::MemoryPrefs store;
    std::unique_ptr<rt::World> world;
};

// Each skill from its button to the board it leaves.
TEST_F(StageSkills, EachSkillChangesTheBoardOnceAndWritesOneSnapshot) {
    // A row gives the board, the picks and the expected result. Empty taps mean that the skill has
    // no selection window and starts on the confirmation's OK.
    struct Case {
        const char* name;
        eSKILL_TYPE skill;
        int difficulty;
        std::vector<Square> layout;
        int cat;
        std::vector<int> taps;  // cells picked in the selection
        std::vector<Square> after;
        int catAfter;
        int scoreGain;
        int coolDown;
    };
    // In the Change row the third tap, on cell 0, must be ignored because two cells are already
    // picked; 5 and 10 swap and the cat moves to 10. LvUp scores by the level reached: 1 to 2
    // gives 4, 3 to 4 gives 16. The cat stays on its level 3 panel when the raised one reaches 2,
    // but moves to it at 4. Difficulty 2 doubles the cooldown from 4 to 8.
    const Case cases[] = {
        {"Change swaps two panels and the cat goes with its own",
         eSKILL_TYPE::Change,
         1,
         {{0, 1}, {5, 3}, {10, 2}},
         5,
         {5, 10, 0},
         {{0, 1}, {5, 2}, {10, 3}},
         10,
         0,
         4},
        {"Clean removes every RANK1 and RANK2",
         eSKILL_TYPE::Clean,
         1,
         {{0, 1}, {1, 2}, {5, 3}, {6, 2}, {9, 4}},
         9,
         {},
         {{5, 3}, {9, 4}},
         9,
         0,
         4},
        {"LvUp raises one panel and scores it",
         eSKILL_TYPE::LvUp,
         2,
         {{0, 1}, {5, 3}},
         5,
         {0},
         {{0, 2}, {5, 3}},
         5,
         4,
         8},
        {"LvUp past the cat's height takes the cat along",
         eSKILL_TYPE::LvUp,
         1,
         {{0, 3}, {5, 3}},
         5,
         {0},
         {{0, 4}, {5, 3}},
         0,
         16,
         4},
        {"LvUp's pick moves with a second tap",
         eSKILL_TYPE::LvUp,
         1,
         {{0, 1}, {1, 1}, {5, 3}},
         5,
         {0, 1},
         {{0, 1}, {1, 2}, {5, 3}},
         5,
         4,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.difficulty);
        Layout(c.layout, c.cat);
        const std::vector<int> before = Cells();
        // Only the gain is compared, so the score the stage opened with does not matter.
        const int score = Control()->GetScore();

        Control()->SkillCallBack(c.skill);
        Frames(2);
        EXPECT_EQ(Control()->m_State, eSTATE_LIST::SKILL);
        EXPECT_EQ(TopKind(), "ItemEtc");
        EXPECT_TRUE(OkUsable());
        Answer(eCALLBACK_TYPE::Ok);
        if (!c.taps.empty()) {
            EXPECT_EQ(TopKind(), "UseItem");
            EXPECT_FALSE(OkUsable()) << "nothing picked yet";
            for (int cell : c.taps)
                TapCell(cell);
            EXPECT_TRUE(OkUsable());
            // The count stays at the skill's limit however many taps came: three taps leave two
            // picks for Change, two taps leave one for LvUp.
            EXPECT_EQ(Board()->SelectedCells().size(), c.skill == eSKILL_TYPE::Change ? 2u : 1u);
            Answer(eCALLBACK_TYPE::Ok);
        }
        UntilMove();
        ASSERT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
        EXPECT_EQ(Cells(), Board16(c.after));
        EXPECT_EQ(CatCell(), c.catAfter);
        EXPECT_EQ(SnapshotCat(), c.catAfter);
        EXPECT_EQ(Control()->GetScore(), score + c.scoreGain);
        EXPECT_EQ(Hub().GetSkillHave(ToInt(c.skill)), 4);
        EXPECT_EQ(CoolDown(c.skill), c.coolDown);
        EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), Board16(c.after));
        // A second save would have moved the new board into Prev1 as well, so finding the old
        // board there shows that there was just one.
        EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), before) << "one snapshot per use";
        EXPECT_EQ(Board()->m_SkillType, eSKILL_TYPE::None);
        EXPECT_TRUE(Board()->SelectedCells().empty());
        // Nothing of the use is left waiting: the stock is in the store with the board.
        EXPECT_FALSE(store.has_pending_changes());
        // Ends this world before the next Open. Assigning a new one over it would build the new
        // world while the old one was still alive.
        world.reset();
    }
}

// Every animated panel reports the end of its animation; however many report, and in whatever
// frame, the board changes once and is saved once.
TEST_F(StageSkills, ReportsOfSeveralPanelsChangeTheBoardOnce) {
    Open();
    Layout({{0, 1}, {1, 2}, {5, 3}, {6, 2}}, 5);
    const std::vector<int> before = Cells();
    Control()->SkillCallBack(eSKILL_TYPE::Change);
    Frames(2);
    Answer(eCALLBACK_TYPE::Ok);
    TapCell(0);
    TapCell(1);
    Answer(eCALLBACK_TYPE::Ok);
    // Both panels report at once, before their animations have run out.
    Board()->SkillAnimEnd(eSKILL_TYPE::Change);
    // Were this second report acted on, cells 0 and 1 would swap again and end as 1 and 2, just as
    // they began.
    Board()->SkillAnimEnd(eSKILL_TYPE::Change);
    UntilMove();
    EXPECT_EQ(Cells(), Board16({{0, 2}, {1, 1}, {5, 3}, {6, 2}})) << "swapped once, not back again";
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), before);

    Control()->SkillCallBack(eSKILL_TYPE::Clean);
    Frames(2);
    Answer(eCALLBACK_TYPE::Ok);
    // One report for each panel that Clean removes here: cells 0, 1 and 6, with levels 2, 1 and 2.
    // The level 3 panel in cell 5 stays.
    for (int i = 0; i < 3; ++i)
        Board()->SkillAnimEnd(eSKILL_TYPE::Clean);
    UntilMove();
    EXPECT_EQ(Cells(), Board16({{5, 3}}));
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), Board16({{0, 2}, {1, 1}, {5, 3}, {6, 2}}))
        << "one save: the older generation is the board before the Clean";
}

// Back rebuilds the board one move earlier, flashing white, and keeps the score.
TEST_F(StageSkills, BackRestoresTheBoardBeforeTheLastMoveAndKeepsTheScore) {
    Open();
    // The two level 1 panels are there for the swipe to merge, which gives a score above 0 and a
    // board that differs from the saved one.
    Layout({{0, 1}, {4, 1}, {15, 3}}, 15);
    const std::vector<int> before = Cells();
    EXPECT_FALSE(Board()->IsClickSkill(eSKILL_TYPE::Back)) << "both generations alike";
    Swipe(kLeft);
    const int score = Control()->GetScore();
    ASSERT_GT(score, 0);
    // Keeps a cooldown from being what decides the next check; the generations now differ, so Back
    // has a board to return to.
    Control()->SetCTSkill(eSKILL_TYPE::Back, 0);
    ASSERT_TRUE(Board()->IsClickSkill(eSKILL_TYPE::Back));

    Control()->SkillCallBack(eSKILL_TYPE::Back);
    Frames(2);
    Answer(eCALLBACK_TYPE::Ok);
    EXPECT_TRUE(Board()->m_IsBackSkill);
    std::vector<std::string> phases;
    // Steps one frame at a time and notes a phase only when it differs from the last one noted, so
    // a phase lasting many frames appears once. The limit of 120 frames keeps a stuck phase from
    // hanging the test.
    for (int i = 0; i < 120 && Control()->m_State != eSTATE_LIST::MOVE; ++i) {
        Frame();
        const char* name = scr_02_00_PnlManager::BackSkillName(Board()->m_WhiteType);
        if (phases.empty() || phases.back() != name) phases.emplace_back(name);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"OutStart", "OutWait", "InStart", "InWait", "None"}));
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(CatCell(), 15);
    EXPECT_EQ(Control()->GetScore(), score);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), before);
    // Back leaves both generations on the restored board. That they are alike again is what rules
    // out a second Back below.
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), before);
    const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
    // The saved score is the one from after the undone move, although the board saved with it is
    // from before that move.
    EXPECT_EQ(Hub().GetScore(play.s, play.u, play.d, ToInt(ePREV_STATE::Prev0)), score)
        << "a resume after the Back goes on with the score";
    EXPECT_EQ(Hub().GetSkillHave(ToInt(eSKILL_TYPE::Back)), 4);
    EXPECT_FALSE(Board()->IsClickSkill(eSKILL_TYPE::Back)) << "not twice in a row";
    for (const auto& h : Board()->m_BaseField)
        EXPECT_FALSE(h->material.is_keyword_enabled("_EMISSION")) << "the tray's own material is back";
}

// A boosted start is in both generations: Back is not usable before the first move, and after it
// Back brings the boosted layout back.
TEST_F(StageSkills, BackAfterABoostedStartBringsTheBoostedLayoutBack) {
    Open();
    // Set before FieldObjSetUp, which builds the starting board with the boost in force; the test
    // then expects four panels on it.
    Hub().SetBoostType(ToInt(eBOOST_TYPE::PrevPanel));
    Board()->FieldObjSetUp(true, false);
    Frame();
    const std::vector<int> boosted = Cells();
    ASSERT_EQ(std::count_if(boosted.begin(), boosted.end(), [](int l) { return l > 0; }), 4);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), boosted);
    EXPECT_FALSE(Board()->IsClickSkill(eSKILL_TYPE::Back));
    // A swipe may move nothing on this layout, so the directions are tried in turn until one
    // changes the board.
    for (float deg : {kLeft, 135.0f, 45.0f, 315.0f}) {
        if (Cells() != boosted) break;
        Swipe(deg);
    }
    ASSERT_NE(Cells(), boosted);
    Control()->SetCTSkill(eSKILL_TYPE::Back, 0);
    Control()->SkillCallBack(eSKILL_TYPE::Back);
    Frames(2);
    Answer(eCALLBACK_TYPE::Ok);
    UntilMove();
    EXPECT_EQ(Cells(), boosted);
}

// What refuses a skill, and every way out of its windows that spends nothing.
TEST_F(StageSkills, RefusalsAndEveryOtherAnswerSpendNothing) {
    Open();
    // All the cases share this one board without reopening the stage, so anything a refused skill
    // left behind would also upset the cases after it.
    Layout({{0, 1}, {5, 3}}, 5);
    struct Case {
        const char* name;
        eSKILL_TYPE skill;
        int stock;
        bool okUsable;
        std::vector<eCALLBACK_TYPE> answers;  // the confirmation's, then the selection's
    };
    // Back has a stock of 5 here and is still refused, because Layout made both generations alike.
    // One answer leaves from the confirmation; two answers, the first of them Ok, leave from the
    // selection.
    const Case cases[] = {
        {"no stock: OK cannot be used", eSKILL_TYPE::Change, 0, false, {eCALLBACK_TYPE::Cancel}},
        {"Back at the start of the board", eSKILL_TYPE::Back, 5, false, {eCALLBACK_TYPE::Cancel}},
        {"Clean while the cat has not passed RANK2 holds no RANK1 or RANK2 besides",
         eSKILL_TYPE::Clean,
         5,
         true,
         {eCALLBACK_TYPE::Back}},
        {"the close button or the back key", eSKILL_TYPE::Change, 5, true, {eCALLBACK_TYPE::Back}},
        {"the selection cancelled", eSKILL_TYPE::LvUp, 5, true, {eCALLBACK_TYPE::Ok, eCALLBACK_TYPE::Cancel}},
        {"the selection closed another way", eSKILL_TYPE::Change, 5, true, {eCALLBACK_TYPE::Ok, eCALLBACK_TYPE::Back}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passes a difference again: Change goes to 0 in the first case, so its next case adds 5.
        Hub().SetSkillHave(ToInt(c.skill), c.stock - Hub().GetSkillHave(ToInt(c.skill)));
        const std::vector<int> before = Cells();
        Control()->SkillCallBack(c.skill);
        Frames(2);
        EXPECT_EQ(OkUsable(), c.okUsable);
        for (eCALLBACK_TYPE a : c.answers)
            Answer(a);
        Frames(2);
        EXPECT_EQ(Control()->m_State, eSTATE_LIST::MOVE);
        EXPECT_EQ(Top(), nullptr);
        EXPECT_EQ(Hub().GetSkillHave(ToInt(c.skill)), c.stock);
        // Layout cleared the cooldowns, so anything above 0 here would have come from the refused
        // use.
        EXPECT_EQ(CoolDown(c.skill), 0);
        EXPECT_EQ(Cells(), before);
        EXPECT_EQ(Board()->m_SkillType, eSKILL_TYPE::None);
    }
    // A skill cooling down cannot be pressed.
    Control()->SetCTSkill(eSKILL_TYPE::Change, 2);
    // No frame runs between setting the cooldown and this check, so the button has to change
    // within SetCTSkill itself.
    EXPECT_FALSE(Control()->UI()->m_SkillBtnPrfs[ToInt(eSKILL_TYPE::Change)]->GetSkillBtn()->interactable());
}

// With boost uses left a use's cooldown is 3 shorter; the last boost use is the fourth.
TEST_F(StageSkills, BoostUsesShortenTheCooldown) {
    Open();
    Layout({{0, 1}, {5, 3}, {6, 1}}, 5);
    // Gives Change four boost uses, one fewer than the five uses below, so the last one shows the
    // full cooldown.
    Control()->UI()->SetCTBoostSkill(eSKILL_TYPE::Change, 4);
    std::vector<int> coolDowns;
    std::vector<int> boosts;
    for (int use = 0; use < 5; ++use) {
        // The use before leaves a cooldown of at least 1, which would block the next press.
        Control()->SetCTSkill(eSKILL_TYPE::Change, 0);
        Control()->SkillCallBack(eSKILL_TYPE::Change);
        Frames(2);
        Answer(eCALLBACK_TYPE::Ok);
        // Cells 0 and 5 both stay occupied after a swap, so the same two picks work on each round.
        TapCell(0);
        TapCell(5);
        Answer(eCALLBACK_TYPE::Ok);
        UntilMove();
        coolDowns.push_back(CoolDown(eSKILL_TYPE::Change));
        boosts.push_back(Boost(eSKILL_TYPE::Change));
    }
    // Difficulty 1 has a cooldown of 4, and 4 - 3 = 1 while boost uses last. The fourth use still
    // counts as boosted although it brings the count to 0; the fifth gets the full 4 and leaves
    // the count at 0.
    EXPECT_EQ(coolDowns, (std::vector<int>{1, 1, 1, 1, 4}));
    EXPECT_EQ(boosts, (std::vector<int>{3, 2, 1, 0, 0}));
    EXPECT_EQ(Hub().GetSkillHave(ToInt(eSKILL_TYPE::Change)), 0);
}

}  // namespace

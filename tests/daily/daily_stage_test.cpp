// The daily stage in a world of its own: the quest seeded in the hub, the board laid out by the
// test, swipes through the input, windows answered as their buttons would and the rewarded video
// scripted. The ends: a clear, a miss at the target with its one window, no turn left, a stuck
// board; the reward with its doubling and what the save holds afterwards; the quest's own skill.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/utils_control.h"
#include "board/ornament_control.h"
#include "daily/daily_scenes.h"
#include "daily/field_daily_ui_control.h"
#include "daily/field_tuto_daily_control.h"
#include "daily/pnl_tuto_daily_manager.h"
#include "data/game_data_control.h"
#include "home/home_test_support.h"
#include "services/ads_manager.h"
#include "shell/scene_control.h"
#include "stage/field_result_control.h"
#include "windows/msg_window_items.h"

namespace {

using S = scr_02_11_FieldTutoDailyControl::eSTATE_LIST;
using QT = DailyQuest::QUEST_TYPE;
using R = AdsManager::eREWARD_RESULT;

constexpr float kDt = 1.0f / 30.0f;
constexpr float kLeft = 225.0f;
constexpr float kRight = 45.0f;

struct Seed {
    QT type = QT::Marge;
    int item = 0;  // eGETITEM_TYPE: 0 coins, 1 ... 4 a skill
    int amount = 500;
    int skillPattern = 0;  // SkillUse: 0 Change, 1 Clean, 2 LvUp
    int clearObj = 0;      // the target: 0 RANK5, 1 RANK6 ...
};

class DailyStage : public ::testing::Test {
protected:
    ~DailyStage() override { w.reset(); }

    void Open(const Seed& seed) {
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
        hub->SetHowDailyType(ToInt(seed.type));
        hub->SetDailyClearObjType(seed.clearObj);
        hub->SetDailyItemType(seed.item);
        hub->SetHowManyNum(seed.amount);
        hub->SetUseSkillType(seed.skillPattern);
        hub->SetPanelPatternType(0);
        hub->SetCDTurnPatternType(0);
        hub->SetPanelDataPatternType(0);
        hub->SetWhereDailyStage(0);
        w->scenes().add(SceneNameOf(eSCENE_TYPE::Stage1Daily), [this](rt::World& world) {
            control = BuildDailyScene(world, 0);
            control->m_RewardRequest = [this](std::function<void(int)> done) {
                ++rewardRequests;
                const R r = rewards.empty() ? R::SKIP : rewards.front();
                if (!rewards.empty()) rewards.pop_front();
                done(ToInt(r));
            };
        });
        w->scenes().add(SceneNameOf(eSCENE_TYPE::Home), [](rt::World& world) { world.create("Home"); });
        w->scenes().load(SceneNameOf(eSCENE_TYPE::Stage1Daily));
        Frames(3);
        ASSERT_NE(control.get(), nullptr);
        ASSERT_EQ(State(), S::MOVE);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            w->input().begin_frame();
            w->step(kDt);
        }
    }
    S State() const {
        const scr_02_11_FieldTutoDailyControl* c = control.get();
        return c ? c->m_State : S::nMax;
    }
    scr_02_11_PnlTutoDailyManager* Board() const { return control->m_PnlTutoDailyMng.get(); }
    scr_02_12_FieldDailyUIControl* UI() const { return control->m_FieldUIControl.get(); }

    // Replaces the board by `cells` (cell, level), the cat on the highest.
    void Layout(const std::vector<std::pair<int, int>>& cells) {
        scr_02_11_PnlTutoDailyManager* board = Board();
        board->DeleteAllPanels();
        int highest = 0;
        int cat = cells.empty() ? -1 : cells.front().first;
        for (const auto& [cell, level] : cells) {
            if (level > highest) {
                highest = level;
                cat = cell;
            }
        }
        for (const auto& [cell, level] : cells)
            board->MakeObj(static_cast<ePANEL_LEVEL>(level), cell, cell == cat);
        board->m_Model.m_MaxObjType = static_cast<ePANEL_LEVEL>(highest);
        board->SavePnlData(false);
        board->SavePnlData(false);
        Frames(1);
    }
    // A swipe, then frames until the stage waits again or has ended its play.
    void Swipe(float deg) {
        w->input().queue_swipe({414, 896}, deg, 200.0f);
        Frames(8);
        for (int i = 0; i < 60 && (State() == S::MOVE_WAIT || State() == S::RESETTING); ++i)
            Frames(1);
    }
    // One move that changes the board: the first of the four directions that does.
    void Move() {
        for (float deg : {kLeft, 135.0f, kRight, 315.0f}) {
            const std::vector<int> before = Cells();
            Swipe(deg);
            if (Cells() != before) return;
        }
        ADD_FAILURE() << "no direction moves the board";
    }
    std::vector<int> Cells() const {
        std::vector<int> out;
        for (const auto& cell : Board()->m_PnlCtrls)
            out.push_back(ToInt(cell->GetObjType()));
        return out;
    }
    // The open windows of a kind.
    int Open(const std::string& kind) const {
        int n = 0;
        for (rt::Object* r : w->roots()) {
            if (r->destroying()) continue;
            if (auto* win = r->get<scr_10_00_MsgWindowBaseControl>(); win && win->m_Kind == kind && !win->IsClosed())
                ++n;
        }
        return n;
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
        for (int i = 0; i < 60 && !(Window(kind) && Window(kind)->started()); ++i)
            Frames(1);
        scr_10_00_MsgWindowBaseControl* win = Window(kind);
        ASSERT_NE(win, nullptr) << "no " << kind << " window";
        win->ReqClose(result);
        Frames(2);
    }
    bool WaitStarted(const std::string& kind) {
        for (int i = 0; i < 60 && !(Window(kind) && Window(kind)->started()); ++i)
            Frames(1);
        return Window(kind) && Window(kind)->started();
    }
    bool OkUsable(const std::string& kind) const {
        const scr_10_00_MsgWindowBaseControl* win = Window(kind);
        const rt::Object* o = win ? win->object()->find_deep("OkBtn") : nullptr;
        const rt::Button* btn = o ? o->get<rt::Button>() : nullptr;
        return btn && btn->interactable();
    }
    // The cell whose panel shows the cat, or -1.
    int ShownCat() const {
        const auto& cells = Board()->m_PnlCtrls;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const scr_02_00_OrnamentControl* orn = cells[i]->Orn();
            if (orn && orn->GetActiveCatObj()) return static_cast<int>(i);
        }
        return -1;
    }
    // Plays a Marge quest (two merging moves in a row) to its clear: the goal on the first move,
    // the target on the second.
    void ClearMarge() {
        Layout({{0, 1}, {4, 1}, {1, 4}, {5, 4}});
        Swipe(kLeft);  // 1 + 1 and 4 + 4: the target with one merging move only...
        ASSERT_EQ(State(), S::QUEST_FAILED) << "...is a miss";
    }
    // Runs until the state, for up to `seconds`.
    bool RunUntil(S state, float seconds = 30.0f) {
        for (float t = 0; t < seconds && State() != state; t += kDt)
            Frames(1);
        return State() == state;
    }

    DurablePrefs prefs;
    std::unique_ptr<rt::World> w;
    scr_00_00_SystemBaseControl* root = nullptr;
    scr_GameDataControl* hub = nullptr;
    // The controller of the scene loaded last; gone once the stage has left for home.
    rt::Handle<scr_02_11_FieldTutoDailyControl> control;
    std::deque<R> rewards;
    int rewardRequests = 0;
};

// Marge (two merging moves in a row, target RANK5): the target on the second merging move wins;
// the target on the first is a miss whose one window stays the only one after the target panel
// has been made.
TEST_F(DailyStage, TheTargetMoveIsJudgedOnceAgainstTheGoal) {
    Open({});
    EXPECT_TRUE(hub->GetIsDailyPlay());
    EXPECT_EQ(prefs.durable_int("IsDailyPlay"), 1) << "the start is written at once";
    ClearMarge();
    EXPECT_EQ(Board()->GetClearCountDown(), 1);
    Frames(40);  // the target panel is made; half a second has gone
    EXPECT_EQ(State(), S::QUEST_FAILED_WAIT);
    EXPECT_EQ(Open("MsgCom"), 1);
    Frames(60);
    EXPECT_EQ(Open("MsgCom"), 1) << "no second miss window";
    EXPECT_EQ(State(), S::QUEST_FAILED_WAIT) << "the made target panel turns no miss into a win";
    // "Return to Home", then "No": the miss window again; "Yes" there restarts the quest.
    Answer("MsgCom", eCALLBACK_TYPE::Back);
    ASSERT_EQ(Open("MsgCom"), 1);
    Answer("MsgCom", eCALLBACK_TYPE::Back);
    ASSERT_EQ(Open("MsgCom"), 1);
    Answer("MsgCom", eCALLBACK_TYPE::Ok);
    EXPECT_EQ(hub->GetHomeState(), ToInt(eHOME_STATE::Default));
    EXPECT_EQ(root->m_ReqScene, eSCENE_TYPE::Stage1Daily) << "the same quest on a new board";

    Open({});
    Layout({{0, 1}, {4, 1}, {2, 3}});
    Swipe(kLeft);
    EXPECT_EQ(Board()->GetClearCountDown(), 1);
    Layout({{0, 4}, {4, 4}, {2, 1}, {6, 1}});
    Swipe(kLeft);
    EXPECT_EQ(State(), S::CLEAR_ZOOMWAIT);
    EXPECT_TRUE(control->m_IsDailyClear);
    EXPECT_TRUE(RunUntil(S::GETPUP_ENDWAIT)) << scr_02_11_FieldTutoDailyControl::StateName(State());
    EXPECT_EQ(hub->GetHomeState(), ToInt(eHOME_STATE::DailyItemGet));
    EXPECT_EQ(Open("ItemEtc_Ads"), 1);
}

// No turn left: the next swipe misses without moving a panel. A stuck board misses too.
TEST_F(DailyStage, NoTurnLeftOrNoMoveOpensTheMissWindow) {
    Open({QT::WithinTurn});
    EXPECT_EQ(Board()->GetClearCountDown(), 25);
    Layout({{0, 1}});
    for (int i = 0; i < 24; ++i)
        Board()->m_Goal.OnSpawn();
    Swipe(kRight);
    EXPECT_EQ(State(), S::MOVE) << "the 25th move is played";
    EXPECT_EQ(Board()->GetClearCountDown(), 0);
    const std::vector<int> before = Cells();
    Swipe(kLeft);
    EXPECT_EQ(Cells(), before) << "the 26th swipe moves nothing";
    Frames(2);
    EXPECT_EQ(State(), S::END_FAILED_WAIT);
    EXPECT_EQ(Open("MsgCom"), 1);

    Open({QT::PanelCreate});
    std::vector<std::pair<int, int>> full;
    for (int i = 0; i < 16; ++i)
        full.push_back({i, ((i / 4) + (i % 4)) % 2 == 0 ? 2 : 1});
    Layout(full);
    Swipe(kLeft);
    Frames(2);
    EXPECT_EQ(State(), S::END_FAILED_WAIT);
    EXPECT_EQ(Open("MsgCom"), 1);
    Answer("MsgCom", eCALLBACK_TYPE::Back);
    Answer("MsgCom", eCALLBACK_TYPE::Ok);
    EXPECT_EQ(root->m_ReqScene, eSCENE_TYPE::Home);
    EXPECT_EQ(hub->GetHomeState(), ToInt(eHOME_STATE::Default));
}

struct RewardCase {
    const char* name;
    int item;  // 0 coins, 4 LvUp
    int amount;
    std::vector<R> videos;  // the answers to the doubling's videos; then the plain OK
    int gained;
    int rewardWindows;
};

class DailyReward : public DailyStage, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(DailyReward, OnlyAWatchedVideoDoublesAndAFailedOneOffersTheSameRewardAgain) {
    const RewardCase& c = GetParam();
    Open({QT::Marge, c.item, c.amount});
    hub->SetCoinPoint(c.item == 0 ? 100 : 0);
    const int before = c.item == 0 ? hub->GetCoinPoint() : hub->GetSkillHave(c.item);
    rewards.assign(c.videos.begin(), c.videos.end());
    Layout({{0, 1}, {4, 1}, {2, 3}});
    Swipe(kLeft);
    Layout({{0, 4}, {4, 4}, {2, 1}, {6, 1}});
    Swipe(kLeft);
    ASSERT_TRUE(RunUntil(S::GETPUP_ENDWAIT));
    int windows = 0;
    for (int i = 0; i < 10 && State() == S::GETPUP_ENDWAIT; ++i) {
        Frames(2);
        if (Window("ItemEtc_Ads")) {
            ++windows;
            auto* item = dynamic_cast<scr_10_00_MsgWindowItemEtc*>(Window("ItemEtc_Ads"));
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->m_cls_winPrm.has_value());
            EXPECT_EQ(item->m_cls_winPrm->m_i_befNum, before) << "the same numbers every time";
            EXPECT_EQ(item->m_cls_winPrm->m_i_aftNum, before + c.amount);
            Answer("ItemEtc_Ads", rewards.empty() ? eCALLBACK_TYPE::Cancel : eCALLBACK_TYPE::Ok);
        } else if (Window("ItemEtc")) {
            auto* item = dynamic_cast<scr_10_00_MsgWindowItemEtc*>(Window("ItemEtc"));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->m_cls_winPrm->m_i_itemNum, 2 * c.amount);
            Answer("ItemEtc", eCALLBACK_TYPE::Ok);
        }
        // A failed video comes back here through GETPUP_WAIT.
        RunUntil(S::GETPUP_ENDWAIT, 1.0f);
    }
    Frames(3);
    EXPECT_TRUE(State() == S::END || State() == S::nMax) << "done, or already gone home";
    EXPECT_EQ(root->m_ReqScene, eSCENE_TYPE::Home);
    EXPECT_EQ(windows, c.rewardWindows);
    EXPECT_EQ(rewardRequests, static_cast<int>(c.videos.size()));
    const int now = c.item == 0 ? hub->GetCoinPoint() : hub->GetSkillHave(c.item);
    EXPECT_EQ(now, before + c.gained);
    EXPECT_EQ(prefs.durable_int(c.item == 0 ? "CoinPoint" : "LvUpHaveNum"), before + c.gained) << "in the save";
    EXPECT_EQ(prefs.durable_int("IsDailyClear"), 1);
}

INSTANTIATE_TEST_SUITE_P(Daily, DailyReward,
                         ::testing::Values(RewardCase{"CoinsKept", 0, 500, {}, 500, 1},
                                           RewardCase{"CoinsShown", 0, 500, {R::SHOW}, 1000, 1},
                                           RewardCase{"CoinsSkipped", 0, 500, {R::SKIP}, 500, 1},
                                           RewardCase{"CoinsFailedThenKept", 0, 500, {R::FAIL}, 500, 2},
                                           RewardCase{"LvUpShown", 4, 1, {R::SHOW}, 2, 1},
                                           RewardCase{"LvUpFailedThenShown", 4, 1, {R::FAIL, R::SHOW}, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the quest's own skill button can be pressed, with its items and after its cooldown.
TEST_F(DailyStage, OnlyTheQuestsOwnSkillIsUsableAndItCoolsDown) {
    const struct {
        QT type;
        int skillPattern;
        eSKILL_TYPE own;  // None: no button usable
        int items;
    } cases[] = {{QT::SkillUse, 1, eSKILL_TYPE::Clean, 2},
                 {QT::SkillUse, 2, eSKILL_TYPE::LvUp, 1},
                 {QT::Marge, 0, eSKILL_TYPE::None, 0},  // RANK5 gives no Change item
                 {QT::PanelCreate, 0, eSKILL_TYPE::None, 0},
                 {QT::WithinTurn, 0, eSKILL_TYPE::None, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToInt(c.type));
        Open({c.type, 0, 500, c.skillPattern});
        scr_02_12_FieldDailyUIControl* ui = UI();
        EXPECT_EQ(ui->GetSkillNum(), c.items);
        for (int s = 1; s <= 4; ++s)
            EXPECT_FALSE(ui->IsSkillPressable(static_cast<eSKILL_TYPE>(s))) << "cooling down at the start: " << s;
        Layout({{0, 1}, {1, 2}, {4, 3}});
        for (int move = 0; move < 4; ++move)
            Move();
        for (int s = 1; s <= 4; ++s) {
            const auto type = static_cast<eSKILL_TYPE>(s);
            EXPECT_EQ(ui->IsSkillPressable(type), type == c.own) << s;
            rt::Button* btn = ui->m_SkillBtnPrfs[static_cast<std::size_t>(s)]->GetSkillBtn();
            EXPECT_EQ(btn->interactable(), type == c.own) << s;
        }
        if (c.own == eSKILL_TYPE::None) continue;
        // Every item used: the goal is met, the button shows 0 and stays off after more moves.
        for (int used = 0; used < c.items; ++used) {
            for (int move = 0; move < 4 && !ui->IsSkillPressable(c.own); ++move)
                Move();
            ASSERT_TRUE(ui->IsSkillPressable(c.own));
            const int counter = Board()->GetClearCountDown();
            const bool canAct = Board()->IsClickSkill(c.own);
            control->SkillCallBack(c.own);
            Answer("ItemEtc", eCALLBACK_TYPE::Ok);
            if (c.own == eSKILL_TYPE::LvUp) {
                // The selection: the first panel LvUp may raise.
                for (int cell = 0; cell < 16 && Board()->SelectedCells().empty(); ++cell) {
                    if (Cells()[static_cast<std::size_t>(cell)] > 0)
                        Board()->m_PnlCtrls[static_cast<std::size_t>(cell)]->PanelClickCallBack();
                }
                Answer("UseItem", eCALLBACK_TYPE::Ok);
            }
            ASSERT_TRUE(RunUntil(S::MOVE, 5.0f));
            if (c.own == eSKILL_TYPE::Clean && canAct) {
                for (int level : Cells())
                    EXPECT_TRUE(level == 0 || level > 2) << "Clean leaves no RANK1 or RANK2 panel";
                EXPECT_EQ(Board()->m_PnlList[0][0].m_PanelLevel, static_cast<ePANEL_LEVEL>(Cells()[0]));
            }
            EXPECT_EQ(Board()->GetClearCountDown(), counter - 1);
            EXPECT_FALSE(ui->IsSkillPressable(c.own)) << "4 moves of cooldown again";
        }
        EXPECT_TRUE(control->m_IsDailyClear);
        EXPECT_TRUE(ui->m_ClearMark->active_self());
        for (int move = 0; move < 5; ++move)
            Move();
        EXPECT_EQ(ui->GetSkillNum(), 0);
        EXPECT_FALSE(ui->IsSkillPressable(c.own)) << "no free uses once the items are gone";
    }
}

// Change and LvUp on a seeded daily board: the picks (LvUp one, moved by a new tap, never a panel
// at target - 1; Change two, a third tap ignored, a second tap letting go), the board and the cat
// once the work is done, the goal counter counting the use once, the items, the cooldown and both
// snapshots. Cancel ends the use with nothing spent; a panel a skill makes never counts toward a
// PanelCreate goal.
TEST_F(DailyStage, ChangeAndLvUpPickCellsAndChangeTheBoard) {
    using Cells_ = std::vector<std::pair<int, int>>;
    using SK = eSKILL_TYPE;
    const Cells_ board4 = {{0, 1}, {1, 2}, {4, 3}, {5, 1}};  // the cat on cell 4
    const struct Case {
        const char* name;
        Seed seed;
        SK skill;
        Cells_ layout;
        std::vector<int> taps;
        std::vector<int> picked;
        bool ok;
        Cells_ changed;  // the cells that differ from the layout afterwards
        int cat;
        int counter;
        int items;
        bool forced = false;  // no item on this quest: the use is started past its button
    } cases[] = {
        {"ChangeSwapsWithTheCat",
         {QT::SkillUse, 0, 500, 0},
         SK::Change,
         board4,
         {0, 4, 5},
         {0, 4},
         true,
         {{0, 3}, {4, 1}},
         0,
         1,
         1},
        {"ChangeLetsGoOfATappedPick",
         {QT::SkillUse, 0, 500, 0},
         SK::Change,
         board4,
         {0, 0, 1, 5},
         {1, 5},
         true,
         {{1, 1}, {5, 2}},
         4,
         1,
         1},
        {"ChangeCancelled", {QT::SkillUse, 0, 500, 0}, SK::Change, board4, {0, 4}, {0, 4}, false, {}, 4, 2, 2},
        {"MargeChangeLeavesTheMergeCount",
         {QT::Marge, 0, 500, 0, 1},
         SK::Change,
         board4,
         {1, 4},
         {1, 4},
         true,
         {{1, 3}, {4, 2}},
         1,
         3,
         0},
        {"LvUpMovesItsPickAndSkipsTargetMinusOne",
         {QT::SkillUse, 0, 500, 2},
         SK::LvUp,
         {{0, 4}, {1, 3}, {5, 1}},
         {0, 5, 1},
         {1},
         true,
         {{1, 4}},
         0,
         0,
         0},
        {"LvUpAboveTheCatTakesIt",
         {QT::SkillUse, 0, 500, 2},
         SK::LvUp,
         {{0, 3}, {1, 3}, {5, 1}},
         {1},
         {1},
         true,
         {{1, 4}},
         1,
         0,
         0},
        {"LvUpCancelled", {QT::SkillUse, 0, 500, 2}, SK::LvUp, {{0, 3}, {1, 3}, {5, 1}}, {1}, {1}, false, {}, 0, 1, 1},
        {"LvUpMadePanelIsNoPanelCreateCount",
         {QT::PanelCreate, 0, 500, 0},
         SK::LvUp,
         {{0, 2}, {1, 3}, {5, 1}},
         {0},
         {0},
         true,
         {{0, 3}},
         1,
         5,
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.seed);
        Layout(c.layout);
        scr_02_12_FieldDailyUIControl* ui = UI();
        ui->SetCTSkill(0);
        const std::vector<int> before = Cells();
        if (c.forced) {
            control->m_State = S::SKILL;
            control->m_SkillType = c.skill;
            control->CallSkillEvent();
        } else {
            ASSERT_TRUE(ui->IsSkillPressable(c.skill));
            control->SkillCallBack(c.skill);
            Answer("ItemEtc", eCALLBACK_TYPE::Ok);
        }
        ASSERT_TRUE(WaitStarted("UseItem"));
        EXPECT_FALSE(OkUsable("UseItem")) << "nothing picked yet";
        EXPECT_FALSE(ui->m_GoalPanel->active_self()) << "the selection takes the goal panel's place";
        for (int cell : c.taps) {
            Board()->m_PnlCtrls[static_cast<std::size_t>(cell)]->PanelClickCallBack();
            Frames(1);
        }
        EXPECT_EQ(Board()->SelectedCells(), c.picked);
        EXPECT_TRUE(OkUsable("UseItem"));
        EXPECT_EQ(State(), S::SKILL);
        Answer("UseItem", c.ok ? eCALLBACK_TYPE::Ok : eCALLBACK_TYPE::Cancel);
        ASSERT_TRUE(RunUntil(S::MOVE, 5.0f));
        Frames(1);

        std::vector<int> expected = before;
        for (const auto& [cell, level] : c.changed)
            expected[static_cast<std::size_t>(cell)] = level;
        EXPECT_EQ(Cells(), expected);
        EXPECT_EQ(ShownCat(), c.cat);
        EXPECT_EQ(Board()->GetClearCountDown(), c.counter);
        EXPECT_EQ(ui->GetSkillNum(), c.items);
        EXPECT_EQ(ui->m_CTNum, c.ok ? 4 : 0);
        EXPECT_TRUE(ui->m_GoalPanel->active_self());
        EXPECT_EQ(Open("UseItem"), 0);
        EXPECT_TRUE(Board()->SelectedCells().empty());
        EXPECT_EQ(Board()->m_SkillType, SK::None);
        // The snapshots: now the board the use left, one step earlier the board before it.
        for (int i = 0; i < 16; ++i) {
            const auto& now = Board()->m_PnlList[0][static_cast<std::size_t>(i)];
            const auto& earlier = Board()->m_PnlList[1][static_cast<std::size_t>(i)];
            EXPECT_EQ(ToInt(now.m_PanelLevel), expected[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(now.m_IsCat, i == c.cat) << i;
            EXPECT_EQ(ToInt(earlier.m_PanelLevel), before[static_cast<std::size_t>(i)]) << i;
        }
        // Play goes on: a swipe moves the board again.
        Move();
        EXPECT_NE(State(), S::SKILL);
    }
}

}  // namespace

namespace {

// A result movie that never reports its start or end still leads on: to the reward in a daily
// stage, to home (with the tutorial recorded) at the end of the tutorial.
TEST_F(DailyStage, AMovieThatNeverReportsStillEnds) {
    Open({});
    Layout({{0, 1}, {4, 1}, {2, 3}});
    Swipe(kLeft);
    Layout({{0, 4}, {4, 4}, {2, 1}, {6, 1}});
    Swipe(kLeft);
    ASSERT_TRUE(RunUntil(S::END, 10.0f));
    scr_02_00_FieldResultControl* result = control->m_FieldResultControl.get();
    ASSERT_NE(result, nullptr);
    result->m_ResultEndCallBack = nullptr;  // the movie's end never comes
    EXPECT_TRUE(RunUntil(S::GETPUP_ENDWAIT, scr_02_11_FieldTutoDailyControl::kMovieGiveUp + 2.0f));
    EXPECT_EQ(Open("ItemEtc_Ads"), 1);
}

TEST_F(DailyStage, TheTutorialKeepsTheMenuOffAndEndsEvenWithoutMovieReports) {
    Open({});
    w->scenes().add(SceneNameOf(eSCENE_TYPE::StageTuto), [this](rt::World& world) { control = BuildTutoScene(world); });
    w->scenes().load(SceneNameOf(eSCENE_TYPE::StageTuto));
    Frames(3);
    ASSERT_EQ(control->m_StageType, eSTAGE_TYPE::TUTO);
    EXPECT_FALSE(hub->GetIsEnableMenu()) << "nothing opens over the script";
    EXPECT_FALSE(hub->GetIsTutoClear());
    control->CallOption();
    control->EndOption();
    EXPECT_EQ(State(), S::NONE) << "a menu's close hands the tutorial no daily state";
    // Straight to the clear movie, whose player never reports.
    control->m_TutoState = scr_02_11_FieldTutoDailyControl::eSTATE_TUTOLIST::CLEAR_MOVIE;
    Frames(1);
    if (scr_02_00_FieldResultControl* result = control->m_FieldResultControl.get()) {
        result->m_ResultEndCallBack = nullptr;
        result->m_MoviePlayCallBack = nullptr;
    }
    for (float t = 0; t < 90.0f && !hub->GetIsTutoClear(); t += kDt)
        Frames(1);
    EXPECT_TRUE(hub->GetIsTutoClear());
    EXPECT_EQ(prefs.durable_int("IsTutoClear"), 1) << "written at once";
    EXPECT_EQ(root->m_ReqScene, eSCENE_TYPE::Home);
}

}  // namespace

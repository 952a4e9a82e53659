/*
 * Runs a daily stage or the scripted tutorial as a state machine that advances once per frame. In
 * a daily stage a swipe goes to the board, whose verdict leads back to MOVE, to the miss window,
 * or through the result movie and the reward to the home scene. The tutorial has its own state,
 * which accepts just the swipe or press its prompt asks for. Board, displays and windows answer
 * through callbacks that hold handles to the controller. Waits for movies carry a time limit, so a
 * missing report cannot hold the scene.
 */
#include "daily/field_tuto_daily_control.h"

#include <algorithm>
#include <cmath>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/flick_control.h"
#include "board/flick_operation.h"
#include "daily/pnl_tuto_daily_manager.h"
#include "data/game_data_control.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "services/utils_reward.h"
#include "shell/fade_control.h"
#include "shell/scene_control.h"
#include "shell/system_base_control.h"
#include "sound/sound_manager.h"
#include "stage/field_result_control.h"
#include "windows/back_key.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"
#include "windows/prf_col_panel_control.h"
#include "windows/pup_msg_bg.h"

namespace {

using ID = TextData_SCT::ID;
using Window = scr_10_00_MsgWindowBaseControl;
using Analytics = AnalyticsController;
using S = scr_02_11_FieldTutoDailyControl::eSTATE_LIST;
using TS = scr_02_11_FieldTutoDailyControl::eSTATE_TUTOLIST;
using F = FlickOperation::eDIR_LIST;
using QUEST_TYPE = DailyQuest::QUEST_TYPE;

std::string T(ID id) {
    return TextManager::Text(id);
}

// The names stand in the order of eSTATE_LIST, because StateName uses the enum value as the index.
// A new state has to be added at the same place in both.
constexpr const char* kStateNames[] = {
    "NONE",
    "MOVE",
    "MOVE_WAIT",
    "RESETTING",
    "SKILL",
    "ITEM",
    "OPTION",
    "END_FAILED",
    "END_FAILED_WAIT",
    "CLEAR_ZOOMWAIT",
    "CLEAR_WAIT",
    "QUEST_FAILED",
    "QUEST_FAILED_WAIT",
    "END_CLEAR",
    "END_WAIT",
    "GETPUP_WAIT",
    "GETPUP_ENDWAIT",
    "GETPUP_END",
    "END",
};
constexpr const char* kTutoNames[] = {
    "NONE",          "START",        "START_WAIT",      "MSG_RD",         "MOVE_RD",       "MOVE_WAITRD",
    "MAKE_OBJ",      "MSG_RU",       "MOVE_RU",         "MOVE_WAITRU",    "MAKE_OBJ2",     "TAP_WAIT",
    "TAP_WAIT2",     "MSG_RU2",      "MOVE_RU2",        "MOVE_WAITRU2",   "MAKE_OBJ3",     "MSG_LU2",
    "MOVE_LU2",      "MOVE_WAITLU2", "MAKE_OBJ4",       "MSG_LD",         "MOVE_LD",       "MOVE_WAITLD",
    "MAKE_OBJ5",     "SCREEN_PUSH",  "SCREEN_PRESS",    "SCREEN_RELEASE", "TRIANGLE_WAIT", "TAP_WAIT3",
    "MAKE_OBJ6",     "MSG_LU3",      "MOVE_LU3",        "MOVE_WAITLU3",   "MOVIE_WAIT",    "CLEAR_MOVIE",
    "MOVIE_ENDWAIT", "FADE_OP_WAIT", "FADE_OP_ENDWAIT", "OP_ENDWAIT",     "END",
};
// These compare only the number of names with the number of states; two names in the wrong order
// would still pass.
static_assert(std::size(kStateNames) == static_cast<std::size_t>(S::nMax));
static_assert(std::size(kTutoNames) == static_cast<std::size_t>(TS::nMax));

// Seconds that OP_ENDWAIT lets pass after OPStart before the tutorial leaves for home.
constexpr float kOpeningWait = 13.333333f;
// Seconds. The colour panel and the board's sprites use the same value, so they fade together.
constexpr float kColFade = 0.16666667f;

}  // namespace

// A value outside the enum gives "?" instead of reading past the table.
const char* scr_02_11_FieldTutoDailyControl::StateName(eSTATE_LIST state) {
    const int i = ToInt(state);
    return i >= 0 && i < ToInt(S::nMax) ? kStateNames[i] : "?";
}

const char* scr_02_11_FieldTutoDailyControl::TutoStateName(eSTATE_TUTOLIST state) {
    const int i = ToInt(state);
    return i >= 0 && i < ToInt(TS::nMax) ? kTutoNames[i] : "?";
}

// The hiding list runs last, so an object found in both lists ends up hidden. Objects that no
// longer exist are skipped.
void scr_02_11_FieldTutoDailyControl::StepObjectList::SetVisible() const {
    for (const auto& o : activeList)
        if (rt::Object* obj = o.get()) obj->set_active(true);
    for (const auto& o : notActiveList)
        if (rt::Object* obj = o.get()) obj->set_active(false);
}

// The index is the number of the step group shown in the same state: entry 5 is placed in
// MAKE_OBJ3, together with ShowStepGroup(5). The script's fixed swipes depend on these panels, so
// a changed entry has to be played through against the steps that follow it.
scr_02_11_FieldTutoDailyControl::scr_02_11_FieldTutoDailyControl() {
    m_TutoMakeObjDatas[1] = {ePANEL_LEVEL::RANK1, 12};
    m_TutoMakeObjDatas[2] = {ePANEL_LEVEL::RANK1, 2};
    m_TutoMakeObjDatas[5] = {ePANEL_LEVEL::RANK2, 3};
    m_TutoMakeObjDatas[6] = {ePANEL_LEVEL::RANK2, 1};
    m_TutoMakeObjDatas[7] = {ePANEL_LEVEL::RANK1, 4};
}

// Gives null once the board is gone, which is why the callers test it.
scr_02_11_PnlTutoDailyManager* scr_02_11_FieldTutoDailyControl::Board() const {
    return m_PnlTutoDailyMng.get();
}

void scr_02_11_FieldTutoDailyControl::SetStateFromCallback(eSTATE_LIST state) {
    // A menu window over the stage keeps the stage held; it returns to the new state.
    if (m_State == S::OPTION) {
        m_OptionReturnState = state;
        return;
    }
    m_State = state;
}

void scr_02_11_FieldTutoDailyControl::CallOption() {
    // A second call while OPTION is set has to be refused: it would store OPTION as the state to
    // return to, and EndOption could then never leave it. StepDaily does nothing in OPTION, so its
    // timers stand still meanwhile.
    if (m_StageType != eSTAGE_TYPE::DAILY || m_State == S::OPTION) return;
    m_OptionReturnState = m_State;
    m_State = S::OPTION;
}

void scr_02_11_FieldTutoDailyControl::EndOption() {
    // The tutorial has no menu; a stray close never hands it a daily state.
    if (m_StageType != eSTAGE_TYPE::DAILY || m_State != S::OPTION) return;
    // This may differ from the state the menu interrupted. If the target panel was reported while
    // the menu was open, SetStateFromCallback has put CLEAR_WAIT here and play goes on from there.
    m_State = m_OptionReturnState;
}

// ---- set-up -------------------------------------------------------------------------------------

void scr_02_11_FieldTutoDailyControl::on_start() {
    StartUp();
}

// The flag makes a second call harmless. InitField has to come before InitData: it reads the quest
// into m_QuestData and binds the board's callbacks, and InitData then sets the board up from that
// quest.
void scr_02_11_FieldTutoDailyControl::StartUp() {
    if (m_IsStarted) return;
    m_IsStarted = true;
    if (FlickControl* flick = FlickControl::Instance()) flick->SetIsField(true);
    // The colour panel is optional. Without it the ending runs in the same way, only without that
    // fade.
    if (!m_ColPanel.empty()) m_ColCtrl = world()->instantiate(m_ColPanel, object());
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (m_StageType == eSTAGE_TYPE::DAILY) {
        m_State = S::MOVE;
        InitField(false);
        InitData();
        // The started play is saved before the first move, so it is on record even if the stage is
        // not finished.
        if (hub) {
            hub->SetIsDailyPlay(true);
            hub->DailySave();
        }
    } else {
        m_TutoState = TS::START;
        InitField(true);
        InitData();
        m_IsDailyClear = true;
        // No menu during the script: nothing may open over it.
        if (hub) hub->SetIsEnableMenu(false);
        if (scr_02_12_FieldDailyUIControl* ui = UI()) ui->SetIsEnableBtns(false);
        Analytics::TutoPlay();
    }
}

void scr_02_11_FieldTutoDailyControl::InitField(bool isTuto) {
    // The callbacks hold this handle and not the bare pointer, so a board, display or window that
    // outlives the controller calls into nothing instead of a destroyed object.
    rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
    scr_02_11_PnlTutoDailyManager* board = Board();
    scr_02_12_FieldDailyUIControl* ui = UI();
    if (board) {
        board->SetMargeEvent();
        board->m_ClearCallBack = [self] {
            if (auto* c = self.get()) c->GameEnd();
        };
        board->m_Goal.m_DailyClearCallBack = [self] {
            if (auto* c = self.get()) c->DailyClearEvent();
        };
        board->m_Goal.m_DailyCountCallBack = [self](int num) {
            if (auto* c = self.get()) c->DailyCountEvent(num);
        };
        board->m_NewMaxObjCallBack = [self](ePANEL_LEVEL panel, bool isNotFirst) {
            if (auto* c = self.get()) c->NewMaxObj(panel, isNotFirst);
        };
        // The board tells here whether the picks for a skill are complete, and the display passes
        // that on to the OK button of its selection window.
        board->m_SkillObjSettingCallBack = [self](bool isEnable) {
            auto* c = self.get();
            if (scr_02_12_FieldDailyUIControl* ui = c ? c->UI() : nullptr) ui->SetInteractableOKBtn(isEnable);
        };
        board->m_StageType = m_StageType;
    }
    // The height the cat starts at on the meter. It is RANK1 in the tutorial or without a quest,
    // RANK2 for a quest without start panels, and otherwise the highest start panel: RANK2, RANK4
    // and RANK3 give RANK4.
    ePANEL_LEVEL catGoal = ePANEL_LEVEL::RANK1;
    if (!isTuto) {
        DailyQuest quest;
        m_QuestData = quest.GetQuestData();
        if (m_QuestData) {
            catGoal = ePANEL_LEVEL::RANK2;
            if (!m_QuestData->m_PanelData.empty()) {
                catGoal = ePANEL_LEVEL::NONE;
                for (const DailyStartPanel& p : m_QuestData->m_PanelData)
                    if (ToInt(p.m_Pnl) > ToInt(catGoal)) catGoal = p.m_Pnl;
            }
            // StartUp comes first because it loads the item counts the buttons are drawn from. The
            // cooldown begins at its full length, so the quest's item has to be waited for at the
            // start as well as after each use.
            if (ui) {
                ui->StartUp(m_QuestData);
                ui->SetSkillCTMaxCount(kCTDif);
                ui->SetCTSkill(kCTDif);
            }
        }
        // Handed over before the meter asks the board for StageClearPanel below, and before
        // InitData sets the board up.
        if (board && m_QuestData) board->m_ClearPanelOverride = m_QuestData->m_ClearPanel;
    } else if (ui) {
        // The tutorial shows no goal panel and no skills.
        ui->SetChallengeUI(false);
        for (const auto& item : ui->m_SkillBtnPrfs)
            if (item) item->object()->set_active(false);
    }
    if (ui) {
        ui->SetCatGoal(catGoal);
        ui->SetGoal(board ? board->StageClearPanel() : ePANEL_LEVEL::NONE);
        ui->m_SkillClickCallback = [self](eSKILL_TYPE type) {
            if (auto* c = self.get()) c->SkillCallBack(type);
        };
        ui->m_SkillEndCallback = [self](eCALLBACK_TYPE type, eSKILL_TYPE skill) {
            if (auto* c = self.get()) c->SkillEndCallBack(type, skill);
        };
        ui->m_MsgCallback = [self](eMSG_TYPE type) {
            if (auto* c = self.get()) c->MsgEndCallBack(type);
        };
    }
}

// The board has to be filled before SetKitPos, which reads the cat's cell from it.
void scr_02_11_FieldTutoDailyControl::InitData() {
    if (scr_02_11_PnlTutoDailyManager* board = Board()) board->FieldObjSetUp(m_StageType, m_QuestData);
    SetKitPos();
    if (SoundManager* sound = SoundManager::Instance(); sound && m_BGM_Stage) {
        // The same tune can still be on this channel when the stage is played again; it is then
        // cut at once before it is started anew.
        if (sound->GetBGMClip(SoundManager::BGM_TYPE::BGM1) == m_BGM_Stage) sound->StopBGM(0.0f);
        sound->PlayBGM(m_BGM_Stage, 0.0f, true, SoundManager::BGM_TYPE::BGM1);
    }
}

// ---- play ---------------------------------------------------------------------------------------

scr_02_11_FieldTutoDailyControl::eDIR_LIST scr_02_11_FieldTutoDailyControl::FoldDir(int flickDir) {
    // Eight swipe directions become four board directions, each taking one straight swipe and the
    // diagonal next to it. Up and Left_Up both give Up, and Right and Right_UP both give Right.
    // The tutorial's arrows point along these diagonals.
    switch (static_cast<F>(flickDir)) {
        case F::Up:
        case F::Left_Up:
            return eDIR_LIST::Up;
        case F::Down:
        case F::Right_Down:
            return eDIR_LIST::Down;
        case F::Left:
        case F::Left_Down:
            return eDIR_LIST::Left;
        case F::Right:
        case F::Right_UP:
            return eDIR_LIST::Right;
        default:
            return eDIR_LIST::None;
    }
}

// Fetches at most one direction: while one is still waiting in m_DirType no new one is read. The
// keyboard is asked only when the finger gave none.
void scr_02_11_FieldTutoDailyControl::FlickMove() {
    if (m_DirType != eDIR_LIST::None) return;
    FlickControl* flick = FlickControl::Instance();
    if (!flick) return;
    flick->PnlInVisible(Board(), false);
    m_DirType = FoldDir(ToInt(flick->GetFlickDir(FlickOperation::eMOVE_TYPE::Field)));
    if (m_DirType == eDIR_LIST::None) m_DirType = FoldDir(ToInt(flick->TakeKeyDir()));
}

// A missing board counts as finished, so the states that wait for the end of a move cannot hang on
// it.
bool scr_02_11_FieldTutoDailyControl::IsMoveEnd() const {
    scr_02_11_PnlTutoDailyManager* board = Board();
    return !board || board->IsMoveEnd();
}

bool scr_02_11_FieldTutoDailyControl::IsPossibleMove() const {
    const scr_02_11_PnlTutoDailyManager* board = Board();
    return board && board->IsPossibleMove();
}

// Turns the waiting direction into a move and picks the next state. A swipe that shifts nothing
// costs nothing: the state stays at MOVE as long as another move is possible, and only a stuck
// board leads to END_FAILED. The direction is used up on every path, so a refused swipe is not
// tried again in the next frame.
void scr_02_11_FieldTutoDailyControl::MovePosition() {
    if (m_DirType == eDIR_LIST::None) return;
    scr_02_11_PnlTutoDailyManager* board = Board();
    // No turn left: the swipe misses the quest and the board stays as it is.
    if (board && board->m_Goal.IsOutOfTurns()) {
        m_State = S::END_FAILED;
        SetIsBtnsEnable(false);
        m_DirType = eDIR_LIST::None;
        return;
    }
    // The board judges the move inside this call and leaves the result in m_LastMoveClear and
    // m_LastVerdict, which are read straight afterwards. An unset m_LastMoveClear is an ordinary
    // move, a set one with the verdict Clear is a win, and a set one with another verdict is a
    // miss.
    if (board && board->MovePositionDaily(m_DirType)) {
        board->ResettingCat();
        if (!board->m_LastMoveClear) {
            m_State = S::MOVE_WAIT;
        } else if (board->m_LastVerdict == scr_02_11_PnlTutoDailyManager::eVERDICT::Clear) {
            m_IsDailyClear = true;
            m_State = S::CLEAR_ZOOMWAIT;
            // Starts the time limit for the target panel's report. GameEnd normally leaves
            // CLEAR_ZOOMWAIT first.
            m_ZoomGuardTime = kZoomGiveUp;
            board->ClearSetting();
            if (!m_ClearEffectPref.empty()) world()->instantiate(m_ClearEffectPref, object());
        } else {
            m_State = S::QUEST_FAILED;
            // The miss window is held back for this time, so the player sees the move that caused
            // it.
            m_QuestFailedWaitTime = kQuestFailedWait;
        }
        SetIsBtnsEnable(false);
    } else if (!IsPossibleMove()) {
        m_State = S::END_FAILED;
        SetIsBtnsEnable(false);
    }
    m_DirType = eDIR_LIST::None;
}

// Turns the kitten by the cat's place on the board. It is called after each change that can move
// the cat: set-up, a finished move, a skill and the creation of the target panel.
void scr_02_11_FieldTutoDailyControl::SetKitPos() {
    scr_02_12_FieldDailyUIControl* ui = UI();
    scr_02_00_FieldUIControl* base = ui ? ui->m_Base.get() : nullptr;
    StageKitten* kitten = base ? base->m_Kitten.get() : nullptr;
    scr_02_11_PnlTutoDailyManager* board = Board();
    if (!kitten || !board) return;
    const BoardModel::CatCell cr = BoardModel::ColumnRow(board->CatPositionType());
    // The diagonal where column + row is 3 is the border, and its own cells are split between the
    // sides. Cell (1, 2) has the sum 3 and 1 < 2, so it counts as left; (2, 1) counts as right. As
    // 3 is odd, column and row are never equal there, so no cell is undecided.
    const bool catOnLeft = cr.x + cr.y < 3 || (cr.x + cr.y == 3 && cr.x < cr.y);
    if (rt::SpriteRenderer* s = kitten->m_Sprite.get()) s->flip_x = !catOnLeft;
}

void scr_02_11_FieldTutoDailyControl::SetIsBtnsEnable(bool isEnable) {
    // The tutorial keeps the menu off throughout.
    const bool enable = isEnable && m_StageType == eSTAGE_TYPE::DAILY;
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetIsEnableMenu(enable);
    if (scr_02_12_FieldDailyUIControl* ui = UI()) ui->SetIsEnableBtns(enable);
}

// ---- callbacks ----------------------------------------------------------------------------------

void scr_02_11_FieldTutoDailyControl::GameEnd() {
    // The target panel now exists. Only the clear that the move judged goes on from here; a miss
    // was decided (and its window opened) already.
    SetKitPos();
    // An open menu is looked through, since the state it will return to is the one that counts. A
    // report that comes after the time limit has already moved the state on is dropped, so the
    // wait is not started twice.
    const eSTATE_LIST now = m_State == S::OPTION ? m_OptionReturnState : m_State;
    // The tutorial's one target move is always a clear; its script runs the ending.
    if (m_StageType == eSTAGE_TYPE::DAILY && now != S::CLEAR_ZOOMWAIT) return;
    scr_02_11_PnlTutoDailyManager* board = Board();
    if (scr_02_12_FieldDailyUIControl* ui = UI())
        ui->SetClearObj(board ? board->StageClearPanel() : ePANEL_LEVEL::NONE);
    if (scr_02_00_FieldResultControl* result = m_FieldResultControl.get()) result->SetSuccessAnim();
    if (m_StageType == eSTAGE_TYPE::DAILY) SetStateFromCallback(S::CLEAR_WAIT);
}

// The goal being met does not end the stage by itself: the mark goes on, and the state changes
// only through the verdict of a move.
void scr_02_11_FieldTutoDailyControl::DailyClearEvent() {
    m_IsDailyClear = true;
    if (scr_02_12_FieldDailyUIControl* ui = UI()) ui->SetDailyClearMark(true);
}

void scr_02_11_FieldTutoDailyControl::DailyCountEvent(int num) {
    if (scr_02_12_FieldDailyUIControl* ui = UI()) ui->SetTargetMsg(num);
}

void scr_02_11_FieldTutoDailyControl::NewMaxObj(ePANEL_LEVEL panel, bool isNotFirst) {
    if (scr_02_12_FieldDailyUIControl* ui = UI()) {
        ui->SetCatGoal(panel);
        if (isNotFirst) ui->CallMargeEff();
    }
    scr_02_12_FieldDailyUIControl* ui = UI();
    scr_02_00_FieldUIControl* base = ui ? ui->m_Base.get() : nullptr;
    scr_02_11_PnlTutoDailyManager* board = Board();
    if (base && board) {
        if (StageKitten* kitten = base->m_Kitten.get()) {
            const int clear = ToInt(board->StageClearPanel());
            const int level = ToInt(panel);
            // The pose depends on the distance to the target. With a target of 10, levels from 8
            // give pose 2, levels 6 and 7 give pose 1, and lower levels give pose 0.
            kitten->SetPose(level > clear - 3 ? 2 : level > clear - 5 ? 1 : 0);
        }
    }
}

// Entry for the skill buttons, the menu button and the back key. Only MOVE lets it through, so a
// second press while a window is open or the board is moving has no effect.
void scr_02_11_FieldTutoDailyControl::SkillCallBack(eSKILL_TYPE skillType) {
    if (m_State != S::MOVE) return;
    scr_02_12_FieldDailyUIControl* ui = UI();
    if (skillType == eSKILL_TYPE::None) {
        // The menu uses SKILL as well, with m_SkillType None. That stops swipes, and
        // SkillEndCallBack tells the two uses apart by the skill.
        m_State = S::SKILL;
        m_SkillType = skillType;
        if (ui) ui->OpenMenu();
        return;
    }
    // Only the quest's own items.
    scr_02_11_PnlTutoDailyManager* board = Board();
    if (!ui || !ui->IsSkillPressable(skillType) || !board) return;
    // The state is set before the window opens, because the window's answer is accepted only in
    // this state and for this skill.
    m_State = S::SKILL;
    m_SkillType = skillType;
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (hub) hub->SetSkillType(ToInt(skillType));
    // The item window: the daily items, never the player's stock; OK only when the skill can act.
    CMsgWinItemEtcPrm prm = CMsgWinItemEtcPrm::Message(
        hub ? hub->GetSkillName(ToInt(skillType)) : std::string(), T(ID::DAILYQUE_17), eROULATTE_TYPE::Shop,
        ui->GetSkillNum(), hub ? hub->GetSkillComment(ToInt(skillType)) : std::string(), true, true, true);
    rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
    Window::ShowMsgWindow_ItemEtc(
        *world(),
        [self, skillType](Window*, eCALLBACK_TYPE type) {
            auto* c = self.get();
            if (!c) return;
            // An answer that no longer fits the current state or skill is ignored, so it cannot
            // start a skill or send an ending back to MOVE.
            if (c->m_State != S::SKILL || c->m_SkillType != skillType) return;
            if (type == eCALLBACK_TYPE::Ok) {
                c->CallSkillEvent();
            } else {
                // No, the close button, the back key: back to play, nothing spent.
                c->m_SkillType = eSKILL_TYPE::None;
                c->m_State = S::MOVE;
            }
        },
        prm, T(ID::DAILYQUE_10), T(ID::DAILYQUE_14), board->IsClickSkill(skillType));
    // It has no close button: the back key answers No.
    if (auto* w = dynamic_cast<scr_10_00_MsgWindowItemEtc*>(TopMsgWindow(*world())); w && w->m_Kind == "ItemEtc")
        w->m_IsBackKeyCancel = true;
}

void scr_02_11_FieldTutoDailyControl::CallSkillEvent() {
    const eSKILL_TYPE type = m_SkillType;
    // The board knows the skill before the display goes on: Clean runs through to its board work
    // at once, Change and LvUp wait for the picks in the selection window.
    if (scr_02_11_PnlTutoDailyManager* board = Board()) board->SkillCallEvent(type);
    if (scr_02_12_FieldDailyUIControl* ui = UI()) {
        ui->Call_SkillMsg(type);
    } else {
        // Without a display there is nothing to select with, so the use goes straight on as
        // confirmed.
        SkillEndCallBack(eCALLBACK_TYPE::Ok, type);
    }
}

// Handles two things by the skill. With None it is the menu's answer, where a restart or a way
// home changes nothing yet because its question is open. With a skill it is the end of the
// selection, after which the board either works or gives the picks up.
void scr_02_11_FieldTutoDailyControl::SkillEndCallBack(eCALLBACK_TYPE type, eSKILL_TYPE skillType) {
    scr_02_12_FieldDailyUIControl* ui = UI();
    if (skillType == eSKILL_TYPE::None) {
        // The menu closed: back to play unless a question is open.
        if (type == eCALLBACK_TYPE::Back || type == eCALLBACK_TYPE::Cancel) m_State = S::MOVE;
        return;
    }
    const bool isOk = type == eCALLBACK_TYPE::Ok;
    scr_02_11_PnlTutoDailyManager* board = Board();
    if (isOk) {
        // The item is spent (by the display), the cooldown restarts and a SkillUse quest counts
        // the use, once, before the board work begins.
        if (ui) ui->SetCTSkill(kCTDif);
        if (board) board->m_Goal.OnSkillUsed();
    }
    if (ui) ui->SetChallengeUI(true);
    // With no board there is no animation to wait for, so the state has to be brought back to MOVE
    // here.
    if (!board) {
        SkillAnimEnd();
        return;
    }
    rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
    // Set before SkillMsgCloseEvent, because the board may report the end while that call is still
    // running.
    board->m_SkillAnimEndCallBack = [self] {
        if (auto* c = self.get()) c->SkillAnimEnd();
    };
    // Ok starts the board work (its end comes back to SkillAnimEnd); anything else ends the use.
    board->SkillMsgCloseEvent(isOk, skillType);
}

// Acts only while a skill holds the state, directly or under an open menu. The first report
// changes that state, so a repeated one does nothing and an ending cannot be turned back into
// play.
void scr_02_11_FieldTutoDailyControl::SkillAnimEnd() {
    const bool inSkill = m_State == S::SKILL || (m_State == S::OPTION && m_OptionReturnState == S::SKILL);
    if (!inSkill) return;
    m_SkillType = eSKILL_TYPE::None;
    SetStateFromCallback(S::MOVE);
    if (scr_02_11_PnlTutoDailyManager* board = Board()) board->SkillAnimEnd();
    SetKitPos();
}

// Receives the confirmed answer of a menu question. A refused question does not arrive here; the
// display opens its menu again.
void scr_02_11_FieldTutoDailyControl::MsgEndCallBack(eMSG_TYPE type) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    if (type == eMSG_TYPE::ReStart) {
        RestartDaily();
    } else if (type == eMSG_TYPE::GoHome) {
        hub->SetHomeState(ToInt(eHOME_STATE::Default));
        RequestHome();
    }
}

// ---- the ends -----------------------------------------------------------------------------------

void scr_02_11_FieldTutoDailyControl::OpenMissWindow() {
    // Used for a stuck board, for used-up turns and for a missed quest. The state stays at one of
    // the two failed waits, in which StepDaily does nothing, so no second window opens over this
    // one.
    rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
    Window::ShowMsgWindow_MsgCom(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_ReStartEndEvent(type);
        },
        false, T(ID::DAILYQUE_23), T(ID::DAILYQUE_15), T(ID::DAILYQUE_10), T(ID::DAILYQUE_11), true);
}

void scr_02_11_FieldTutoDailyControl::MsgWindow_ReStartEndEvent(eCALLBACK_TYPE cbType) {
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetHomeState(ToInt(eHOME_STATE::Default));
    if (cbType == eCALLBACK_TYPE::Ok) {
        RestartDaily();
        return;
    }
    // Refusing the restart leads to the question about leaving. Refusing that too comes back to
    // the miss window, so the player goes round until one of them is answered with yes.
    rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
    Window::ShowMsgWindow_MsgCom(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_BreakEndEvent(type);
        },
        false, T(ID::DAILYQUE_08), T(ID::DAILYQUE_12), T(ID::DAILYQUE_10), T(ID::DAILYQUE_14), true);
}

void scr_02_11_FieldTutoDailyControl::MsgWindow_BreakEndEvent(eCALLBACK_TYPE cbType) {
    if (cbType == eCALLBACK_TYPE::Ok) {
        RequestHome();
        return;
    }
    OpenMissWindow();
}

void scr_02_11_FieldTutoDailyControl::RestartDaily() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopAllBGM(0.5f);
    const auto scene = static_cast<eSCENE_TYPE>(DailyQuest::CallDailyStage());
    auto* root = scr_00_00_SystemBaseControl::Instance();
    // A root busy with another change cannot take it: the scene starts again without the wipe.
    if (!root || !root->ReqestSceneWipe(scene, false)) world()->scenes().load(world()->scenes().current());
    // END without an awaited movie has no work in StepDaily, so the old stage stands still while
    // the scene changes.
    m_State = S::END;
}

// The common way home of a daily stage, from the menu, the miss window and the reward. Progress
// and stock are both saved here.
void scr_02_11_FieldTutoDailyControl::RequestHome() {
    m_HasRequestedHome = true;
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) root->ReqestSceneWipe(eSCENE_TYPE::Home, false);
    // The menu switch is kept in the hub and not in this scene, and the ending had turned it off;
    // it is turned on again before leaving.
    SetIsBtnsEnable(true);
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        hub->DailySave();
        hub->ShopSave();
    }
    // GETPUP_END calls RequestHome in each frame it lasts, so leaving that state here keeps the
    // request to a single one.
    m_State = S::END;
}

// Reached from the result movie's end, from its time limit, or directly when there is no result
// display. It acts only in END, so after the first call has moved on to the reward, a late second
// one does not restart the wait.
void scr_02_11_FieldTutoDailyControl::CallEnd() {
    m_IsMovieWait = false;
    if (m_State != S::END) return;
    // The reward is shown over the whole board again, not the clear zoom's close-up.
    if (UtilsControl* utils = UtilsControl::Instance()) utils->CameraReset();
    m_State = S::GETPUP_WAIT;
    m_GetItemWaitTime = kGetItemWait;
}

// Gives the reward first and shows it afterwards. The amounts before and after are kept in the
// controller, because the window displays them and a failed advertisement needs the old amount to
// undo the grant.
void scr_02_11_FieldTutoDailyControl::GrantReward() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) {
        m_State = S::GETPUP_END;
        return;
    }
    m_RewardAmount = hub->GetHowManyNum();
    m_RewardType = hub->GetDailyItemType();
    // A type outside the known range is treated as 0, which is the coin reward; other values are
    // used as the skill's number.
    if (m_RewardType < 0 || m_RewardType >= ToInt(DailyQuest::eGETITEM_TYPE::nMax)) m_RewardType = 0;
    std::string subTitle;
    eROULATTE_TYPE kind = eROULATTE_TYPE::Shop;
    if (m_RewardType == 0) {
        hub->SetBoostType(ToInt(eBOOST_TYPE::Coin));
        subTitle = T(ID::GALLERY_38);
        m_RewardBefore = hub->GetCoinPoint();
        hub->AddCoinPoint(m_RewardAmount);
        m_RewardAfter = hub->GetCoinPoint();
        kind = eROULATTE_TYPE::Field;
    } else {
        hub->SetSkillType(m_RewardType);
        subTitle = hub->GetSkillName(m_RewardType);
        m_RewardBefore = hub->GetSkillHave(m_RewardType);
        // SetSkillHave is used here as an addition, not as a new total: the undo in
        // MsgWindow_AdsDailyEndEvent passes it a difference in the same way.
        hub->SetSkillHave(m_RewardType, m_RewardAmount);
        m_RewardAfter = hub->GetSkillHave(m_RewardType);
    }
    m_RewardGrants = 1;
    // Saved before the window opens, so the reward is kept even if the game ends while the window
    // is showing.
    hub->DailySave();
    hub->ShopSave();
    rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
    const CMsgWinItemEtcPrm prm(T(ID::DAILYQUE_24), subTitle, kind, m_RewardAmount, m_RewardBefore, m_RewardAfter, true,
                                true);
    Window::ShowMsgWindow_ItemEtcAds(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_DailyGetItemNotAdsEndEvent(type);
        },
        prm, T(ID::LOGINBNS_08), T(ID::OK));
}

// Ok asks for the advertisement that doubles the reward. Any other answer keeps the single reward,
// which has already been given, and goes on to the way home.
void scr_02_11_FieldTutoDailyControl::MsgWindow_DailyGetItemNotAdsEndEvent(eCALLBACK_TYPE cbType) {
    if (cbType != eCALLBACK_TYPE::Ok) {
        m_State = S::GETPUP_END;
        return;
    }
    Analytics::AdsReward(Analytics::eREWARD_AREA::Daily);
    rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
    // A request function that has been set takes the place of the advertisement and reports its
    // result as a number through the same end event.
    if (m_RewardRequest) {
        m_RewardRequest([self](int result) {
            if (auto* c = self.get()) c->MsgWindow_AdsDailyEndEvent(result);
        });
        return;
    }
    UtilsControl* utils = UtilsControl::Instance();
    if (!utils) {
        // Nothing can show the advertisement here, so this counts as a failure, and the reward is
        // taken back and offered again.
        MsgWindow_AdsDailyEndEvent(ToInt(AdsManager::eREWARD_RESULT::FAIL));
        return;
    }
    UtilsReward::SetOnEndRewardEventCallback(*utils, [self](AdsManager::eREWARD_RESULT result) {
        if (auto* c = self.get()) c->MsgWindow_AdsDailyEndEvent(ToInt(result));
    });
    UtilsReward::ReqCallReward(*utils);
}

// Skipping keeps the single reward, a failure undoes it and offers it again, and a completed
// showing adds the same amount once more. Any other result is ignored and the state keeps waiting.
void scr_02_11_FieldTutoDailyControl::MsgWindow_AdsDailyEndEvent(int result) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const auto r = static_cast<AdsManager::eREWARD_RESULT>(result);
    if (r == AdsManager::eREWARD_RESULT::SKIP || !hub) {
        m_State = S::GETPUP_END;
        return;
    }
    if (r == AdsManager::eREWARD_RESULT::FAIL) {
        // The first grant is taken back and offered again: what the player held before.
        if (m_RewardType == 0) {
            // Adds the difference to the old amount, which is negative here. With 100 coins before
            // and a reward of 50 the player holds 150, so 100 - 150 = -50 is added and 100 remain.
            hub->AddCoinPoint(m_RewardBefore - hub->GetCoinPoint());
        } else {
            hub->SetSkillHave(m_RewardType, m_RewardBefore - hub->GetSkillHave(m_RewardType));
        }
        m_RewardGrants = 0;
        m_State = S::GETPUP_WAIT;
        // With no time left to wait, the next step in GETPUP_WAIT calls GrantReward, which grants
        // the amount anew and opens its window again.
        m_GetItemWaitTime = 0.0f;
        return;
    }
    if (r != AdsManager::eREWARD_RESULT::SHOW) return;
    std::string subTitle;
    eROULATTE_TYPE kind = eROULATTE_TYPE::Shop;
    if (m_RewardType == 0) {
        hub->SetBoostType(ToInt(eBOOST_TYPE::Coin));
        subTitle = T(ID::GALLERY_38);
        // Only the second half is added, as the first was given in GrantReward. From 100 coins and
        // a reward of 50 the amounts are 150 and then 200, and the window shows 50 x 2 = 100 as
        // the gain.
        hub->AddCoinPoint(m_RewardAmount);
        m_RewardAfter = hub->GetCoinPoint();
        kind = eROULATTE_TYPE::Field;
    } else {
        subTitle = hub->GetSkillName(m_RewardType);
        hub->SetSkillHave(m_RewardType, m_RewardAmount);
        m_RewardAfter = hub->GetSkillHave(m_RewardType);
    }
    m_RewardGrants = 2;
    hub->ShopSave();
    rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
    const CMsgWinItemEtcPrm prm(T(ID::DAILYQUE_25), subTitle, kind, m_RewardAmount * 2, m_RewardBefore, m_RewardAfter,
                                false, false);
    Window::ShowMsgWindow_ItemEtc(
        *world(),
        [self](Window*, eCALLBACK_TYPE) {
            if (auto* c = self.get()) c->m_State = S::GETPUP_END;
        },
        prm, T(ID::OK));
}

// ---- per frame ----------------------------------------------------------------------------------

void scr_02_11_FieldTutoDailyControl::on_step(float dt) {
    if (m_StageType == eSTAGE_TYPE::TUTO) {
        StepTuto(dt);
    } else {
        StepDaily(dt);
    }
    // Set anew in every frame, because each part of the condition can change by itself: resuming
    // is allowed only while the player could swipe, with no window backdrop and no fade.
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        const PupMsgBG* backdrop = PupMsgBG::Instance();
        root->SetIsEnableResumeProcess(m_State == S::MOVE && !(backdrop && backdrop->IsEnable()) && !root->m_IsFade);
    }
}

// Handles one state per call, so a state set here takes effect in the next frame. An ordinary move
// goes from MOVE through MOVE_WAIT and RESETTING back to MOVE. States that wait for a window or a
// skill have no case and stay until a callback changes them.
void scr_02_11_FieldTutoDailyControl::StepDaily(float dt) {
    switch (m_State) {
        case S::MOVE:
            // Repeated in each frame of MOVE, which is how the buttons come back after a move, a
            // skill or a closed menu. It stands before MovePosition, so a move made in this frame
            // can still turn them off.
            SetIsBtnsEnable(true);
            FlickMove();
            MovePosition();
            break;
        case S::MOVE_WAIT:
            // New panels have to wait until the old ones have finished travelling; only then does
            // RESETTING change the board.
            if (IsMoveEnd()) m_State = S::RESETTING;
            break;
        case S::RESETTING:
            if (scr_02_11_PnlTutoDailyManager* board = Board()) {
                // The new panel is made once per completed move, before the cooldown is counted
                // down and before swipes are accepted again.
                board->MakeFieldObjDaily();
                board->CatSwing();
            }
            SetKitPos();
            if (scr_02_12_FieldDailyUIControl* ui = UI()) ui->SetCTSkillCountDown();
            m_State = S::MOVE;
            break;
        case S::END_FAILED:
            // The state changes before the window opens, so the next frame does not open another.
            m_State = S::END_FAILED_WAIT;
            OpenMissWindow();
            break;
        case S::CLEAR_ZOOMWAIT:
            // The target panel reports its creation once its travel ends; should that report never
            // come, the clear still goes on.
            m_ZoomGuardTime -= dt;
            if (m_ZoomGuardTime <= 0.0f) m_State = S::CLEAR_WAIT;
            break;
        case S::CLEAR_WAIT:
            m_ClearWaitTime -= dt;
            if (m_ClearWaitTime < 0.0f) m_State = S::END_CLEAR;
            break;
        case S::QUEST_FAILED:
            m_QuestFailedWaitTime -= dt;
            if (m_QuestFailedWaitTime <= 0.0f) {
                m_State = S::QUEST_FAILED_WAIT;
                OpenMissWindow();
            }
            break;
        case S::END_CLEAR: {
            // END has to be set before the movie is called, because CallEnd does nothing in
            // another state and can run within this very step when there is no result display.
            m_State = S::END;
            if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
                hub->SetIsDailyClear(true);
                hub->SetHomeState(ToInt(eHOME_STATE::DailyItemGet));
            }
            if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM(0.0f);
            Analytics::DailyStageEnd(ToInt(m_QuestData ? m_QuestData->m_QuestType : QUEST_TYPE::None),
                                     m_QuestData ? ToInt(m_QuestData->m_ClearPanel) - 5 : 0);
            // The time limit is armed before the movie starts, so a CallEnd that comes at once can
            // still clear it.
            m_IsMovieWait = true;
            m_MovieWaitTime = kMovieGiveUp;
            if (scr_02_00_FieldResultControl* result = m_FieldResultControl.get()) {
                rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
                result->m_ResultEndCallBack = [self] {
                    if (auto* c = self.get()) c->CallEnd();
                };
                result->CallPlayMovie(false);
            } else {
                CallEnd();
            }
            break;
        }
        case S::END:
            // A result movie that never reports its end still leads to the reward.
            if (m_IsMovieWait) {
                m_MovieWaitTime -= dt;
                if (m_MovieWaitTime <= 0.0f) CallEnd();
            }
            break;
        case S::GETPUP_WAIT:
            m_GetItemWaitTime -= dt;
            if (m_GetItemWaitTime <= 0.0f) {
                // Set before GrantReward and not after it: without a hub GrantReward sets
                // GETPUP_END itself, and that must not be overwritten.
                m_State = S::GETPUP_ENDWAIT;
                GrantReward();
            }
            break;
        case S::GETPUP_END:
            RequestHome();
            break;
        default:
            break;
    }
}

// ---- tutorial -----------------------------------------------------------------------------------

void scr_02_11_FieldTutoDailyControl::SetScreenText(const std::string& text) {
    if (rt::UiText* t = m_ScreenText.get()) t->set_text(text);
}

// A number without a group is ignored, so a scene built without step groups still runs the script.
void scr_02_11_FieldTutoDailyControl::ShowStepGroup(int k) {
    if (k >= 0 && k < static_cast<int>(m_ActiveObj_Step.size()))
        m_ActiveObj_Step[static_cast<std::size_t>(k)].SetVisible();
}

// True only in the frame in which a press begins, by the primary button, any touch or a key.
// Holding does not count, so one press answers one prompt.
bool scr_02_11_FieldTutoDailyControl::IsPressed() const {
    const rt::Input& input = world()->input();
    if (input.primary_pressed_this_frame()) return true;
    for (const rt::Touch& t : input.touches())
        if (t.phase == rt::TouchPhase::Began) return true;
    return GoOnKey() != rt::Key::None;
}

rt::Key scr_02_11_FieldTutoDailyControl::GoOnKey() const {
    // The focus takes the keys it uses out of the frame before the game reads them.
    const rt::Input& input = world()->input();
    // Space is looked at first, so it wins when both keys go down in the same frame. The key
    // itself is returned because the hold step has to watch for its release.
    for (rt::Key k : {rt::Key::Space, rt::Key::Enter})
        if (input.key_pressed(k)) return k;
    return rt::Key::None;
}

// Takes the two raw directions that the prompt accepts and the board move they stand for. Any
// other swipe is dropped and the script stays at its step. True means that the swipe was accepted;
// whether the board really moved is not reported.
bool scr_02_11_FieldTutoDailyControl::TutoSwipe(int dirA, int dirB, eDIR_LIST move) {
    FlickControl* flick = FlickControl::Instance();
    if (!flick) return false;
    int dir = ToInt(flick->GetFlickDir(FlickOperation::eMOVE_TYPE::Field));
    if (dir == ToInt(F::None)) dir = ToInt(flick->TakeKeyDir());
    if (dir != dirA && dir != dirB) return false;
    TutoMove(move);
    return true;
}

// The tutorial's counterpart of MovePosition: the same calls to the board, but without turns,
// verdicts or button changes, since the script decides what follows.
void scr_02_11_FieldTutoDailyControl::TutoMove(eDIR_LIST dir) {
    scr_02_11_PnlTutoDailyManager* board = Board();
    if (!board) return;
    if (board->MovePositionDaily(dir)) {
        board->ResettingCat();
        if (board->m_LastMoveClear) {
            board->ClearSetting();
            if (!m_ClearEffectPref.empty()) world()->instantiate(m_ClearEffectPref, object());
        }
    }
}

// Starts the hold step from the beginning. The time needed is not reset here, because SCREEN_PUSH
// loads it again with the next press.
void scr_02_11_FieldTutoDailyControl::ScreenWaitReset() {
    m_TutoState = TS::SCREEN_PUSH;
    m_StartPoint = {};
    m_WaitPoint = {};
    m_HoldKey = rt::Key::None;
}

void scr_02_11_FieldTutoDailyControl::StepTuto(float dt) {
    // The two timers before the switch run beside the script, whatever its state is.
    // ClearMovieStart starts them, and they go on while the states wait for the movie.
    if (m_IsFadeOut) {
        m_FadeOutWaitTime -= dt;
        if (m_FadeOutWaitTime <= 0.0f) {
            m_IsFadeOut = false;
            rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
            FadeControl* fade = FadeControl::Instance();
            // Frames over a float: 55 frames are 1.83 s, not a whole-number second.
            const bool kicked = fade && fade->_Kick(FadeControl::eFADE_TYPE::Out, m_WhiteOutFrame / 30.0f, [self] {
                if (auto* c = self.get()) c->WhiteOutEvent();
            });
            // If the fade cannot be started, the white-out is reported by hand, since FADE_OP_WAIT
            // would otherwise wait for it without end.
            if (!kicked) WhiteOutEvent();
        }
    }
    if (m_IsBGFadeOut) {
        m_BGFadeOutWaitTime -= dt;
        if (m_BGFadeOutWaitTime <= 0.0f) {
            m_IsBGFadeOut = false;
            if (rt::Object* col = m_ColCtrl.get())
                if (auto* panel = col->get<scr_10_00_PrfColPanelControl>())
                    panel->_Kick(scr_10_00_PrfColPanelControl::eFADE_TYPE::Out, kColFade);
        }
    }
    scr_02_11_PnlTutoDailyManager* board = Board();
    FlickControl* flick = FlickControl::Instance();
    switch (m_TutoState) {
        case TS::START: {
            const auto* root = scr_00_00_SystemBaseControl::Instance();
            // The script does not begin under the fade of the scene change; its waiting time
            // starts only after that fade is over.
            if (root && root->m_IsFade) break;
            m_WaitTime = m_BaseWaitTime;
            m_TutoState = TS::START_WAIT;
            break;
        }
        case TS::START_WAIT:
            m_WaitTime -= dt;
            if (m_WaitTime <= 0.0f) {
                ShowStepGroup(0);
                SetScreenText(T(ID::TUTORIAL_00));
                m_TutoState = TS::MSG_RD;
            }
            break;
        // The MSG states last a single frame, so a swipe is first read in the frame after its
        // prompt has appeared.
        case TS::MSG_RD:
            m_TutoState = TS::MOVE_RD;
            break;
        case TS::MOVE_RD:
            if (TutoSwipe(ToInt(F::Down), ToInt(F::Right_Down), eDIR_LIST::Down)) m_TutoState = TS::MOVE_WAITRD;
            break;
        // From here each MAKE_OBJ state places the panel the script needs next. It comes after the
        // wait for the previous move, so the panel does not appear under moving ones.
        case TS::MAKE_OBJ:
            ShowStepGroup(1);
            if (board) board->MakeFieldObjAt(m_TutoMakeObjDatas[1].m_Panel, m_TutoMakeObjDatas[1].m_PanelNo, false);
            m_TutoState = TS::MSG_RU;
            break;
        case TS::MSG_RU:
            m_TutoState = TS::MOVE_RU;
            break;
        case TS::MOVE_RU:
            if (TutoSwipe(ToInt(F::Right), ToInt(F::Right_UP), eDIR_LIST::Right)) m_TutoState = TS::MOVE_WAITRU;
            break;
        case TS::MAKE_OBJ2:
            ShowStepGroup(2);
            if (rt::Object* mark = m_TriangleImage.get()) mark->set_active(true);
            SetScreenText(T(ID::TUTORIAL_02));
            if (board) board->MakeFieldObjAt(m_TutoMakeObjDatas[2].m_Panel, m_TutoMakeObjDatas[2].m_PanelNo, false);
            m_TutoState = TS::TAP_WAIT;
            break;
        // The two tap steps are separate states, and one call handles one state. A press is
        // therefore used up by the prompt it was meant for and cannot skip the next one.
        case TS::TAP_WAIT:
            if (IsPressed()) {
                ShowStepGroup(3);
                SetScreenText(T(ID::TUTORIAL_03));
                m_TutoState = TS::TAP_WAIT2;
            }
            break;
        case TS::TAP_WAIT2:
            // A press begun in the frame that showed this prompt belongs to the previous one.
            if (IsPressed()) {
                ShowStepGroup(4);
                if (rt::Object* mark = m_TriangleImage.get()) mark->set_active(false);
                SetScreenText(T(ID::TUTORIAL_04));
                m_TutoState = TS::MSG_RU2;
            }
            break;
        case TS::MSG_RU2:
            m_TutoState = TS::MOVE_RU2;
            break;
        case TS::MOVE_RU2:
            if (TutoSwipe(ToInt(F::Right), ToInt(F::Right_UP), eDIR_LIST::Right)) m_TutoState = TS::MOVE_WAITRU2;
            break;
        case TS::MAKE_OBJ3:
            ShowStepGroup(5);
            if (board) board->MakeFieldObjAt(m_TutoMakeObjDatas[5].m_Panel, m_TutoMakeObjDatas[5].m_PanelNo, false);
            m_TutoState = TS::MSG_LU2;
            break;
        case TS::MSG_LU2:
            m_TutoState = TS::MOVE_LU2;
            break;
        case TS::MOVE_LU2:
            if (TutoSwipe(ToInt(F::Left_Up), ToInt(F::Up), eDIR_LIST::Up)) m_TutoState = TS::MOVE_WAITLU2;
            break;
        case TS::MAKE_OBJ4:
            ShowStepGroup(6);
            if (board) board->MakeFieldObjAt(m_TutoMakeObjDatas[6].m_Panel, m_TutoMakeObjDatas[6].m_PanelNo, false);
            m_TutoState = TS::MSG_LD;
            break;
        case TS::MSG_LD:
            m_TutoState = TS::MOVE_LD;
            break;
        case TS::MOVE_LD:
            if (TutoSwipe(ToInt(F::Left_Down), ToInt(F::Left), eDIR_LIST::Left)) m_TutoState = TS::MOVE_WAITLD;
            break;
        case TS::MAKE_OBJ5:
            ShowStepGroup(7);
            if (board) board->MakeFieldObjAt(m_TutoMakeObjDatas[7].m_Panel, m_TutoMakeObjDatas[7].m_PanelNo, false);
            SetScreenText(T(ID::TUTORIAL_16));
            m_TutoState = TS::SCREEN_PUSH;
            break;
        // Waits for a press that begins now; a finger that is already down does not count. Without
        // a recogniser 0.5 seconds are asked for.
        case TS::SCREEN_PUSH: {
            const rt::Input& input = world()->input();
            if (input.touch_count() > 0 && input.touches()[0].phase == rt::TouchPhase::Began) {
                m_VisibleWaitTime = flick ? flick->m_VisibleObjTime : 0.5f;
                m_StartPoint = input.touches()[0].position;
                m_HoldKey = rt::Key::None;
                m_TutoState = TS::SCREEN_PRESS;
            } else if (const rt::Key k = GoOnKey(); k != rt::Key::None) {
                // Space or Enter held down is the press held still.
                m_VisibleWaitTime = flick ? flick->m_VisibleObjTime : 0.5f;
                m_HoldKey = k;
                m_TutoState = TS::SCREEN_PRESS;
            }
            break;
        }
        case TS::SCREEN_PRESS: {
            const rt::Input& input = world()->input();
            // A press by key is followed only by its key, a press by touch only by the first
            // touch. m_HoldKey tells which of the two is being watched.
            if (m_HoldKey != rt::Key::None) {
                if (!input.key_held(m_HoldKey)) {
                    ScreenWaitReset();
                    break;
                }
            } else if (input.touch_count() == 0) {
                ScreenWaitReset();
                break;
            }
            if (m_HoldKey == rt::Key::None) {
                const rt::Touch& touch = input.touches()[0];
                if (touch.phase != rt::TouchPhase::Moved && touch.phase != rt::TouchPhase::Stationary) {
                    ScreenWaitReset();
                    break;
                }
                m_WaitPoint = touch.position;
                const float dx = m_WaitPoint.x - m_StartPoint.x;
                const float dy = m_WaitPoint.y - m_StartPoint.y;
                const float minimum = flick ? static_cast<float>(flick->m_MinimumMoveNum) : 40.0f;
                // The finger has to stay within the distance at which a swipe begins. With a
                // minimum of 40, a shift of (24, 32) is exactly 40 and starts the step over, while
                // (20, 30) is about 36 and is still a hold.
                if (std::sqrt(dx * dx + dy * dy) >= minimum) {
                    ScreenWaitReset();
                    break;
                }
            }
            // Counts only while every check above has passed. A broken hold leaves earlier, so the
            // whole time has to be held in one go.
            m_VisibleWaitTime -= dt;
            if (m_VisibleWaitTime > 0.0f) break;
            if (board) board->CallPnlVisible(true);
            ShowStepGroup(8);
            if (rt::Object* bg = m_SeeThroughBG.get()) bg->set_active(true);
            SetScreenText(T(ID::TUTORIAL_17));
            m_TutoState = TS::SCREEN_RELEASE;
            break;
        }
        case TS::SCREEN_RELEASE:
            // Button, touches and the held key all have to be up. Otherwise the board would close
            // while the player is still holding it open by another input.
            if (!world()->input().primary_down() && world()->input().touch_count() == 0 &&
                (m_HoldKey == rt::Key::None || !world()->input().key_held(m_HoldKey))) {
                m_HoldKey = rt::Key::None;
                if (board) board->CallPnlVisible(false);
                m_WaitTime = m_TriangleMarkWait;
                m_TutoState = TS::TRIANGLE_WAIT;
            }
            break;
        // The tap mark comes after a short wait. Presses made in the meantime are not remembered,
        // so the player has to press after the mark has appeared.
        case TS::TRIANGLE_WAIT:
            m_WaitTime -= dt;
            if (m_WaitTime <= 0.0f) {
                if (rt::Object* mark = m_TriangleImage.get()) mark->set_active(true);
                m_TutoState = TS::TAP_WAIT3;
            }
            break;
        case TS::TAP_WAIT3:
            if (IsPressed()) {
                if (rt::Object* mark = m_TriangleImage.get()) mark->set_active(false);
                if (rt::Object* bg = m_SeeThroughBG.get()) bg->set_active(false);
                m_TutoState = TS::MAKE_OBJ6;
            }
            break;
        case TS::MAKE_OBJ6:
            ShowStepGroup(9);
            if (board) board->MakeFieldObjAt(m_TutoMakeObjDatas[9].m_Panel, m_TutoMakeObjDatas[9].m_PanelNo, false);
            m_TutoState = TS::MSG_LU3;
            break;
        case TS::MSG_LU3:
            m_TutoState = TS::MOVE_LU3;
            break;
        case TS::MOVE_LU3: {
            // The same reading as in TutoSwipe, written out because group 10 has to hide the
            // arrows and the prompt before the board makes its last move.
            FlickControl* f = FlickControl::Instance();
            if (!f) break;
            int dir = ToInt(f->GetFlickDir(FlickOperation::eMOVE_TYPE::Field));
            if (dir == ToInt(F::None)) dir = ToInt(f->TakeKeyDir());
            if (dir == ToInt(F::Left_Up) || dir == ToInt(F::Up)) {
                ShowStepGroup(10);
                TutoMove(eDIR_LIST::Up);
                m_TutoState = TS::MOVE_WAITLU3;
            }
            break;
        }
        case TS::MOVE_WAITRD:
        case TS::MOVE_WAITRU:
        case TS::MOVE_WAITRU2:
        case TS::MOVE_WAITLU2:
        case TS::MOVE_WAITLD:
        case TS::MOVE_WAITLU3:
            SetKitPos();
            if (IsMoveEnd()) {
                // Each wait leads to the step paired with it here. The inner break leaves only the
                // loop over the pairs, so the check for MOVIE_WAIT below still runs.
                static constexpr std::pair<TS, TS> kNext[] = {
                    {TS::MOVE_WAITRD, TS::MAKE_OBJ},   {TS::MOVE_WAITRU, TS::MAKE_OBJ2},
                    {TS::MOVE_WAITRU2, TS::MAKE_OBJ3}, {TS::MOVE_WAITLU2, TS::MAKE_OBJ4},
                    {TS::MOVE_WAITLD, TS::MAKE_OBJ5},  {TS::MOVE_WAITLU3, TS::MOVIE_WAIT},
                };
                for (const auto& [from, to] : kNext)
                    if (from == m_TutoState) {
                        m_TutoState = to;
                        break;
                    }
                // Loaded only on the change to MOVIE_WAIT, so the finished board stays in view for
                // this time before the movie starts.
                if (m_TutoState == TS::MOVIE_WAIT) m_WaitTime = m_ClearWaitTime;
            }
            break;
        case TS::MOVIE_WAIT:
            m_WaitTime -= dt;
            if (m_WaitTime <= 0.0f) m_TutoState = TS::CLEAR_MOVIE;
            break;
        case TS::CLEAR_MOVIE: {
            // Set first, because ClearMovie acts only in MOVIE_ENDWAIT and is called within this
            // step when there is no result display.
            m_TutoState = TS::MOVIE_ENDWAIT;
            m_TutoMovieGuard = kMovieGiveUp;
            rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
            if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM(0.0f);
            if (scr_02_00_FieldResultControl* result = m_FieldResultControl.get()) {
                result->m_ResultEndCallBack = [self] {
                    if (auto* c = self.get()) c->ClearMovie();
                };
                result->m_MoviePlayCallBack = [self] {
                    if (auto* c = self.get()) c->ClearMovieStart();
                };
                result->CallPlayMovie(true);
            } else {
                // The order counts: ClearMovie moves the state to FADE_OP_WAIT, in which
                // ClearMovieStart refuses to work, and the white-out it starts would then be
                // missing.
                ClearMovieStart();
                ClearMovie();
            }
            break;
        }
        case TS::MOVIE_ENDWAIT:
        case TS::FADE_OP_ENDWAIT:
            // A movie that never reports still lets the tutorial end.
            m_TutoMovieGuard -= dt;
            if (m_TutoMovieGuard <= 0.0f) {
                // Does by hand what the movie should have reported. If the start was reported and
                // only the end is missing, ClearMovieStart sees its own flags and does nothing, so
                // the fades are not started twice.
                if (m_TutoState == TS::MOVIE_ENDWAIT) {
                    ClearMovieStart();
                    ClearMovie();
                } else {
                    OPStart();
                }
            }
            break;
        case TS::FADE_OP_WAIT:
            // The white-out and the movie's end can come in either order, and both are needed: the
            // opening may begin only behind a white screen and after the first movie. The flags
            // keep whichever came first.
            if (m_WhiteOut && m_CallOPMovie) {
                m_WhiteOut = false;
                m_CallOPMovie = false;
                m_TutoState = TS::FADE_OP_ENDWAIT;
                m_TutoMovieGuard = kOpeningGiveUp;
                rt::Handle<scr_02_11_FieldTutoDailyControl> self(this);
                if (scr_02_00_FieldResultControl* result = m_FieldResultControl.get()) {
                    result->m_MoviePlayCallBack = [self] {
                        if (auto* c = self.get()) c->OPStart();
                    };
                    // The end callback still belongs to the first movie, so it is removed before
                    // the same display is used for the opening.
                    result->m_ResultEndCallBack = nullptr;
                    result->SetOPAnim();
                    result->CallOPAnim();
                } else {
                    OPStart();
                }
            }
            break;
        case TS::OP_ENDWAIT:
            // The timer of the white-out is used again here. That is free by now, because this
            // state can be reached only after the white-out has finished and m_IsFadeOut is off.
            m_FadeOutWaitTime -= dt;
            if (m_FadeOutWaitTime <= 0.0f) {
                // END is set together with the request, so home is asked for and the finished
                // tutorial reported a single time.
                m_TutoState = TS::END;
                RequestHomeTuto();
                Analytics::TutoClear();
            }
            break;
        default:
            break;
    }
}

void scr_02_11_FieldTutoDailyControl::ClearMovieStart() {
    // Both the movie's start and the time limit can call this. A running white-out, a finished one
    // or a state that is already further on shows that the work has been done.
    if (m_IsFadeOut || m_WhiteOut || m_TutoState == TS::FADE_OP_WAIT) return;
    if (rt::Object* col = m_ColCtrl.get())
        if (auto* panel = col->get<scr_10_00_PrfColPanelControl>())
            panel->_Kick(scr_10_00_PrfColPanelControl::eFADE_TYPE::In, kColFade);
    scr_02_12_FieldDailyUIControl* ui = UI();
    scr_02_00_FieldUIControl* base = ui ? ui->m_Base.get() : nullptr;
    if (scr_02_11_PnlTutoDailyManager* board = Board()) {
        // The walking cats belong to the display and not to the board, so their sprites are passed
        // along to fade with it; without a display the list is empty.
        board->SetFadeSprite(kColFade, base ? base->CatWalkSprites() : std::vector<rt::Handle<rt::SpriteRenderer>>{});
    }
    if (ui) ui->SetGaugeShown(false);
    m_IsFadeOut = true;
    m_FadeOutWaitTime = 2.6666667f;
    m_IsBGFadeOut = true;
    // Chosen to meet the end of the white-out: it starts after 2.67 seconds, and with 55 frames it
    // takes 55 / 30 = 1.83 seconds, which makes 4.5. The colour panel thus goes away when the
    // screen is already white.
    m_BGFadeOutWaitTime = 4.5f;
}

// Works only while the movie is being waited for, so a late report after the time limit cannot
// throw the script back.
void scr_02_11_FieldTutoDailyControl::ClearMovie() {
    if (m_TutoState != TS::MOVIE_ENDWAIT) return;
    m_TutoState = TS::FADE_OP_WAIT;
    m_CallOPMovie = true;
}

void scr_02_11_FieldTutoDailyControl::WhiteOutEvent() {
    m_WhiteOut = true;
}

void scr_02_11_FieldTutoDailyControl::OPStart() {
    // Called by the opening's start or by its time limit. The first call moves the state on, so
    // the second neither touches the fade again nor restarts the final wait.
    if (m_TutoState != TS::FADE_OP_ENDWAIT) return;
    // A length of 0 lifts the white at once, as the opening is now showing behind it.
    if (FadeControl* fade = FadeControl::Instance()) fade->_Kick(FadeControl::eFADE_TYPE::In, 0.0f, nullptr);
    m_TutoState = TS::OP_ENDWAIT;
    m_FadeOutWaitTime = kOpeningWait;
}

// Undoes the menu lock from StartUp, marks the tutorial as done and leaves. The save comes before
// the scene request, and the home request itself still runs when there is no hub.
void scr_02_11_FieldTutoDailyControl::RequestHomeTuto() {
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        hub->SetIsTutoClear(true);
        hub->SetIsEnableMenu(true);
        // Written at once: a process that ends during the change to home must not show it again.
        hub->AllSave();
    }
    m_HasRequestedHome = true;
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) root->ReqestScene(eSCENE_TYPE::Home, true, 1.0f, false);
}

// Without a quest, as in the tutorial, the type is None and the number 0. The counter and the
// target come from the board and are left out when it is gone. In the tutorial goalMet is true
// from the start, because StartUp sets it.
void scr_02_11_FieldTutoDailyControl::expose(rt::Exposed& out) const {
    out.add("stageType", m_StageType == eSTAGE_TYPE::TUTO ? "TUTO" : "DAILY");
    out.add("state", StateName(m_State));
    out.add("tutoState", TutoStateName(m_TutoState));
    out.add("questType", ToInt(m_QuestData ? m_QuestData->m_QuestType : QUEST_TYPE::None));
    out.add("goalNum", m_QuestData ? m_QuestData->m_Num : 0);
    out.add("goalMet", m_IsDailyClear);
    if (const scr_02_11_PnlTutoDailyManager* board = Board()) {
        out.add("counter", board->GetClearCountDown());
        out.add("target", ToInt(board->StageClearPanel()));
    }
}

/*
 * Drives an event stage as a state machine: on_step acts on m_StateEx, and the board, the display
 * and the message windows answer through callbacks that change it. A swipe leads from MOVE through
 * MOVE_WAIT to RESETTING, or to CATHAND while a paw is busy, and back to MOVE. A finished run
 * passes END_CLEAR, where Settle stores the result and starts showing it, then END and TOUCH_WAIT
 * before the way home. The winter controller keeps this flow and replaces single steps, adding an
 * event total and a queue of earned calendar entries that it hands out once the move is over.
 */
#include "event/ex_base_control.h"

#include <algorithm>
#include <cmath>

#include "base/notice_text.h"
#include "base/text_manager.h"
#include "board/flick_control.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "runtime/world.h"
#include "shell/system_base_control.h"
#include "sound/sound_manager.h"
#include "stage/field_result_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"
#include "windows/pup_msg_bg.h"

namespace {

using ID = TextData_SCT::ID;
using Window = scr_10_00_MsgWindowBaseControl;
using Analytics = AnalyticsController;
using eSTATE = scr_02_10_ExBaseControl::eSTATE_LIST;

std::string T(ID id) {
    return TextManager::Text(id);
}

constexpr int kAdventGetEnd = 2;     // eADVENT_STATE::Get_End
constexpr int kAdventTargetMsg = 1;  // eADVENT_MSG::Target_Score

}  // namespace

// The enum value is the index, so the table needs one name per state in the order of eSTATE_LIST.
// Values outside 0 to nMax - 1 give "?".
const char* scr_02_10_ExBaseControl::StateName(eSTATE_LIST state) {
    static constexpr const char* kNames[] = {
        "NONE",
        "CATHAND",
        "WAIT",
        "WAIT_POPUP",
        "BOOST_END",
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
        "END_CLEAR",
        "END_WAIT",
        "TOUCH_WAIT",
        "END",
    };
    const int i = ToInt(state);
    return i >= 0 && i < ToInt(eSTATE_LIST::nMax) ? kNames[i] : "?";
}

// Each threshold belongs to the higher grade: a score equal to kGreatScore gives 1, one equal to
// kFantasticScore gives 2.
int scr_02_10_ExBaseControl::ResultGrade(int score) {
    if (score < kGreatScore) return 0;
    return score < kFantasticScore ? 1 : 2;
}

// Runs from 1 to 3, so even the lowest grade is above a stored 0 when Settle compares the two.
int scr_02_10_ExBaseControl::IconGrade(int score) {
    return ResultGrade(score) + 1;
}

// ---- start ----------------------------------------------------------------------------------------

void scr_02_10_ExBaseControl::on_start() {
    if (FlickControl* flick = FlickControl::Instance()) flick->SetIsField(true);
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Stage ids above Stage5 leave the last played stage as it was; Settle later reads that value.
    if (hub && ToInt(m_StageID) <= ToInt(eSTAGE_ID::Stage5)) hub->SetLastPlayStage(ToInt(m_StageID));
    if (!m_ColPanel.empty()) m_ColCtrl = world()->instantiate(m_ColPanel, object());
    m_PnlMng = m_ExPnlMng.get();
    // The start of a run saves once.
    SaveDataControl::Batch startSave;
    Init();
}

// The order matters: InitField binds the board's callbacks and restores the score before InitData
// sets up the board.
void scr_02_10_ExBaseControl::Init() {
    InitField();
    InitData();
}

// Each callback holds a handle to the controller, so a board or display that outlives it calls
// into nothing. Both versions of InitField call this before they use the board or the display.
void scr_02_10_ExBaseControl::BindCallbacks() {
    rt::Handle<scr_02_10_ExBaseControl> self(this);
    if (scr_02_10_ExPnlManager* board = ExBoard()) {
        board->SetMargeEvent();
        board->m_HandEndCallBack = [self] {
            if (auto* c = self.get()) c->HandEnd();
        };
        board->m_DelMargeCallBack = [self] {
            if (auto* c = self.get()) c->DelMarge();
        };
        board->m_ScoreCallBack = [self](ePANEL_LEVEL level) {
            if (auto* c = self.get()) c->SetScore(level);
        };
    }
    if (scr_02_10_ExUIControl* ui = ExUI()) {
        ui->m_SkillClickCallback = [self](eSKILL_TYPE type) {
            if (auto* c = self.get()) c->SkillCallBack(type);
        };
        ui->m_SkillEndCallback = [self](eCALLBACK_TYPE type, eSKILL_TYPE skill) {
            if (auto* c = self.get()) c->SkillEndCallBack(type, skill);
        };
        ui->m_MsgCallback = [self](StageMenu::eMSG_TYPE type) {
            if (auto* c = self.get()) c->MsgEndCallBack(type);
        };
    }
}

void scr_02_10_ExBaseControl::InitField() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    BindCallbacks();
    if (scr_02_10_ExPnlManager* board = ExBoard(); board && hub) board->SetScore(hub->GetRefScore());
    if (hub) {
        for (ePANEL_LEVEL level : {ePANEL_LEVEL::RANK1, ePANEL_LEVEL::RANK2}) {
            // Levels already unlocked are skipped, so the unlock is not stored again at each
            // start.
            if (hub->GetUnLockPanel(ToInt(eSTAGE_ID::StageEX), ToInt(level))) continue;
            hub->SetUnLockPanel(ToInt(eSTAGE_ID::StageEX), ToInt(level), true);
            hub->UnLockPanelSave(ToInt(eSTAGE_ID::StageEX), ToInt(level));
        }
    }
    if (scr_02_10_ExUIControl* ui = ExUI()) {
        ui->Init();
        ui->SetSaveDataScore(hub ? hub->GetRefScore() : 0);
    }
}

// The play flag marks a run in progress. If it is set, the board is continued; otherwise a new one
// is set up and the flag is set and stored right away, so that leaving from here on keeps this
// run. Without the hub neither board nor music starts.
void scr_02_10_ExBaseControl::InitData() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    if (hub->GetRefPlayFlag()) {
        InitGameStart(true);
    } else {
        InitGameStart(false);
        hub->SetRefPlayFlag(true);
        hub->RefileStageSave();
    }
    if (SoundManager* sound = SoundManager::Instance(); sound && m_BGM_Stage) {
        sound->PlayBGM(m_BGM_Stage, 0.0f, true, SoundManager::BGM_TYPE::BGM1);
    }
}

void scr_02_10_ExBaseControl::InitGameStart(bool continueData) {
    // The next on_step runs StepBoostEnd from this state: the base goes straight on to MOVE, the
    // winter stage may open a notice first.
    m_StateEx = eSTATE::BOOST_END;
    if (scr_02_10_ExPnlManager* board = ExBoard()) board->FieldObjSetUp(false, continueData);
}

// ---- the frame ------------------------------------------------------------------------------------

void scr_02_10_ExBaseControl::SetIsBtnsEnable(bool isEnable) {
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetIsEnableMenu(isEnable);
    if (scr_02_10_ExUIControl* ui = ExUI()) ui->SetIsEnableBtns(isEnable);
}

// The display's count leads; the controller's own GetScore fills in only when there is no display.
int scr_02_10_ExBaseControl::DisplayScore() const {
    if (const scr_02_10_ExUIControl* ui = ExUI()) return ui->GetScore();
    return GetScore();
}

// Runs on each frame in MOVE. A swipe that moves the board leads to MOVE_WAIT with the buttons
// locked; one that does not brings up the no-move question only if no move is possible at all. The
// board is tested only on a swipe, so a stuck board rests in MOVE until the player tries.
void scr_02_10_ExBaseControl::StepMove() {
    SetIsBtnsEnable(true);
    FlickMove();
    scr_02_10_ExPnlManager* board = ExBoard();
    if (m_DirType != eDIR_LIST::None && board) {
        if (board->MovePosition(m_DirType)) {
            board->ResettingCat();
            // Cleared before MOVE_WAIT begins, since DelMarge counts only in that state.
            m_RankMaxInMove = 0;
            m_StateEx = eSTATE::MOVE_WAIT;
            SetIsBtnsEnable(false);
        } else if (!board->IsPossibleMove()) {
            m_StateEx = eSTATE::END_FAILED;
            SetIsBtnsEnable(false);
        }
    }
    // Used up in every case, so one swipe cannot move the board again on the next frame.
    m_DirType = eDIR_LIST::None;
}

// An ordinary move adds one panel. The step takes a single frame.
void scr_02_10_ExBaseControl::StepResetting() {
    if (scr_02_10_ExPnlManager* board = ExBoard()) {
        board->MakeFieldObj();
        board->CatSwing();
    }
    m_StateEx = eSTATE::MOVE;
}

void scr_02_10_ExBaseControl::StepBoostEnd() {
    m_StateEx = eSTATE::MOVE;
}

// One panel per RANK11 made in the move, in place of the single panel of RESETTING: two such
// merges give two panels.
void scr_02_10_ExBaseControl::AddRankMaxPanels() {
    scr_02_10_ExPnlManager* board = ExBoard();
    SaveDataControl::Batch save;
    for (int i = 0; i < m_RankMaxInMove && board; ++i)
        board->MakeFieldObj();
}

void scr_02_10_ExBaseControl::on_step(float dt) {
    if (m_IsBGFadeOut) {
        m_BGFadeOutWaitTime -= dt;
        if (m_BGFadeOutWaitTime <= 0.0f) {
            if (scr_02_10_ExPnlManager* board = ExBoard()) board->CallBonusSE();
            m_IsBGFadeOut = false;
        }
    }
    // In these states a direction key pressed early is kept for the next MOVE. In menus, windows
    // and end states it is dropped on each frame, or it would move the board as soon as play
    // resumes.
    const bool moveCycle = m_StateEx == eSTATE::MOVE || m_StateEx == eSTATE::MOVE_WAIT ||
                           m_StateEx == eSTATE::RESETTING || m_StateEx == eSTATE::BOOST_END ||
                           m_StateEx == eSTATE::CATHAND;
    if (FlickControl* flick = FlickControl::Instance(); flick && !moveCycle) flick->DropKeyDir();

    switch (m_StateEx) {
        case eSTATE::BOOST_END:
            StepBoostEnd();
            break;
        case eSTATE::MOVE:
            StepMove();
            break;
        case eSTATE::MOVE_WAIT:
            if (!IsMoveEnd()) break;
            if (m_RankMaxInMove > 0) {
                // The move has ended with every merge in: its new panels, one per RANK11, and its
                // one snapshot; then the paws.
                AddRankMaxPanels();
                m_RankMaxInMove = 0;
                const scr_02_10_ExPnlManager* board = ExBoard();
                // RESETTING is skipped on this path, as the panels are already in; going through
                // it would add one more.
                m_StateEx = board && board->IsHandBusy() ? eSTATE::CATHAND : eSTATE::MOVE;
            } else {
                m_StateEx = eSTATE::RESETTING;
            }
            break;
        case eSTATE::RESETTING:
            StepResetting();
            break;
        case eSTATE::CATHAND:
            // Should the board be gone, there is no paw to wait for.
            if (!ExBoard() || !ExBoard()->IsHandBusy()) m_StateEx = eSTATE::MOVE;
            break;
        case eSTATE::END_FAILED:
            // The state changes before the window opens: MsgWindow_GameEndEvent accepts an answer
            // only in END_FAILED_WAIT, and the next frame must not open a second window.
            m_StateEx = eSTATE::END_FAILED_WAIT;
            OpenNoMove();
            break;
        case eSTATE::END_CLEAR:
            // END follows in the same frame, so a run is not settled, and its coins are not paid,
            // a second time.
            Settle();
            m_StateEx = eSTATE::END;
            if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM(0.0f, SoundManager::BGM_TYPE::BGM1);
            break;
        case eSTATE::TOUCH_WAIT: {
            // A touch counts only in its Began phase, so a finger held down since the effects does
            // not leave the result by itself.
            const rt::Input& input = world()->input();
            bool pressed = input.primary_pressed_this_frame() || input.key_pressed(rt::Key::Enter) ||
                           input.key_pressed(rt::Key::Space) || input.key_pressed(rt::Key::Escape);
            for (const rt::Touch& t : input.touches())
                pressed = pressed || t.phase == rt::TouchPhase::Began;
            if (pressed) {
                if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
                    hub->SetHomeState(ToInt(eHOME_STATE::Refile));
                }
                Analytics::AdsInterstitial(Analytics::eINTERSTITIAL_AREA::RefileResult);
                // The event stage has no stage record: every way home after a run shows the
                // interstitial.
                ReqestSceneWipeToHome(true);
                // Leaving TOUCH_WAIT keeps a second tap from asking for the advertisement and the
                // way home again.
                m_StateEx = eSTATE::END;
            }
            break;
        }
        default:
            break;
    }
    // Stands outside the switch because the way home is asked for together with END, a state the
    // switch has no case for.
    StepHomeRequest(dt);

    // The resume process is allowed only while the board is idle: in MOVE, with no window backdrop
    // up and no fade running.
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        const PupMsgBG* backdrop = PupMsgBG::Instance();
        root->SetIsEnableResumeProcess(m_StateEx == eSTATE::MOVE && !(backdrop && backdrop->IsEnable()) &&
                                       !root->m_IsFade);
    }
}

// A missing board counts as finished, or MOVE_WAIT would never end.
bool scr_02_10_ExBaseControl::IsMoveEnd() {
    scr_02_10_ExPnlManager* board = ExBoard();
    return board ? board->IsMoveEnd() : true;
}

// ---- scoring and the paw --------------------------------------------------------------------------

void scr_02_10_ExBaseControl::SetScore(ePANEL_LEVEL panel) {
    // The display adds the points and the board receives the resulting sum, so the two scores stay
    // equal. Only without a display does the board add for itself.
    const int points = BoardModel::PanelScore(panel);
    scr_02_10_ExUIControl* ui = ExUI();
    scr_02_10_ExPnlManager* board = ExBoard();
    if (ui) {
        ui->AddScore(points);
        if (board) board->SetScore(ui->GetScore());
    } else if (board) {
        board->AddScore(points);
    }
}

void scr_02_10_ExBaseControl::DelMarge() {
    // A RANK11 made by a move gets its new panel once the move has ended; one made outside a move
    // (none is, today) gets it at once.
    if (m_StateEx == eSTATE::MOVE_WAIT) {
        ++m_RankMaxInMove;
        return;
    }
    if (scr_02_10_ExPnlManager* board = ExBoard()) board->MakeFieldObj();
    // CATHAND gives the paw time to finish, but only if play was going on; a menu or end state is
    // left alone.
    if (m_StateEx == eSTATE::MOVE || m_StateEx == eSTATE::RESETTING) m_StateEx = eSTATE::CATHAND;
}

// A report in any other state is ignored, so a late paw cannot pull the stage out of a menu or its
// end. on_step polls the paws as well, so CATHAND ends even without this call.
void scr_02_10_ExBaseControl::HandEnd() {
    if (m_StateEx == eSTATE::CATHAND) m_StateEx = eSTATE::MOVE;
}

// ---- menu -----------------------------------------------------------------------------------------

void scr_02_10_ExBaseControl::SkillCallBack(eSKILL_TYPE skillType) {
    // Calls outside MOVE are ignored, so no menu opens while panels move. Type None stands for the
    // stage menu. SKILL is set before the display is called, because SkillEndCallBack takes
    // answers only in that state.
    if (m_StateEx != eSTATE::MOVE) return;
    m_StateEx = eSTATE::SKILL;
    m_SkillType = skillType;
    if (skillType == eSKILL_TYPE::None) {
        if (scr_02_10_ExUIControl* ui = ExUI()) {
            ui->Call_SkillMsg(eSKILL_TYPE::None);
        } else {
            m_StateEx = eSTATE::MOVE;
        }
    } else {
        // The event stages offer no skills.
        m_StateEx = eSTATE::MOVE;
    }
}

void scr_02_10_ExBaseControl::SkillEndCallBack(eCALLBACK_TYPE type, eSKILL_TYPE /*skillType*/) {
    if (m_StateEx != eSTATE::SKILL) return;
    // The two menu choices ask a question first; every other answer, also one the menu does not
    // list, returns to play.
    if (type == eCALLBACK_TYPE::FieldReset || type == eCALLBACK_TYPE::FieldBack) return;
    if (type == eCALLBACK_TYPE::Ok && m_SkillStartCallBack) {
        // Moved out and cleared before the call, so it runs once and may itself set a new callback
        // without losing it.
        auto start = std::move(m_SkillStartCallBack);
        m_SkillStartCallBack = nullptr;
        start();
    }
    m_StateEx = eSTATE::MOVE;
}

// ReStart gives up the run: the next on_step settles it from END_CLEAR. GoHome settles nothing;
// the play flag stays set and is stored, so InitData continues the run next time. Other types
// change nothing.
void scr_02_10_ExBaseControl::MsgEndCallBack(StageMenu::eMSG_TYPE type) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    if (type == StageMenu::eMSG_TYPE::ReStart) {
        SetIsBtnsEnable(false);
        AnalyticsStageExEnd(AnalyticsEndState::MenuPopup);
        m_StateEx = eSTATE::END_CLEAR;
    } else if (type == StageMenu::eMSG_TYPE::GoHome) {
        m_StateEx = eSTATE::END;
        hub->SetRefPlayFlag(true);
        hub->RefileStageSave();
        hub->SetHomeState(ToInt(eHOME_STATE::Default));
        RequestHome();
    }
}

void scr_02_10_ExBaseControl::OpenNoMove() {
    rt::Handle<scr_02_10_ExBaseControl> self(this);
    Window::ShowMsgWindow_MsgCom(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_GameEndEvent(type);
        },
        true, T(ID::DAILYQUE_08), T(ID::GIVEUP_00) + "\n" + T(ID::STAGE_07), T(ID::DAILYQUE_10), std::string(), false);
}

void scr_02_10_ExBaseControl::MsgWindow_GameEndEvent(eCALLBACK_TYPE cbType) {
    // The first answer leaves END_FAILED_WAIT, so a second one has no effect.
    if (m_StateEx != eSTATE::END_FAILED_WAIT) return;
    if (cbType == eCALLBACK_TYPE::Ok) {
        AnalyticsStageExEnd(AnalyticsEndState::CheckMate);
        m_StateEx = eSTATE::END_CLEAR;
    } else {
        // Back to the board: the next swipe finds no move and asks again.
        m_StateEx = eSTATE::MOVE;
    }
}

void scr_02_10_ExBaseControl::AnalyticsStageExEnd(AnalyticsEndState endState) {
    // The score in units of 20480, rounded to one decimal: 30000 gives 1.4648, times ten 14.648,
    // rounded 15, so 1.5 is reported.
    const double level = std::round(DisplayScore() / 20480.0 * 10.0) / 10.0;
    Analytics::RefillStageEnd(endState, level);
}

// ---- the settlement -------------------------------------------------------------------------------

void scr_02_10_ExBaseControl::Settle() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    // Score record, coins and icon are set and saved in one batch before the effects play out over
    // later frames, so the result does not depend on the player watching them.
    SaveDataControl::Batch save;
    m_SubId = hub->GetLastPlaySubStage();
    m_DifLevel = hub->GetLastStageDif(hub->GetLastPlayStage());
    hub->ClearRefPlayData();
    const int score = DisplayScore();
    if (score > hub->GetRefHighScore()) hub->SetRefHighScore(score);
    scr_02_10_ExPnlManager* board = ExBoard();
    // Read while the board is still as the run left it, before ShowSettlement.
    m_CoinBonus = board ? board->GetCoinBonus() : 0;
    hub->AddCoinPoint(m_CoinBonus);
    m_ResultGrade = ResultGrade(score);
    // The icon only goes up: with 3 stored, a run whose icon grade is 2 changes nothing.
    if (IconGrade(score) > hub->GetRefileIconType()) hub->SetRefileIconType(IconGrade(score));
    hub->RefileStageSave();
    hub->Save();
    ShowSettlement(board);
}

// The two ways to ResCountStart exclude each other: with a result display its callback starts the
// count, without one the call at the end does. The callback is set before CallEndSprite, so that
// even an immediate report would find it.
void scr_02_10_ExBaseControl::ShowSettlement(scr_02_10_ExPnlManager* board) {
    rt::Handle<scr_02_10_ExBaseControl> self(this);
    if (scr_02_00_FieldResultControl* result = Result()) {
        result->m_MoviePlayCallBack = [self] {
            if (auto* c = self.get()) c->ResCountStart();
        };
        result->CallEndSprite(true, static_cast<scr_02_00_FieldResultControl::eOKAWARI_LIST>(m_ResultGrade));
    }
    if (board) board->SetPnlDelOrder();
    if (!Result()) ResCountStart();
}

void scr_02_10_ExBaseControl::ResCountStart() {
    rt::Handle<scr_02_10_ExBaseControl> self(this);
    if (scr_02_10_ExPnlManager* board = ExBoard()) {
        // Set before SetResult, which starts the effects whose end this reports.
        board->m_GetEffEndEvent = [self] {
            if (auto* c = self.get()) c->GetEffEndEvent();
        };
        board->SetResult(kColFadeSeconds, {});
    } else {
        GetEffEndEvent();
    }
    // on_step counts these 2 seconds down and then has the board play the bonus sound once.
    m_IsBGFadeOut = true;
    m_BGFadeOutWaitTime = 2.0f;
}

void scr_02_10_ExBaseControl::GetEffEndEvent() {
    // A menu window open meanwhile returns to the tap.
    if (m_StateEx == eSTATE::OPTION) {
        // Only the return state changes, so the menu stays open. Returning to END would leave the
        // stage stuck, since the report that leads out of it has just come.
        m_OptionReturnStateEx = eSTATE::TOUCH_WAIT;
    } else if (m_StateEx == eSTATE::END || m_StateEx == eSTATE::END_CLEAR) {
        m_StateEx = eSTATE::TOUCH_WAIT;
    }
    if (scr_02_00_FieldUIControl* base = ExUI() ? ExUI()->m_Base.get() : nullptr) base->ShowTouchPrompt(true);
}

// ---- family slots ---------------------------------------------------------------------------------

void scr_02_10_ExBaseControl::CallOption() {
    // A second call while the options are open keeps the first return state. Otherwise OPTION
    // would become its own return state and EndOption could not leave it.
    if (m_StateEx != eSTATE::OPTION) m_OptionReturnStateEx = m_StateEx;
    m_StateEx = eSTATE::OPTION;
}

// Does nothing once the stage has left OPTION, so a late close cannot undo a newer state.
void scr_02_10_ExBaseControl::EndOption() {
    if (m_StateEx == eSTATE::OPTION) m_StateEx = m_OptionReturnStateEx;
}

void scr_02_10_ExBaseControl::ScoreUp() {
    if (scr_02_10_ExUIControl* ui = ExUI()) {
        ui->AddScore(10000);
        if (scr_02_10_ExPnlManager* board = ExBoard()) board->SetScore(ui->GetScore());
    }
}

void scr_02_10_ExBaseControl::ResultTest() {
    if (m_StateEx != eSTATE::MOVE) return;
    if (scr_02_10_ExPnlManager* board = ExBoard()) board->ResultTest();
}

void scr_02_10_ExBaseControl::FailedTest() {
    if (m_StateEx != eSTATE::MOVE) return;
    if (scr_02_10_ExPnlManager* board = ExBoard()) board->FailedTest();
}

void scr_02_10_ExBaseControl::expose(rt::Exposed& out) const {
    out.add("state", StateName(m_StateEx));
    out.add("score", DisplayScore());
    if (const scr_GameDataControl* hub = scr_GameDataControl::Instance()) out.add("best", hub->GetRefHighScore());
    out.add("resultGrade", m_ResultGrade);
    out.add("coinBonus", m_CoinBonus);
    // The entry appears only once the way home has been asked for; until then it is absent, not
    // false.
    if (m_HasRequestedHome) out.add("homeInterstitial", m_HomeWithInterstitial);
}

// ---- the winter stage -----------------------------------------------------------------------------

scr_02_10_ExAdvPnlManager* scr_02_10_ExAdvControl::AdvBoard() const {
    // Null when the scene carries another board class, so callers check the result.
    return dynamic_cast<scr_02_10_ExAdvPnlManager*>(ExBoard());
}

scr_02_10_ExAdvUIControl* scr_02_10_ExAdvControl::AdvUI() const {
    return dynamic_cast<scr_02_10_ExAdvUIControl*>(ExUI());
}

// Entries open in order, so counting stops at the first unopened one: states 2, 2, 0, 2 give 2.
int scr_02_10_ExAdvControl::CountEarned(int advType) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return 0;
    int n = 0;
    while (n < scr_02_10_ExAdvUIControl::kItemCount && hub->GetAdventType(advType, n) != 0)
        ++n;
    return n;
}

// Replaces the base version and reads the event's own data. The run score comes back only if a run
// was left in progress, the event total in every case. A stored total of 12000000 is read as
// 9999999, and -5 as 0.
void scr_02_10_ExAdvControl::InitField() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    m_AdvItemNo = CountEarned(m_AdventType);
    const bool playing = hub && hub->GetAdventStagePlay(m_AdventType);
    // Stored values may be damaged: a score is 0 ... 9 999 999.
    m_Score = playing ? std::clamp(hub->GetAdventScore(m_AdventType), 0, kScoreMax) : 0;
    const int total = hub ? std::clamp(hub->GetAdventTotalScore(m_AdventType), 0, kScoreMax) : 0;
    BindCallbacks();
    if (scr_02_10_ExAdvPnlManager* board = AdvBoard()) {
        // The board carries the running event total during play; Settle reads it back from there.
        board->m_TotalScore = total;
        board->SetRunScore(m_Score);
        board->m_AdventType = m_AdventType;
    }
    if (scr_02_10_ExUIControl* ui = ExUI()) {
        ui->Init();
        if (hub) {
            for (ePANEL_LEVEL level : {ePANEL_LEVEL::RANK1, ePANEL_LEVEL::RANK2}) {
                if (hub->GetUnLockPanel(ToInt(eSTAGE_ID::StageEX), ToInt(level))) continue;
                hub->SetUnLockPanel(ToInt(eSTAGE_ID::StageEX), ToInt(level), true);
                hub->UnLockPanelSave(ToInt(eSTAGE_ID::StageEX), ToInt(level));
            }
        }
        ui->SetSaveData(total, m_AdvItemNo);
    }
}

// The play flag is kept per event type here, apart from the refill stage's flag, so the two stages
// can each have a run in progress.
void scr_02_10_ExAdvControl::InitData() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    if (hub->GetAdventStagePlay(m_AdventType)) {
        InitGameStart(true);
    } else {
        InitGameStart(false);
        hub->SetAdventStagePlay(m_AdventType, true);
        hub->AdventSave(m_AdventType);
        hub->Save();
    }
    if (SoundManager* sound = SoundManager::Instance(); sound && m_BGM_Stage) {
        sound->PlayBGM(m_BGM_Stage, 0.0f, true, SoundManager::BGM_TYPE::BGM1);
    }
}

void scr_02_10_ExAdvControl::InitGameStart(bool continueData) {
    scr_02_10_ExBaseControl::InitGameStart(continueData);
}

void scr_02_10_ExAdvControl::StepBoostEnd() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // The type is the index into the notice's titles and texts, so it must lie between 1 and
    // kCount - 1 to get past the check.
    const int type = m_AdventType;
    // A scene without its event, or an event whose notice was switched off, plays at once.
    if (!hub || type <= 0 || type >= AdventNoticeText::kCount || hub->GetAdventMsgType(type, kAdventTargetMsg)) {
        m_StateEx = eSTATE::MOVE;
        return;
    }
    const AdventNoticeText& notice = AdventNoticeText::Get();
    rt::Handle<scr_02_10_ExAdvControl> self(this);
    Window::ShowMsgWindow_AdventMsg(
        *world(),
        [self](Window* w, eCALLBACK_TYPE cb) {
            if (auto* c = self.get()) c->MsgWindow_AdventEndEvent(w, cb);
        },
        T(ID::OK), notice.m_Title[static_cast<std::size_t>(type)], notice.m_TopMsg[static_cast<std::size_t>(type)],
        T(ID::NOTICE_01));
    // WAIT has no case in on_step, so play rests until MsgWindow_AdventEndEvent moves on.
    m_StateEx = eSTATE::WAIT;
}

void scr_02_10_ExAdvControl::MsgWindow_AdventEndEvent(scr_10_00_MsgWindowBaseControl* window,
                                                      eCALLBACK_TYPE /*cbType*/) {
    // The tick box is read through this class; a window of another kind gives null and counts as
    // not ticked. Which answer was given does not matter: each one starts play.
    auto* info = dynamic_cast<scr_10_00_MsgWindowInfoCtrl*>(window);
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance(); hub && info && info->IsCheck()) {
        hub->SetAdventMsgType(m_AdventType, kAdventTargetMsg);
        hub->AdventSave(m_AdventType);
        hub->Save();
    }
    if (m_StateEx == eSTATE::WAIT) m_StateEx = eSTATE::MOVE;
}

bool scr_02_10_ExAdvControl::IsMoveEnd() {
    return scr_02_10_ExBaseControl::IsMoveEnd();
}

// Adds the move's panel without the base's CatSwing, then hands out the entries the move earned.
// The batch spans both, so panel and entries are saved together.
void scr_02_10_ExAdvControl::StepResetting() {
    scr_02_10_ExPnlManager* board = ExBoard();
    SaveDataControl::Batch save;
    if (board) board->MakeFieldObj();
    if (!m_AdvItemNoList.empty()) ActiveGetItem();
    m_StateEx = eSTATE::MOVE;
}

void scr_02_10_ExAdvControl::AddRankMaxPanels() {
    // Spans the base's own batch, so the entries handed out afterwards are saved along with the
    // new panels.
    SaveDataControl::Batch save;
    scr_02_10_ExBaseControl::AddRankMaxPanels();
    if (!m_AdvItemNoList.empty()) ActiveGetItem();
}

void scr_02_10_ExAdvControl::HandEnd() {
    scr_02_10_ExBaseControl::HandEnd();
}

// Handles MOVE_WAIT itself and returns early, so that the entries wait for AddRankMaxPanels
// instead of being handed out in the middle of a move.
void scr_02_10_ExAdvControl::DelMarge() {
    if (m_StateEx == eSTATE::MOVE_WAIT) {
        ++m_RankMaxInMove;
        return;
    }
    scr_02_10_ExBaseControl::DelMarge();
    if (!m_AdvItemNoList.empty()) ActiveGetItem();
}

// Points go to the display, the run score and the event total first; the earning rule comes after
// them so that it can count this merge. New entries are only queued here, since merges report
// while the move is still running.
void scr_02_10_ExAdvControl::SetScore(ePANEL_LEVEL panel) {
    const int points = BoardModel::PanelScore(panel);
    if (scr_02_10_ExUIControl* ui = ExUI()) ui->AddScore(points);
    m_Score = std::min(m_Score + points, kScoreMax);
    if (scr_02_10_ExAdvPnlManager* board = AdvBoard()) {
        board->AddTotal(points);
        board->SetRunScore(m_Score);
    }
    const int before = m_AdvItemNo;
    if (scr_02_10_ExUIControl* ui = ExUI()) ui->RefSetAdvNextScore(m_AdvItemNo);
    // RefSetAdvNextScore raises m_AdvItemNo through the reference. If a gain takes the total from
    // 650 to 1600, the count goes from 2 to 4, and entries 2 and 3, with the targets 900 and 1500,
    // are queued.
    for (int n = before; n < m_AdvItemNo; ++n)
        m_AdvItemNoList.push_back(n);
}

// Callers check that the queue is not empty, or the sound and the save would run for nothing. Each
// entry is marked, shown and reported singly, while the sound and the save come once for the whole
// queue.
void scr_02_10_ExAdvControl::ActiveGetItem() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    scr_02_10_ExUIControl* ui = ExUI();
    for (int n : m_AdvItemNoList) {
        if (hub && n <= scr_02_10_ExAdvUIControl::kItemCount - 1) hub->SetAdventType(m_AdventType, n, kAdventGetEnd);
        if (ui) {
            ui->SetAdvGetItem(n);
            ui->ActiveGetItem(n);
        }
        Analytics::AdvItemOpen(n, m_AdventType);
    }
    if (SoundManager* sound = SoundManager::Instance(); sound && m_SE_GetItem) sound->PlaySE(m_SE_GetItem);
    if (hub) {
        hub->AdventSave(m_AdventType);
        hub->Save();
    }
    // The hook needs the list, so the queue is emptied last. Left filled, it would hand out the
    // same entries again after the next move.
    if (m_ItemsEarnedHook) m_ItemsEarnedHook(m_AdventType, m_AdvItemNoList);
    m_AdvItemNoList.clear();
}

void scr_02_10_ExAdvControl::CallOption() {
    scr_02_10_ExBaseControl::CallOption();
}

void scr_02_10_ExAdvControl::EndOption() {
    scr_02_10_ExBaseControl::EndOption();
}

// Offers the same choices as the base, but going home marks and stores this event's run instead of
// the refill run.
void scr_02_10_ExAdvControl::MsgEndCallBack(StageMenu::eMSG_TYPE type) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    if (type == StageMenu::eMSG_TYPE::ReStart) {
        SetIsBtnsEnable(false);
        AnalyticsStageExEnd(AnalyticsEndState::MenuPopup);
        m_StateEx = eSTATE::END_CLEAR;
    } else if (type == StageMenu::eMSG_TYPE::GoHome) {
        m_StateEx = eSTATE::END;
        hub->SetAdventStagePlay(m_AdventType, true);
        hub->AdventSave(m_AdventType);
        hub->SetHomeState(ToInt(eHOME_STATE::Default));
        RequestHome();
    }
}

void scr_02_10_ExAdvControl::AnalyticsStageExEnd(AnalyticsEndState endState) {
    Analytics::RefillAdvStageEnd(endState, m_AdventType);
}

// Unlike the base, this writes back an event total and keeps neither a high score nor an icon. The
// run's play data is cleared before AdventSave, so that the cleared state is what gets stored.
void scr_02_10_ExAdvControl::Settle() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    SaveDataControl::Batch save;
    m_SubId = hub->GetLastPlaySubStage();
    m_DifLevel = hub->GetLastStageDif(hub->GetLastPlayStage());
    // The entries a last move opened are stored before the run ends.
    if (!m_AdvItemNoList.empty()) ActiveGetItem();
    if (scr_02_10_ExAdvPnlManager* board = AdvBoard()) hub->SetAdventTotalScore(m_AdventType, board->m_TotalScore);
    hub->SetClearAdventPlayData(m_AdventType);
    scr_02_10_ExPnlManager* board = ExBoard();
    m_CoinBonus = board ? board->GetCoinBonus() : 0;
    hub->AddCoinPoint(m_CoinBonus);
    // There are two grades here: 1 from m_ResScoreChangeNum on, otherwise 0.
    m_ResultGrade = DisplayScore() >= m_ResScoreChangeNum ? 1 : 0;
    hub->AdventSave(m_AdventType);
    hub->Save();
    ShowSettlement(board);
}

void scr_02_10_ExAdvControl::ResCountStart() {
    if (scr_02_10_ExUIControl* ui = ExUI()) ui->SetNotActiveGameEnd();
    scr_02_10_ExBaseControl::ResCountStart();
}

void scr_02_10_ExAdvControl::ResultTest() {
    scr_02_10_ExBaseControl::ResultTest();
}

void scr_02_10_ExAdvControl::FailedTest() {
    scr_02_10_ExBaseControl::FailedTest();
}

// Raises the run score and the event total but does not apply the earning rule, so no entry is
// queued here even if the total passes a target.
void scr_02_10_ExAdvControl::ScoreUp() {
    constexpr int kPoints = 10000;
    if (scr_02_10_ExUIControl* ui = ExUI()) ui->AddScore(kPoints);
    m_Score = std::min(m_Score + kPoints, kScoreMax);
    if (scr_02_10_ExAdvPnlManager* board = AdvBoard()) {
        board->AddTotal(kPoints);
        board->SetRunScore(m_Score);
    }
}

void scr_02_10_ExAdvControl::expose(rt::Exposed& out) const {
    scr_02_10_ExBaseControl::expose(out);
    out.add("runScore", m_Score);
    out.add("advItemNo", m_AdvItemNo);
    if (const scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        // Read from the hub, not from the board's running m_TotalScore.
        out.add("eventTotal", hub->GetAdventTotalScore(m_AdventType));
    }
}

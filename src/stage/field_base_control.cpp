/*
 * Runs one play of a stage as a state machine. on_start() connects the board and the UI and then
 * resumes the saved play or begins a new one; on_step() turns swipes into moves, waits for the
 * board to rest, counts the cooldowns down and adds a panel. A clear or a dead board leaves this
 * cycle for the count of the result, the hub's save and the way home. Windows, fades, movies and
 * the board answer through callbacks, which change m_State with SetStateFromCallback() where the
 * option window may be open. The hub's last play names the current play until a clear moves it on;
 * from there m_EndPlay is used.
 */
#include "stage/field_base_control.h"

#include <algorithm>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/board_anim.h"
#include "board/flick_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "runtime/world.h"
#include "services/analytics.h"
#include "services/utils_reward.h"
#include "shell/fade_control.h"
#include "shell/system_base_control.h"
#include "sound/sound_manager.h"
#include "stage/field_result_control.h"
#include "stage/field_ui_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/pup_msg_bg.h"

namespace {

using eSTATE_LIST = scr_02_00_FieldBaseControl::eSTATE_LIST;
using eDIR_LIST = scr_02_00_FieldBaseControl::eDIR_LIST;
using eSTAGEOPEN_TYPE = scr_02_00_FieldBaseControl::eSTAGEOPEN_TYPE;
using ID = TextData_SCT::ID;
using Window = scr_10_00_MsgWindowBaseControl;
using Analytics = AnalyticsController;

constexpr int kHard = ToInt(eDIFFICULT_LEVEL::Hard);
constexpr int kNormal = ToInt(eDIFFICULT_LEVEL::Normal);
constexpr int kLastSub = ToInt(eSUBSTAGE_ID::SubStage5);
constexpr int kLastStage = ToInt(eSTAGE_ID::Stage5);

std::string T(ID id) {
    return TextManager::Text(id);
}

// Numbers outside 0 to 4 go to the nearest entry, so 7 gives the Stage5 scene instead of reading
// past the table.
eSCENE_TYPE StageScene(int stage) {
    constexpr eSCENE_TYPE kScenes[] = {eSCENE_TYPE::Stage1, eSCENE_TYPE::Stage2, eSCENE_TYPE::Stage3,
                                       eSCENE_TYPE::Stage4, eSCENE_TYPE::Stage5};
    return kScenes[std::clamp(stage, 0, 4)];
}

// The skills that carry a cooldown. None is left out because SkillCallBack() uses it for opening
// the menu.
constexpr eSKILL_TYPE kSkills[] = {eSKILL_TYPE::Back, eSKILL_TYPE::Change, eSKILL_TYPE::Clean, eSKILL_TYPE::LvUp};

// The swipe recogniser's eight directions folded onto the board's four: each board direction
// covers the quadrant centred on the screen diagonal its wall faces.
eDIR_LIST FoldFlickDir(FlickOperation::eDIR_LIST dir) {
    using F = FlickOperation::eDIR_LIST;
    // Up and Left_Up both become Up, and so on round the circle, two directions to a side.
    // Anything else becomes None, which the move code takes as no swipe.
    switch (dir) {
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

}  // namespace

// Reads the play from the hub each time instead of keeping a copy. OpenNewStage() changes the
// hub's last play, so after a clear this can name the next substage; code that runs then has to
// use m_EndPlay. The difficulty is looked up per stage, so the stage is read first.
scr_02_00_FieldBaseControl::PlayKey scr_02_00_FieldBaseControl::CurrentPlay() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return {};
    const int s = hub->GetLastPlayStage();
    return {s, hub->GetLastPlaySubStage(), hub->GetLastStageDif(s)};
}

scr_02_00_PnlManager* scr_02_00_FieldBaseControl::Board() const {
    return m_PnlMng.live();
}

// Fades, windows and rewards can finish while the option window is open. The new state is then
// only noted as the one to return to, so the window stays in charge until EndOption(). If an
// alignment ends under the window, for example, MOVE takes effect when it closes.
void scr_02_00_FieldBaseControl::SetStateFromCallback(eSTATE_LIST state) {
    if (m_State == eSTATE_LIST::OPTION) {
        m_OptionReturnState = state;
    } else {
        m_State = state;
    }
}

// ---- start ----------------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::on_start() {
    if (FlickControl* flick = FlickControl::Instance()) flick->SetIsField(true);
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Stored before Init(), because CurrentPlay() reads the stage back from the hub for everything
    // that follows. Stages numbered above Stage5 leave the last play as it was.
    if (hub && ToInt(m_StageID) <= ToInt(eSTAGE_ID::Stage5)) hub->SetLastPlayStage(ToInt(m_StageID));
    if (!m_ColPanel.empty()) m_ColCtrl = world()->instantiate(m_ColPanel, object());
    // The start of a play saves once: the unlocked first levels and both generations of the start
    // layout go to the store in one commit.
    SaveDataControl::Batch startSave;
    InitVisitors();
    Init();
}

// InitField() comes first: it connects the callbacks and gives the UI its cooldown maxima, and
// only then does InitData() restore or deal the board and set the starting counts.
void scr_02_00_FieldBaseControl::Init() {
    InitField();
    InitData();
}

void scr_02_00_FieldBaseControl::InitField() {
    // Callbacks capture this handle instead of the raw pointer. They may be called after the
    // control is gone; get() then yields null and the call does nothing. The same pattern is used
    // for the windows, fades and movies below.
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    if (scr_02_00_PnlManager* board = Board()) {
        board->SetMargeEvent();
        board->m_ClearCallBack = [self] {
            if (auto* c = self.get()) c->GameEnd();
        };
        board->m_NewMaxObjCallBack = [self](ePANEL_LEVEL panel, bool isNotFirst) {
            if (auto* c = self.get()) c->NewMaxObj(panel, isNotFirst);
        };
        board->m_ScoreCallBack = [self](ePANEL_LEVEL panel) {
            if (auto* c = self.get()) c->SetScore(panel);
        };
        board->m_SkillObjSettingCallBack = [self](bool isEnable) {
            if (auto* c = self.get()) c->SetEnableOkBtn(isEnable);
        };
        board->m_GetScoreCallBack = [self] {
            if (auto* c = self.get()) c->SetScore();
        };
    }

    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const PlayKey play = CurrentPlay();
    // The tower starts at the highest level of the saved board, at least RANK2.
    int highest = ToInt(ePANEL_LEVEL::RANK2);
    for (int i = 0; i < kSquareCount; ++i) {
        highest = std::max(highest, hub->GetObjectType(play.s, play.u, play.d, ToInt(ePREV_STATE::Prev0), i));
    }
    // The two lowest levels are open in every stage. They are saved only when they were still
    // locked, so later visits write nothing here.
    for (ePANEL_LEVEL level : {ePANEL_LEVEL::RANK1, ePANEL_LEVEL::RANK2}) {
        if (!hub->GetUnLockPanel(play.s, ToInt(level))) {
            hub->SetUnLockPanel(play.s, ToInt(level), true);
            hub->UnLockPanelSave(play.s, ToInt(level));
        }
    }
    // The play's saved score is where the stage score starts.
    const int saved = hub->GetScore(play.s, play.u, play.d, ToInt(ePREV_STATE::Prev0));
    if (scr_02_00_PnlManager* board = Board()) board->SetScore(saved);
    m_CatGoal = static_cast<ePANEL_LEVEL>(highest);
    // The UI must start from the same score as the board. SetScore(panel) adds to the UI's sum and
    // copies the result over the board's, so a different start would replace the saved score at
    // the first merge.
    if (scr_02_00_FieldUIControl* ui = UI()) {
        ui->SetSaveDataScore(saved);
        ui->SetCatGoal(m_CatGoal);
        ui->SetGoal(m_FieldClearData.GetClearPanel(play.s, play.u));
        ui->SetStageLabel(play.s, play.u);
        ui->m_SkillClickCallback = [self](eSKILL_TYPE type) {
            if (auto* c = self.get()) c->SkillCallBack(type);
        };
        ui->m_SkillEndCallback = [self](eCALLBACK_TYPE type, eSKILL_TYPE skill) {
            if (auto* c = self.get()) c->SkillEndCallBack(type, skill);
        };
        ui->m_MsgCallback = [self](StageMenu::eMSG_TYPE type) {
            if (auto* c = self.get()) c->MsgEndCallBack(type);
        };
        // The cooldown length depends on the difficulty. The clamp keeps the index within 0 to 2,
        // and SetUpPlay() reads its starting counts the same way, so count and maximum agree.
        const int cooldown = m_CTDifList[static_cast<std::size_t>(std::clamp(play.d, 0, 2))];
        for (eSKILL_TYPE type : kSkills)
            ui->SetSkillCTMaxCount(type, cooldown);
        ui->Init();
        if (StageKitten* kitten = ui->m_Kitten.get()) {
            // The kitten asks for the board's animation time whenever it needs it, which keeps
            // both in step. Once the control or the board is gone it gets 0.
            kitten->m_Phase = [self] {
                const auto* c = self.get();
                scr_02_00_PnlManager* board = c ? c->Board() : nullptr;
                return board ? board->GetAnimTime() : 0.0f;
            };
        }
    }
}

void scr_02_00_FieldBaseControl::InitData() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    SetUpPlay(*hub);
    // The stage music starts afresh on the first channel.
    if (SoundManager* sound = SoundManager::Instance(); sound && m_BGM_Stage) {
        // PlayBGM() does nothing for a clip that is already sounding on its channel, which is the
        // case when the same stage is loaded again with its music running. The instant stop
        // removes the clip first, so the music begins from the start.
        if (sound->GetBGMClip(SoundManager::BGM_TYPE::BGM1) == m_BGM_Stage) {
            sound->StopBGM(0.0f, SoundManager::BGM_TYPE::BGM1);
        }
        sound->PlayBGM(m_BGM_Stage, 0.0f, true, SoundManager::BGM_TYPE::BGM1);
    }
}

// Chooses between three beginnings: resuming a saved play, a new play with or without a boost
// offer, and the skill tutorial. The resume returns early and so leaves the saved cooldowns and
// the in-progress mark as they are.
void scr_02_00_FieldBaseControl::SetUpPlay(scr_GameDataControl& hubRef) {
    scr_GameDataControl* hub = &hubRef;
    const PlayKey play = CurrentPlay();

    if (hub->GetIsPlayData(play.s, play.u, play.d)) {
        // Resume: the board comes back from the latest snapshot. It is rebuilt directly, whatever
        // boost type the hub may still hold, so that nothing overwrites the saved board.
        InitGameStart(true);
        // Restores whether the rearrangement for an advertisement has been used, so that leaving
        // and coming back does not offer it a second time in the same play.
        m_PanelAlignAds = hub->GetIsAdsGatherData(play.s, play.u, play.d);
        return;
    }

    const bool tutorialDone = hub->GetSkillTutoClear(play.s, play.u);
    const bool tutorialAvailable = !m_SkillTutoPref.empty() && world()->templates().has(m_SkillTutoPref);
    // A tutorial whose template is not available counts as done; the play then starts normally
    // instead of waiting for an object that is never made.
    if (tutorialDone || !tutorialAvailable) {
        const int cooldown = m_CTDifList[static_cast<std::size_t>(std::clamp(play.d, 0, 2))];
        for (eSKILL_TYPE type : kSkills)
            SetCTSkill(type, cooldown);
        // The boost roll: the offer of a boost, or the plain start.
        hub->SetBoostType(ToInt(eBOOST_TYPE::None));
        const int roll = UtilsControl::RandomRange(0, 100);
        // The offer comes when the roll is below the chance: with a chance of 30, a roll of 29
        // offers the boost and 30 starts plainly. A chance of 0 never offers it, because the
        // comparison is strict.
        if (roll < hub->m_RoulatteChance) {
            BoostChance();
        } else {
            StartPlainPlay();
        }
    } else {
        SetIsBtnsEnable(false);
        world()->instantiate(m_SkillTutoPref, object());
    }
    // Marks the new play as in progress, so the next visit takes the resume branch at the top.
    hub->SetIsPlayData(play.s, play.u, play.d, true);
}

// Used for a restored board (true) and a fresh one (false). BOOST_END lasts until the next
// on_step(), which turns it into MOVE, so swipes are not read before then.
void scr_02_00_FieldBaseControl::InitGameStart(bool continueData) {
    m_State = eSTATE_LIST::BOOST_END;
    FieldObjSetUp(continueData);
    PlaceKitten();
}

void scr_02_00_FieldBaseControl::StartPlainPlay() {
    InitGameStart(false);
}

// ---- per frame ------------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::on_step(float dt) {
    // StartCount() sets this timer to 2 s. When it runs out the tint is released and the bonus
    // sound is played once; clearing the flag keeps it from repeating.
    if (m_IsBGFadeOut) {
        m_BGFadeOutWaitTime -= dt;
        if (m_BGFadeOutWaitTime <= 0.0f) {
            ColPanel(false, kColFadeSeconds);
            if (scr_02_00_PnlManager* board = Board()) board->CallBonusSE();
            m_IsBGFadeOut = false;
        }
    }

    // A key waits for the next move only while the stage runs its move cycle; a key pressed in a
    // menu, a skill or the end of the stage is not played later.
    const bool moveCycle = m_State == eSTATE_LIST::MOVE || m_State == eSTATE_LIST::MOVE_WAIT ||
                           m_State == eSTATE_LIST::RESETTING || m_State == eSTATE_LIST::BOOST_END;
    if (FlickControl* flick = FlickControl::Instance(); flick && !moveCycle) flick->DropKeyDir();

    switch (m_State) {
        case eSTATE_LIST::MOVE:
            // Buttons are enabled before the swipe is handled, because MovePosition() disables
            // them again in the same frame when the board moves or the play fails. The other way
            // round they would stay usable during the move.
            SetIsBtnsEnable(true);
            FlickMove();
            MovePosition();
            break;
        case eSTATE_LIST::MOVE_WAIT:
            if (IsMoveEnd()) m_State = eSTATE_LIST::RESETTING;
            break;
        case eSTATE_LIST::RESETTING:
            // The cooldowns are counted down before the new panel is added: adding it writes the
            // snapshot and saves the play, and the counts must be part of that save.
            for (eSKILL_TYPE type : kSkills)
                SetCTSkillCountDown(type, 1);
            if (scr_02_00_PnlManager* board = Board()) {
                board->MakeFieldObj();
                board->CatSwing();
            }
            PlaceKitten();
            // MOVE is set before ItemOccurrence(), so a state chosen in there would not be
            // overwritten.
            m_State = eSTATE_LIST::MOVE;
            ItemOccurrence();
            break;
        case eSTATE_LIST::BOOST_END:
            m_State = eSTATE_LIST::MOVE;
            break;
        // Lasts a single frame: it opens the give-up window and hands over to the waiting state.
        // Setting END_FAILED again opens the window again, which is how a declined confirmation or
        // an advertisement that was not shown comes back to it.
        case eSTATE_LIST::END_FAILED:
            m_State = eSTATE_LIST::END_FAILED_WAIT;
            OpenGiveUp();
            SetUfoSpeed(0.0f);
            break;
        case eSTATE_LIST::CLEAR_ZOOMWAIT:
            // The target panel is made when its merge completes; should the board come to rest
            // without making it, the clear goes on all the same.
            m_ZoomRestTime = IsMoveEnd() ? m_ZoomRestTime + dt : 0.0f;
            // The time counts only while the board rests without a break: 1.5 s of rest followed
            // by a movement starts again at 0. GameEnd() leaves this state, so the board's own
            // callback arriving later is ignored.
            if (m_ZoomRestTime > 2.0f) GameEnd();
            break;
        case eSTATE_LIST::CLEAR_WAIT:
            m_ClearWaitTime -= dt;
            if (m_ClearWaitTime < 0.0f) m_State = eSTATE_LIST::END_CLEAR;
            break;
        case eSTATE_LIST::END_CLEAR:
            EndClear();
            m_State = eSTATE_LIST::END;
            if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM(0.0f, SoundManager::BGM_TYPE::BGM1);
            break;
        case eSTATE_LIST::TOUCH_WAIT: {
            const rt::Input& input = world()->input();
            bool pressed = input.primary_pressed_this_frame() || input.key_pressed(rt::Key::Enter) ||
                           input.key_pressed(rt::Key::Space) || input.key_pressed(rt::Key::Escape);
            for (const rt::Touch& t : input.touches())
                pressed = pressed || t.phase == rt::TouchPhase::Began;
            if (scr_GameDataControl::Instance() && pressed) {
                if (scr_02_00_FieldUIControl* ui = UI()) ui->ShowTouchPrompt(false);
                InterstitialRequestHome();
                // Leaving TOUCH_WAIT at once means a second press cannot ask for the home scene
                // again.
                m_State = eSTATE_LIST::END;
            }
            break;
        }
        default:
            break;
    }

    // These run in every state. The closing fade, the wait behind the movie and a repeated home
    // request all go on while m_State is END, for which the switch does nothing.
    StepVisitors();
    StepEndOfStage(dt);
    StepHomeRequest(dt);

    // The stage may be interrupted (a long absence brings an advertisement first) only while it
    // waits for a move, with no window open and no scene change running.
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        const PupMsgBG* backdrop = PupMsgBG::Instance();
        root->SetIsEnableResumeProcess(m_State == eSTATE_LIST::MOVE && !(backdrop && backdrop->IsEnable()) &&
                                       !root->m_IsFade);
    }
}

// Drives the end of a fifth substage in two steps. m_IsFadeOut, set by GetEffEndEvent(), starts
// the fade that leads to WhiteOutEvent(); the movie's callback then sets m_IsWhiteOut together
// with a waiting time, and when that has passed the home scene is requested.
void scr_02_00_FieldBaseControl::StepEndOfStage(float dt) {
    if (m_IsFadeOut) {
        // Cleared before the fade is started, so the fade is requested once and not again on the
        // next frame.
        m_IsFadeOut = false;
        rt::Handle<scr_02_00_FieldBaseControl> self(this);
        FadeControl* fade = FadeControl::Instance();
        const bool kicked = fade && fade->_Kick(FadeControl::eFADE_TYPE::Out, m_FadeFrame, [self] {
            if (auto* c = self.get()) c->WhiteOutEvent();
        });
        // Without a fade the closing movie follows at once.
        if (!kicked) WhiteOutEvent();
    }
    if (m_IsWhiteOut) {
        const scr_02_00_FieldResultControl* result = Result();
        // A closing movie that could not be played leaves only a short wait.
        if (result && result->m_IsMovieFailed) m_FadeOutWaitTime = std::min(m_FadeOutWaitTime, kMissingMovieWait);
        m_FadeOutWaitTime -= dt;
        if (m_FadeOutWaitTime <= 0.0f) {
            m_IsWhiteOut = false;
            // Stage 5's last substage goes home without an advertisement after its ending; the
            // last substages of the other stages have one. This replaces the value set earlier by
            // ConnectStart().
            m_IsInterstitial = !(m_EndPlay.s == kLastStage && m_EndPlay.u == kLastSub);
            RequestFadeHome();
        }
    }
}

void scr_02_00_FieldBaseControl::FlickMove() {
    // A direction not yet used is kept. MovePosition() sets it back to None in the same step, so
    // normally each call reads a new one; a swipe wins over a waiting key.
    if (m_DirType != eDIR_LIST::None) return;
    FlickControl* flick = FlickControl::Instance();
    if (!flick) return;
    flick->PnlInVisible(Board(), IsNotInvisible());
    m_DirType = FoldFlickDir(flick->GetFlickDir(FlickOperation::eMOVE_TYPE::Field));
    // A key pressed during the last move has waited for this moment.
    if (m_DirType == eDIR_LIST::None) m_DirType = FoldFlickDir(flick->TakeKeyDir());
}

// A swipe has three outcomes. If the board moves, the stage waits for the panels, or for the zoom
// when the target was reached. If nothing moves and no move is left, the play has failed. If
// nothing moves but another direction would, the state stays MOVE and the player can try again.
void scr_02_00_FieldBaseControl::MovePosition() {
    scr_02_00_PnlManager* board = Board();
    if (m_DirType != eDIR_LIST::None && board) {
        if (board->MovePosition(m_DirType)) {
            board->ResettingCat();
            if (board->m_IsClear) {
                // The play of this clear, before anything moves the hub's last play on.
                m_EndPlay = CurrentPlay();
                m_ZoomRestTime = 0.0f;
                board->ClearSetting();
                if (!m_ClearEffectPref.empty()) m_ClearEffectObj = world()->instantiate(m_ClearEffectPref, object());
                m_State = eSTATE_LIST::CLEAR_ZOOMWAIT;
            } else {
                m_State = eSTATE_LIST::MOVE_WAIT;
            }
            SetIsBtnsEnable(false);
        } else if (!board->IsPossibleMove()) {
            m_State = eSTATE_LIST::END_FAILED;
            SetIsBtnsEnable(false);
        }
    }
    // Cleared whatever the outcome. Left set, it would make FlickMove() return early and the same
    // move would be repeated every frame.
    m_DirType = eDIR_LIST::None;
}

// Moves the board without touching m_State, so no waiting, no new panel and no check for a clear
// or a failure follow from this call.
void scr_02_00_FieldBaseControl::MovePosition(eDIR_LIST dir) {
    if (scr_02_00_PnlManager* board = Board()) {
        if (board->MovePosition(dir)) board->ResettingCat();
    }
}

bool scr_02_00_FieldBaseControl::IsMoveEnd() {
    scr_02_00_PnlManager* board = Board();
    // A missing board counts as at rest, so MOVE_WAIT cannot hang.
    return board ? board->IsMoveEnd() : true;
}

int scr_02_00_FieldBaseControl::GetScore() const {
    const scr_02_00_PnlManager* board = Board();
    return board ? board->GetScore() : 0;
}

bool scr_02_00_FieldBaseControl::IsPossibleMove() const {
    const scr_02_00_PnlManager* board = Board();
    return board ? board->IsPossibleMove() : false;
}

void scr_02_00_FieldBaseControl::SetIsBtnsEnable(bool isEnable) {
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetIsEnableMenu(isEnable);
    if (scr_02_00_FieldUIControl* ui = UI()) ui->SetIsEnableBtns(isEnable);
}

// ---- board callbacks ------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::GameEnd() {
    // Looks through an open option window at the state beneath it. Both the board's clear callback
    // and the rest timer in on_step() call GameEnd(); only the first gets past this check, because
    // the state then moves on to CLEAR_WAIT.
    const eSTATE_LIST now = m_State == eSTATE_LIST::OPTION ? m_OptionReturnState : m_State;
    if (now != eSTATE_LIST::CLEAR_ZOOMWAIT) return;
    PlaceKitten();
    if (scr_02_00_FieldUIControl* ui = UI()) ui->SetClearObj(m_FieldClearData.GetClearPanel(m_EndPlay.s, m_EndPlay.u));
    if (scr_02_00_FieldResultControl* result = Result()) result->SetSuccessAnim();
    SetStateFromCallback(eSTATE_LIST::CLEAR_WAIT);
}

// Called by the board for a new highest panel. The merge effect is left out when isNotFirst is
// false, while the goal display and the cat's animation are updated either way.
void scr_02_00_FieldBaseControl::NewMaxObj(ePANEL_LEVEL panel, bool isNotFirst) {
    m_CatGoal = panel;
    if (scr_02_00_FieldUIControl* ui = UI()) {
        ui->SetCatGoal(panel);
        if (isNotFirst) ui->CallMargeEff();
    }
    ChangeCatAnim(panel);
}

// The UI keeps the running sum and the board receives a copy, so both show one number. Without a
// UI the board adds the points itself.
void scr_02_00_FieldBaseControl::SetScore(ePANEL_LEVEL panel) {
    scr_02_00_PnlManager* board = Board();
    scr_02_00_FieldUIControl* ui = UI();
    if (ui) {
        ui->AddScore(BoardModel::PanelScore(panel));
        if (board) board->SetScore(ui->GetScore());
    } else if (board) {
        board->AddScore(BoardModel::PanelScore(panel));
    }
}

void scr_02_00_FieldBaseControl::SetEnableOkBtn(bool isEnable) {
    if (scr_02_00_FieldUIControl* ui = UI()) ui->SetEnableOkBtn(isEnable);
}

// Acts only on every m_CatMoveCount-th call: with 3, the counter goes 2, 1, 0 and the third call
// turns the kitten. While m_IsBackCatAnim is set, each call acts.
void scr_02_00_FieldBaseControl::SetKitPos() {
    --m_CatMoveCnt;
    if (m_CatMoveCnt > 0 && !m_IsBackCatAnim) return;
    m_CatMoveCnt = m_CatMoveCount;
    scr_02_00_FieldUIControl* ui = UI();
    StageKitten* kitten = ui ? ui->m_Kitten.get() : nullptr;
    scr_02_00_PnlManager* board = Board();
    if (!kitten || !board) return;
    // The kitten faces the cat's side of the board.
    const int cell = board->CatPositionType();
    const BoardModel::CatCell cr = BoardModel::ColumnRow(cell);
    // The diagonal x + y = 3 divides the board. Cell (1,1) has sum 2 and is left, (2,2) has sum 4
    // and is right. On the diagonal itself the smaller coordinate decides: (1,2) is left, (2,1) is
    // right.
    const bool catOnLeft = cr.x + cr.y < 3 || (cr.x + cr.y == 3 && cr.x < cr.y);
    if (rt::SpriteRenderer* s = kitten->m_Sprite.get()) s->flip_x = !catOnLeft;
}

// The pose depends on the distance to the target level. With a target of 10, levels from 8 up give
// pose 2, levels 6 and 7 give pose 1, and 5 or below gives 0.
int scr_02_00_FieldBaseControl::KittenPose(int level, int clearLevel) {
    if (level > clearLevel - 3) return 2;
    if (level > clearLevel - 5) return 1;
    return 0;
}

void scr_02_00_FieldBaseControl::ChangeCatAnim(ePANEL_LEVEL panel) {
    scr_02_00_PnlManager* board = Board();
    scr_02_00_FieldUIControl* ui = UI();
    StageKitten* kitten = ui ? ui->m_Kitten.get() : nullptr;
    rt::Animator* cat = board ? board->GetNowCatAnim() : nullptr;
    if (!scr_GameDataControl::Instance() || !cat || !kitten) return;
    m_IsBackAnim = false;
    const PlayKey play = CurrentPlay();
    const int pose = KittenPose(ToInt(panel), ToInt(m_FieldClearData.GetClearPanel(play.s, play.u)));
    // Pose 0 is too far from the target for a celebration: the cat's clip and the kitten's pose
    // stay as they were.
    if (pose == 0) return;
    // The riding cat dances livelier, and the kitten cheers at the board's phase.
    cat->override_clip(board_anim::kCatDance0, CatDanceClip(pose));
    // Triggered after the clip has been replaced, so the dance that starts is the one for this
    // pose.
    board->SetCatAnimTrigger();
    kitten->SetPose(pose);
    m_IsBackAnim = true;
    m_AnimTime = board->GetAnimTime();
    kitten->ShowAt(m_AnimTime);
    m_IsBackCatAnim = true;
}

// ---- skill cooldowns ------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::SetCTSkill(eSKILL_TYPE type, int num) {
    if (scr_02_00_FieldUIControl* ui = UI()) {
        ui->SetCTSkill(type, num);
        return;
    }
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const PlayKey play = CurrentPlay();
    hub->SetSkillCTCount(play.s, play.u, play.d, num, ToInt(type));
}

void scr_02_00_FieldBaseControl::SetCTSkillCountDown(eSKILL_TYPE type, int num) {
    if (scr_02_00_FieldUIControl* ui = UI()) {
        ui->SetCTSkillCountDown(type, num);
        return;
    }
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const PlayKey play = CurrentPlay();
    const int now = hub->GetSkillCTCount(play.s, play.u, play.d, ToInt(type));
    // A cooldown that has run out stays at 0; it never counts on below.
    hub->SetSkillCTCount(play.s, play.u, play.d, std::max(0, now - num), ToInt(type));
}

// ---- menu and skills ------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::SkillCallBack(eSKILL_TYPE skillType) {
    if (skillType != eSKILL_TYPE::None) {
        // A skill while the board waits for a move, or when a skill tutorial asks for it.
        if (m_State == eSTATE_LIST::MOVE || (m_IsSkillTuto && m_State == eSTATE_LIST::NONE)) StartSkill(skillType);
        return;
    }
    if (m_State != eSTATE_LIST::MOVE) return;
    m_State = eSTATE_LIST::SKILL;
    // Remembers that the menu is open and no skill, so that SkillEndCallBack() accepts the menu's
    // answer and ignores one that belongs to a skill.
    m_SkillType = eSKILL_TYPE::None;
    StageMenu::Open(*this);
}

void scr_02_00_FieldBaseControl::SkillEndCallBack(eCALLBACK_TYPE type, eSKILL_TYPE skillType) {
    if (m_State != eSTATE_LIST::SKILL || skillType != m_SkillType) return;
    if (skillType != eSKILL_TYPE::None) {
        SkillUseEnd(type, skillType);
        return;
    }
    // Only closing the menu returns to the board. Going home and restarting are answered in
    // MsgEndCallBack(), which needs the SKILL state to be still in place.
    if (type == eCALLBACK_TYPE::Cancel || type == eCALLBACK_TYPE::Back) m_State = eSTATE_LIST::MOVE;
}

// Choosing an exit sets END first, so a second answer from the menu fails the state check and
// cannot start another scene change.
void scr_02_00_FieldBaseControl::MsgEndCallBack(StageMenu::eMSG_TYPE type) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || m_State != eSTATE_LIST::SKILL) return;
    const PlayKey play = CurrentPlay();
    if (type == StageMenu::eMSG_TYPE::GoHome || type == StageMenu::eMSG_TYPE::End) {
        // The play stays in progress: the next visit resumes it.
        m_State = eSTATE_LIST::END;
        hub->SetIsPlayData(play.s, play.u, play.d, true);
        hub->StageSave(play.s, play.u, play.d);
        hub->SetHomeState(ToInt(eHOME_STATE::Default));
        ReqestSceneWipeToHome(false);
    } else if (type == StageMenu::eMSG_TYPE::ReStart) {
        m_State = eSTATE_LIST::END;
        // Saved before the reload, so that a restart cut short does not bring the old board back.
        hub->DiscardPlayData(play.s, play.u, play.d);
        RestartEndAds();
    }
}

// ---- the give-up window and the failure -----------------------------------------------------------

void scr_02_00_FieldBaseControl::OpenGiveUp() {
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    Window::ShowMsgWindow_FieldGiveUp(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_ReStartEndEvent(type);
        },
        T(ID::GIVEUP_00), T(ID::GIVEUP_01), T(ID::GIVEUP_02), T(ID::GIVEUP_03), T(ID::GIVEUP_04), m_PanelAlignAds);
}

// Ok does not end the play yet but asks for confirmation, answered in MsgWindow_GameEndEvent().
// Ads leads to the rearrangement if it has not been used in this play. Every other answer, a
// repeated Ads included, returns to the board. The stage stays in END_FAILED_WAIT meanwhile, so
// swipes are not read.
void scr_02_00_FieldBaseControl::MsgWindow_ReStartEndEvent(eCALLBACK_TYPE cbType) {
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    if (cbType == eCALLBACK_TYPE::Ok) {
        Window::ShowMsgWindow_MsgCom(
            *world(),
            [self](Window*, eCALLBACK_TYPE type) {
                if (auto* c = self.get()) c->MsgWindow_GameEndEvent(type);
            },
            false, T(ID::SELSTAGE_42), T(ID::STAGE_07), T(ID::DAILYQUE_10), T(ID::DAILYQUE_14));
        return;
    }
    if (cbType == eCALLBACK_TYPE::Ads && !m_PanelAlignAds) {
        Analytics::AdsReward(Analytics::eREWARD_AREA::PnlReset);
        UtilsControl* utils = UtilsControl::Instance();
        if (!utils) {
            // Without the reward service the request counts as failed, which brings the give-up
            // window back instead of leaving the stage waiting.
            PnlAlignOrder(ToInt(AdsManager::eREWARD_RESULT::FAIL));
            return;
        }
        UtilsReward::SetOnEndRewardEventCallback(*utils, [self](AdsManager::eREWARD_RESULT result) {
            if (auto* c = self.get()) c->PnlAlignOrder(ToInt(result));
        });
        UtilsReward::ReqCallReward(*utils);
        return;
    }
    // Back to the board (the back key on the window counts as this): a skill may help; the next
    // swipe that changes nothing opens the window again.
    SetUfoSpeed(1.0f);
    SetStateFromCallback(eSTATE_LIST::MOVE);
}

// Only SHOW earns the rearrangement. It is done at the end of a fade-out, so the panels are not
// seen jumping, or at once when the fade cannot start.
void scr_02_00_FieldBaseControl::PnlAlignOrder(int eResult) {
    if (eResult != ToInt(AdsManager::eREWARD_RESULT::SHOW)) {
        SetStateFromCallback(eSTATE_LIST::END_FAILED);
        return;
    }
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    FadeControl* fade = FadeControl::Instance();
    const bool kicked = fade && fade->_Kick(FadeControl::eFADE_TYPE::Out, 0.25f, [self] {
        if (auto* c = self.get()) c->PnlAlign();
    });
    if (!kicked) PnlAlign();
}

void scr_02_00_FieldBaseControl::PnlAlign() {
    const PlayKey play = CurrentPlay();
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        hub->SetIsAdsGatherData(play.s, play.u, play.d, true);
    }
    m_PanelAlignAds = true;
    // The align saves the new board, the used flag with it.
    if (scr_02_00_PnlManager* board = Board()) board->OrderPnlAlign();
    PlaceKitten();
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    FadeControl* fade = FadeControl::Instance();
    // Moves are accepted again only when the picture is back: PnlAlignEnd() sets MOVE at the end
    // of this fade, or directly if it does not start.
    const bool kicked = fade && fade->_Kick(FadeControl::eFADE_TYPE::In, 0.25f, [self] {
        if (auto* c = self.get()) c->PnlAlignEnd();
    });
    if (!kicked) PnlAlignEnd();
    SetUfoSpeed(1.0f);
}

void scr_02_00_FieldBaseControl::PnlAlignEnd() {
    SetStateFromCallback(eSTATE_LIST::MOVE);
}

void scr_02_00_FieldBaseControl::MsgWindow_GameEndEvent(eCALLBACK_TYPE cbType) {
    if (cbType != eCALLBACK_TYPE::Ok) {
        SetStateFromCallback(eSTATE_LIST::END_FAILED);
        return;
    }
    const PlayKey play = CurrentPlay();
    // Kept for the steps after the save. m_SubId is also what InterstitialRequestHome() uses to
    // look up the clear count of the substage that ended.
    m_EndPlay = play;
    m_SubId = play.u;
    m_DifLevel = play.d;
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    if (scr_02_00_FieldResultControl* result = Result()) {
        // Set before CallEndSprite(), so the callback is in place whenever the display finishes.
        result->m_MoviePlayCallBack = [self] {
            if (auto* c = self.get()) c->FailedCountStart();
        };
        result->CallEndSprite(false);
    }
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        // Everything of the failure goes to the store in one save.
        if (const scr_02_00_PnlManager* board = Board()) hub->AddCoinPoint(board->GetCoinBonus());
        hub->SetIsPlayData(play.s, play.u, play.d, false);
        hub->ClearPlayData(play.s, play.u, play.d);
        hub->SetStageFailedCount(play.s, play.u, hub->GetStageFailedCount(play.s, play.u) + 1);
        hub->SetHomeState(ToInt(eHOME_STATE::FailedStage));
        // Works after ClearPlayData() because the score comes from the UI or the board, not from
        // the play data just cleared. It has to precede StageSave() to be part of this save.
        UpdateHighScore(play.s, play.u, play.d);
        hub->StageSave(play.s, play.u, play.d);
    }
    SetStateFromCallback(eSTATE_LIST::END);
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM(0.0f, SoundManager::BGM_TYPE::BGM1);
    // Without a result display the count starts at once.
    if (!Result()) FailedCountStart();
}

// Shared by both endings: a failure passes CountEnd, a clear passes GetEffEndEvent. The board
// calls it when the count is over; without a board it is called right here.
void scr_02_00_FieldBaseControl::StartCount(void (scr_02_00_FieldBaseControl::*onEnd)()) {
    ColPanel(true, kColFadeSeconds);
    std::vector<rt::Handle<rt::SpriteRenderer>> sprites;
    if (scr_02_00_FieldUIControl* ui = UI()) {
        sprites = ui->CatWalkSprites();
        ui->SetGaugeShown(false);
    }
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    if (scr_02_00_PnlManager* board = Board()) {
        // The end event is set before the board is told to count, so an end reported at once is
        // not missed.
        board->m_GetEffEndEvent = [self, onEnd] {
            if (auto* c = self.get()) (c->*onEnd)();
        };
        board->SetResult(kColFadeSeconds, sprites);
        board->SetPnlDelOrder();
    } else {
        (this->*onEnd)();
    }
    m_IsBGFadeOut = true;
    m_BGFadeOutWaitTime = 2.0f;
}

void scr_02_00_FieldBaseControl::FailedCountStart() {
    StartCount(&scr_02_00_FieldBaseControl::CountEnd);
}

void scr_02_00_FieldBaseControl::CountEnd() {
    InterstitialRequestHome();
}

void scr_02_00_FieldBaseControl::UpdateHighScore(int stageId, int subStageId, int dif) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const int score = UI() ? UI()->GetScore() : GetScore();
    // Strictly greater, so an equal score leaves the record untouched.
    if (score > hub->GetHighScore(stageId, subStageId, dif)) hub->SetHighScore(stageId, subStageId, dif, score);
}

// ---- the clear ------------------------------------------------------------------------------------

int scr_02_00_FieldBaseControl::ClearHomeState(bool clearedBefore, eSTAGEOPEN_TYPE openType) {
    // On a repeated clear only a newly opened Hard substage gets the unlock animation at home; a
    // Normal_Open result shows the plain stage view there. A first clear shows the animation for
    // Normal as well.
    if (clearedBefore) {
        return ToInt(openType == eSTAGEOPEN_TYPE::Hard_Open ? eHOME_STATE::ReleaseHardAnim : eHOME_STATE::Stage);
    }
    switch (openType) {
        case eSTAGEOPEN_TYPE::Normal_Open:
            return ToInt(eHOME_STATE::ReleaseNormalAnim);
        // A first clear on Hard opened the next substage on Hard: that is an unlock too.
        case eSTAGEOPEN_TYPE::Hard_Open:
        case eSTAGEOPEN_TYPE::HardStage_Open:
            return ToInt(eHOME_STATE::ReleaseHardAnim);
        default:
            return ToInt(eHOME_STATE::Stage);
    }
}

void scr_02_00_FieldBaseControl::EndClear() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (hub) {
        const PlayKey play = m_EndPlay;
        // Read before the count is raised below. Every test for a first clear in this function
        // depends on this old value.
        const int before = hub->GetStageClearCount(play.s, play.u);
        Analytics::StageClear(GetAnalyticsId(play.s, play.u, play.d), play.d == kNormal);
        m_SubId = play.u;
        m_DifLevel = play.d;
        m_OpenType = OpenNewStage(play.s, play.u, play.d);
        // Only when a first clear opened the next substage on Normal. Repeated clears and Hard
        // unlocks leave this mark alone.
        if (before <= 0 && m_OpenType == eSTAGEOPEN_TYPE::Normal_Open) hub->SetStageEasy(play.s, play.u, true);
        hub->SetHomeState(ClearHomeState(before > 0, m_OpenType));
        hub->SetIsPlayData(play.s, play.u, play.d, false);
        hub->SetStageClearCount(play.s, play.u, before + 1);
        hub->ClearPlayData(play.s, play.u, play.d);
        // The daily quests open with the first clear of the fourth substage of stage 1; from the
        // second clear on the sum is 2 or more and nothing is set.
        if (play.s == ToInt(eSTAGE_ID::Stage1) && play.u == ToInt(eSUBSTAGE_ID::SubStage4) && before + 1 == 1) {
            hub->SetDailyOpen(true);
        }
        UpdateHighScore(play.s, play.u, play.d);
        if (const scr_02_00_PnlManager* board = Board()) hub->AddCoinPoint(board->GetCoinBonus());
        // One save holds the whole clear: what it opened, where play goes on, the clear itself and
        // its coins. A process that ends before it has nothing of the clear; after it, all of it.
        hub->SaveLastPlayStage();
        hub->SaveLastPlaySubStage();
        hub->SaveGalleryData();
        hub->StageSave(play.s, play.u, play.d);
    }
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    if (scr_02_00_FieldResultControl* result = Result()) {
        result->m_MoviePlayCallBack = [self] {
            if (auto* c = self.get()) c->ClearMovieStart();
        };
        result->CallPlayMovie(true);
    } else {
        ClearMovieStart();
    }
}

scr_02_00_FieldBaseControl::eSTAGEOPEN_TYPE scr_02_00_FieldBaseControl::OpenNewStage(int stageId, int subStageId,
                                                                                     int dif) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    return hub ? OpenNewStage(*hub, stageId, subStageId, dif) : eSTAGEOPEN_TYPE::None;
}

// Works out what follows the cleared substage, opens it in the hub and moves the last play there
// if it is new. The result tells the caller which unlock to show, None if nothing changed. It
// takes the hub as a parameter and uses no member of the control.
scr_02_00_FieldBaseControl::eSTAGEOPEN_TYPE scr_02_00_FieldBaseControl::OpenNewStage(scr_GameDataControl& hub,
                                                                                     int stageId, int subStageId,
                                                                                     int dif) {
    int nextStage = stageId;
    int nextSub = subStageId + 1;
    // The last substage leads to the first of the next stage: stage 1, substage 4 (counted from 0)
    // gives stage 2, substage 0. After the last stage there is no next one, so the branches below
    // handle the end of the game.
    if (subStageId >= kLastSub) {
        if (stageId < kLastStage) {
            nextStage = stageId + 1;
            nextSub = 0;
            hub.SetIsUnLockAnim(nextStage, true);
        } else if (dif == kHard) {
            if (!hub.GetIsLastStageClear()) hub.SetIsLastStageClear(true);
            nextStage = kLastStage;
            // Hard being open for stage 0, substage 0 doubles as the mark that this block has run.
            // A second clear below Hard therefore takes the last branch and does not move the last
            // play back to the beginning.
            nextSub = 0;
        } else if (!hub.GetStageHard(0, 0)) {
            // The last substage cleared below Hard for the first time: Hard opens for every stage.
            hub.SetStageEasy(kLastStage, kLastSub, true);
            hub.SetHardPopEnable(true);
            hub.SetStageHard(0, 0, true);
            hub.SetLastPlayStage(0);
            hub.SetLastPlaySubStage(0);
            for (int s = 0; s < kMainStageCount; ++s)
                hub.SetLastStageDif(s, kHard);
            Analytics::StageOpen(GetAnalyticsId(0, 0, kHard), false, hub.GetCoinPoint());
            hub.SaveStageData();
            return eSTAGEOPEN_TYPE::HardStage_Open;
        } else {
            nextStage = kLastStage;
            nextSub = 0;
        }
    }

    // Read before SetStageOpen(), because the old value decides further down between Normal_Open
    // and None.
    const bool wasOpen = hub.GetStageOpen(nextStage, nextSub);
    if (!wasOpen) {
        if (nextStage == ToInt(eSTAGE_ID::Stage2) && nextSub == 0) hub.SetReviewState(ToInt(eREVIEW_STATE::Review));
        hub.SetStageOpen(nextStage, nextSub, true);
        hub.SetLastPlayStage(nextStage);
        hub.SetLastPlaySubStage(nextSub);
        hub.SetLastStageDif(nextStage, kNormal);
    }
    eSTAGEOPEN_TYPE result = eSTAGEOPEN_TYPE::Normal_Open;
    // Hard is tracked separately: a substage long open on Normal still counts as new here when the
    // clear was on Hard. Without this case such a clear would end in None and play would not move
    // on.
    if (dif == kHard && !hub.GetStageHard(nextStage, nextSub)) {
        hub.SetStageHard(nextStage, nextSub, true);
        hub.SetLastPlayStage(nextStage);
        hub.SetLastPlaySubStage(nextSub);
        if (nextSub == 0) hub.SetLastStageDif(nextStage, kHard);
        result = eSTAGEOPEN_TYPE::Hard_Open;
    } else if (wasOpen) {
        // Already open and nothing new on Hard: no analytics event, no save of the stage data and
        // no unlock at home.
        return eSTAGEOPEN_TYPE::None;
    }
    Analytics::StageOpen(GetAnalyticsId(nextStage, nextSub, dif), dif == kNormal, hub.GetCoinPoint());
    // Written now and made durable by the clear's one save.
    hub.SaveStageData(nextStage, nextSub, dif);
    // The difficulty remembered for the next stage can differ from the one just cleared, so its
    // record is written as well.
    hub.SaveStageData(nextStage, nextSub, hub.GetLastStageDif(nextStage));
    return result;
}

void scr_02_00_FieldBaseControl::ClearMovieStart() {
    StartCount(&scr_02_00_FieldBaseControl::GetEffEndEvent);
}

// The count after a clear has ended. The first four substages wait for a touch to go home; the
// fifth goes on to the white-out, which StepEndOfStage() picks up through m_IsFadeOut.
void scr_02_00_FieldBaseControl::GetEffEndEvent() {
    if (!scr_GameDataControl::Instance()) return;
    if (m_SubId != kLastSub) {
        SetStateFromCallback(eSTATE_LIST::TOUCH_WAIT);
        if (scr_02_00_FieldUIControl* ui = UI()) ui->ShowTouchPrompt(true);
        return;
    }
    // The fifth substage: the screen turns white and the closing movie follows; stage 5's ending
    // takes longer to come.
    m_IsFadeOut = true;
    m_FadeFrame = 1.0f;
    if (m_EndPlay.s == kLastStage) {
        m_IsED = true;
        m_FadeFrame = 2.0f;
    }
}

void scr_02_00_FieldBaseControl::WhiteOutEvent() {
    scr_02_00_FieldResultControl* result = Result();
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    if (m_IsED) {
        // The true ending needs the last stage on Hard. A clear that has just opened Hard for all
        // stages gets the ordinary one.
        const bool isTrueED =
            m_EndPlay.s == kLastStage && m_OpenType != eSTAGEOPEN_TYPE::HardStage_Open && m_EndPlay.d == kHard;
        if (result) {
            result->SetConnectAnim(kLastStage, isTrueED);
            result->m_MoviePlayCallBack = [self] {
                if (auto* c = self.get()) c->EDStart();
            };
        } else {
            EDStart();
        }
    } else if (result) {
        result->SetConnectAnim(m_EndPlay.s, false);
        // The callback is set before CallConnectAnim() at the end of the function. Without a
        // result display the next step is called directly instead, so the stage cannot stop at the
        // white screen.
        result->m_MoviePlayCallBack = [self] {
            if (auto* c = self.get()) c->ConnectStart();
        };
    } else {
        ConnectStart();
    }
    if (result) result->CallConnectAnim();
}

void scr_02_00_FieldBaseControl::ScreenFadeIn() {
    if (FadeControl* fade = FadeControl::Instance()) fade->_Kick(FadeControl::eFADE_TYPE::In, 0.5f, nullptr);
}

// Runs when the connecting movie reports back. It only sets the waiting time and m_IsWhiteOut;
// StepEndOfStage() counts the time down and then goes home.
void scr_02_00_FieldBaseControl::ConnectStart() {
    ColPanel(true, kColFadeSeconds);
    ScreenFadeIn();
    m_IsWhiteOut = true;
    m_IsInterstitial = true;
    m_FadeOutWaitTime = kConnectWait;
}

void scr_02_00_FieldBaseControl::EDStart() {
    ScreenFadeIn();
    if (scr_GameDataControl::Instance()) {
        // The ending on Hard has its own waiting time. The choice uses m_EndPlay because the hub's
        // last play may already point elsewhere.
        m_FadeOutWaitTime = m_EndPlay.d == kHard && m_EndPlay.s == kLastStage ? kTrueEDWait : kEDWait;
    }
    m_IsWhiteOut = true;
}

void scr_02_00_FieldBaseControl::ColPanel(bool /*in*/, float /*seconds*/) {
    // The background tint is an optional template of the scene; the normal stages have none.
}

// ---- ways out -------------------------------------------------------------------------------------

bool scr_02_00_FieldBaseControl::NeedsInterstitial(int stage, int subStage, int clearCount) {
    // Spares new players: the first three substages of stage 1 have no advertisement while their
    // clear count is exactly 1. After a first clear the count is 1, so none; after a second it is
    // 2 and one is shown. A failure before any clear has count 0 and shows one too.
    return !(stage == ToInt(eSTAGE_ID::Stage1) && subStage <= 2 && clearCount == 1);
}

// EndClear() has already raised the clear count by the time this runs, so a first clear is seen
// here as 1. The stage comes from m_StageID and not from the hub, whose last play may have moved
// on.
void scr_02_00_FieldBaseControl::InterstitialRequestHome() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int stage = ToInt(m_StageID);
    // The substage that ended, cleared or failed.
    const int count = hub ? hub->GetStageClearCount(stage, m_SubId) : 0;
    if (!NeedsInterstitial(stage, m_SubId, count)) {
        ReqestSceneWipeToHome(false);
        return;
    }
    if (m_StageID != eSTAGE_ID::StageEX) Analytics::AdsInterstitial(Analytics::eINTERSTITIAL_AREA::MainResult);
    ReqestSceneWipeToHome(true);
}

void scr_02_00_FieldBaseControl::RequestHome() {
    ReqestSceneWipeToHome(false);
}

// If the root refuses because another change is running, the request is kept in m_PendingHome and
// repeated by StepHomeRequest(). The boost type is reset so that it does not carry over into the
// next play.
void scr_02_00_FieldBaseControl::ReqestSceneWipeToHome(bool bIsNeedInterstitial) {
    m_HasRequestedHome = true;
    m_HomeWithInterstitial = bIsNeedInterstitial;
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        if (!root->ReqestSceneWipe(eSCENE_TYPE::Home, bIsNeedInterstitial)) {
            m_PendingHome = eHomeRequest::Wipe;
            m_PendingHomeInterstitial = bIsNeedInterstitial;
        }
    }
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetBoostType(ToInt(eBOOST_TYPE::None));
    SetIsBtnsEnable(true);
}

void scr_02_00_FieldBaseControl::RequestFadeHome() {
    m_HasRequestedHome = true;
    m_HomeWithInterstitial = m_IsInterstitial;
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        if (!root->ReqestScene(eSCENE_TYPE::Home, true, 2.0f, m_IsInterstitial)) {
            m_PendingHome = eHomeRequest::Fade;
            // Copied before m_IsInterstitial is cleared below; the repeated request must still
            // know whether to show an advertisement.
            m_PendingHomeInterstitial = m_IsInterstitial;
        }
        if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetBoostType(ToInt(eBOOST_TYPE::None));
        m_IsInterstitial = false;
    }
    SetIsBtnsEnable(true);
}

void scr_02_00_FieldBaseControl::StepHomeRequest(float dt) {
    if (m_PendingHome == eHomeRequest::None) return;
    // The root was busy with another change; ask again once it is free, for a while.
    m_PendingHomeTime += dt;
    // After 10 s in total the request is dropped, as it is when there is no root left to ask.
    // Until then it is repeated with the same kind of transition and the same advertisement
    // choice, but only in frames where no fade is running.
    auto* root = scr_00_00_SystemBaseControl::Instance();
    if (!root || m_PendingHomeTime > 10.0f) {
        m_PendingHome = eHomeRequest::None;
        return;
    }
    if (root->m_IsFade) return;
    const bool ok = m_PendingHome == eHomeRequest::Wipe
                        ? root->ReqestSceneWipe(eSCENE_TYPE::Home, m_PendingHomeInterstitial)
                        : root->ReqestScene(eSCENE_TYPE::Home, true, 2.0f, m_PendingHomeInterstitial);
    if (ok) m_PendingHome = eHomeRequest::None;
}

// The caller has already discarded the saved play, so the reloaded scene begins a new one. Without
// a root the current scene is simply loaded again, with no wipe and no advertisement.
void scr_02_00_FieldBaseControl::RestartEndAds() {
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetBoostType(ToInt(eBOOST_TYPE::None));
    auto* root = scr_00_00_SystemBaseControl::Instance();
    if (!root) {
        world()->scenes().load(world()->scenes().current());
        return;
    }
    Analytics::AdsInterstitial(Analytics::eINTERSTITIAL_AREA::MainRestart);
    if (SoundManager* sound = SoundManager::Instance()) sound->StopAllBGM(0.5f);
    // A root busy with another change cannot take it: the stage starts again without the wipe.
    if (!root->ReqestSceneWipe(StageScene(ToInt(m_StageID)), true)) world()->scenes().load(world()->scenes().current());
}

// Numbers the plays from 0 to 49: five substages per stage, with Hard 25 higher. Stage 1, substage
// 2 is 5 + 2 = 7, or 32 on Hard; stage 4, substage 4 on Hard is 49. Anything outside gives 0, the
// same number as the very first substage.
int scr_02_00_FieldBaseControl::GetAnalyticsId(int stageId, int substageId, int dif) {
    const int id = stageId * 5 + substageId + (dif == kHard ? 25 : 0);
    return id >= 50 || id < 0 ? 0 : id;
}

int scr_02_00_FieldBaseControl::GetAnalyticsId() const {
    if (!scr_GameDataControl::Instance()) return 0;
    const PlayKey play = CurrentPlay();
    return GetAnalyticsId(play.s, play.u, play.d);
}

// ---- family slots ---------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::CallOption() {
    // Closing the window returns to the state the stage was in, so that a skill or a move that was
    // still running when the window opened carries on.
    if (m_State != eSTATE_LIST::OPTION) m_OptionReturnState = m_State;
    // The state machine has no case for OPTION, so moves and waiting states stand still while the
    // window is open. A second call keeps the state noted by the first, since noting OPTION itself
    // would make EndOption() return to the window.
    m_State = eSTATE_LIST::OPTION;
}

// The state returned to may be newer than the one that was interrupted, as SetStateFromCallback()
// replaces it while the window is open.
void scr_02_00_FieldBaseControl::EndOption() {
    if (m_IsSkillTuto || m_State != eSTATE_LIST::OPTION) return;
    m_State = m_OptionReturnState;
}

// Adds a fixed 10000 points with the same rule as a merge: the UI's sum is copied to the board, or
// the board adds them itself.
void scr_02_00_FieldBaseControl::ScoreUp() {
    if (scr_02_00_FieldUIControl* ui = UI()) {
        ui->AddScore(10000);
        if (scr_02_00_PnlManager* board = Board()) board->SetScore(ui->GetScore());
    } else if (scr_02_00_PnlManager* board = Board()) {
        board->AddScore(10000);
    }
}

void scr_02_00_FieldBaseControl::ResultTest() {
    // Only while a move is awaited, so that the board is not changed under a running move, window
    // or ending.
    if (m_State != eSTATE_LIST::MOVE) return;
    if (scr_02_00_PnlManager* board = Board()) board->ResultTest();
    PlaceKitten();
}

void scr_02_00_FieldBaseControl::FailedTest() {
    if (m_State != eSTATE_LIST::MOVE) return;
    if (scr_02_00_PnlManager* board = Board()) board->FailedTest();
    PlaceKitten();
}

// Recomputes the highest level from the latest snapshot, as InitField() does, with RANK2 as the
// lowest value. Only the display is updated; m_CatGoal keeps its value.
void scr_02_00_FieldBaseControl::ResetGoal() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    scr_02_00_FieldUIControl* ui = UI();
    if (!hub || !ui) return;
    const PlayKey play = CurrentPlay();
    int highest = ToInt(ePANEL_LEVEL::RANK2);
    for (int i = 0; i < kSquareCount; ++i)
        highest = std::max(highest, hub->GetObjectType(play.s, play.u, play.d, ToInt(ePREV_STATE::Prev0), i));
    ui->SetCatGoal(static_cast<ePANEL_LEVEL>(highest));
    ui->SetGoal(m_FieldClearData.GetClearPanel(play.s, play.u));
}

void scr_02_00_FieldBaseControl::expose(rt::Exposed& out) const {
    out.add("state", ToString(m_State));
    out.add("stage", ToInt(m_StageID));
    out.add("score", GetScore());
    out.add("openType", ToInt(m_OpenType));
    // Shown only once a way home has been requested; before that the flag says nothing about the
    // ending.
    if (m_HasRequestedHome) out.add("homeInterstitial", m_HomeWithInterstitial);
}

// The names are indexed by the state's number, so a new state needs its name at the same position
// in the table. Values outside the range give "?" instead of reading past it.
const char* ToString(scr_02_00_FieldBaseControl::eSTATE_LIST state) {
    static constexpr const char* kNames[] = {
        "NONE",       "BOOST",     "BOOST_END", "MOVE",       "MOVE_WAIT",       "RESETTING",
        "SKILL",      "ITEM",      "OPTION",    "END_FAILED", "END_FAILED_WAIT", "CLEAR_ZOOMWAIT",
        "CLEAR_WAIT", "END_CLEAR", "END_WAIT",  "END",        "TOUCH_WAIT",
    };
    const int i = ToInt(state);
    return i >= 0 && i < ToInt(scr_02_00_FieldBaseControl::eSTATE_LIST::nMax) ? kNames[i] : "?";
}

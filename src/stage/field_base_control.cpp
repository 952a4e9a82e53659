#include "stage/field_base_control.h"

#include <algorithm>

#include "base/utils_control.h"
#include "board/flick_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "runtime/world.h"
#include "base/utils_control.h"
#include "shell/system_base_control.h"
#include "sound/sound_manager.h"
#include "windows/msg_window_base_control.h"
#include "windows/pup_msg_bg.h"

namespace {

using eSTATE_LIST = scr_02_00_FieldBaseControl::eSTATE_LIST;
using eDIR_LIST = scr_02_00_FieldBaseControl::eDIR_LIST;

constexpr eSKILL_TYPE kSkills[] = {eSKILL_TYPE::Back, eSKILL_TYPE::Change, eSKILL_TYPE::Clean, eSKILL_TYPE::LvUp};

// The swipe recogniser's eight directions folded onto the board's four: each board direction
// covers the quadrant centred on the screen diagonal its wall faces.
eDIR_LIST FoldFlickDir(FlickOperation::eDIR_LIST dir) {
    using F = FlickOperation::eDIR_LIST;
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

scr_02_00_FieldBaseControl::PlayKey scr_02_00_FieldBaseControl::CurrentPlay() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return {};
    const int s = hub->GetLastPlayStage();
    return {s, hub->GetLastPlaySubStage(), hub->GetLastStageDif(s)};
}

scr_02_00_PnlManager* scr_02_00_FieldBaseControl::Board() const {
    return m_PnlMng.live();
}

// ---- start ----------------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::on_start() {
    if (FlickControl* flick = FlickControl::Instance()) flick->SetIsField(true);
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (hub && ToInt(m_StageID) <= ToInt(eSTAGE_ID::Stage5)) hub->SetLastPlayStage(ToInt(m_StageID));
    if (!m_ColPanel.empty()) m_ColCtrl = world()->instantiate(m_ColPanel, object());
    // The start of a play saves once: the unlocked first levels and both generations of the start
    // layout go to the store in one commit.
    SaveDataControl::Batch startSave;
    Init();
}

void scr_02_00_FieldBaseControl::Init() {
    InitField();
    InitData();
}

void scr_02_00_FieldBaseControl::InitField() {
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
    for (ePANEL_LEVEL level : {ePANEL_LEVEL::RANK1, ePANEL_LEVEL::RANK2}) {
        if (!hub->GetUnLockPanel(play.s, ToInt(level))) {
            hub->SetUnLockPanel(play.s, ToInt(level), true);
            hub->UnLockPanelSave(play.s, ToInt(level));
        }
    }
    // The play's saved score is where the stage score starts.
    if (scr_02_00_PnlManager* board = Board()) {
        board->SetScore(hub->GetScore(play.s, play.u, play.d, ToInt(ePREV_STATE::Prev0)));
    }
    m_CatGoal = static_cast<ePANEL_LEVEL>(highest);
}

void scr_02_00_FieldBaseControl::InitData() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    SetUpPlay(*hub);
    // The stage music starts afresh on the first channel.
    if (SoundManager* sound = SoundManager::Instance(); sound && m_BGM_Stage) {
        if (sound->GetBGMClip(SoundManager::BGM_TYPE::BGM1) == m_BGM_Stage) {
            sound->StopBGM(0.0f, SoundManager::BGM_TYPE::BGM1);
        }
        sound->PlayBGM(m_BGM_Stage, 0.0f, true, SoundManager::BGM_TYPE::BGM1);
    }
}

void scr_02_00_FieldBaseControl::SetUpPlay(scr_GameDataControl& hubRef) {
    scr_GameDataControl* hub = &hubRef;
    const PlayKey play = CurrentPlay();

    if (hub->GetIsPlayData(play.s, play.u, play.d)) {
        // Resume: the board comes back from the latest snapshot. It is rebuilt directly, whatever
        // boost type the hub may still hold, so that nothing overwrites the saved board.
        m_State = eSTATE_LIST::BOOST_END;
        if (scr_02_00_PnlManager* board = Board()) board->FieldObjSetUp(false, true);
        PlaceKitten();
        m_PanelAlignAds = hub->GetIsAdsGatherData(play.s, play.u, play.d);
        return;
    }

    const bool tutorialDone = hub->GetSkillTutoClear(play.s, play.u);
    const bool tutorialAvailable = !m_SkillTutoPref.empty() && world()->templates().has(m_SkillTutoPref);
    if (tutorialDone || !tutorialAvailable) {
        const int cooldown = m_CTDifList[static_cast<std::size_t>(std::clamp(play.d, 0, 2))];
        for (eSKILL_TYPE type : kSkills)
            SetCTSkill(type, cooldown);
        // The boost roll. The boost offer and its windows are not part of the stage yet, so a
        // successful roll starts the plain layout as well; the roll is still drawn so that the
        // random sequence of a play stays the same once the offer exists.
        const int roll = UtilsControl::RandomRange(0, 100);
        if (roll < hub->m_RoulatteChance) hub->SetBoostType(ToInt(eBOOST_TYPE::None));
        StartPlainPlay();
    } else {
        SetIsBtnsEnable(false);
        world()->instantiate(m_SkillTutoPref, object());
    }
    hub->SetIsPlayData(play.s, play.u, play.d, true);
}

void scr_02_00_FieldBaseControl::StartPlainPlay() {
    m_State = eSTATE_LIST::BOOST_END;
    if (scr_02_00_PnlManager* board = Board()) board->FieldObjSetUp(false, false);
    PlaceKitten();
}

void scr_02_00_FieldBaseControl::PlaceKitten() {
    // The kitten beside the board belongs to the stage display.
}

// ---- per frame ------------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::on_step(float dt) {
    // The stage may be interrupted (a long absence brings an advertisement first) only while it
    // waits for a move, with no window open and no scene change running.
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        const PupMsgBG* backdrop = PupMsgBG::Instance();
        root->SetIsEnableResumeProcess(m_State == eSTATE_LIST::MOVE && !(backdrop && backdrop->IsEnable()) &&
                                       !root->m_IsFade);
    }
    if (m_IsBGFadeOut) {
        m_BGFadeOutWaitTime -= dt;
        if (m_BGFadeOutWaitTime <= 0.0f) m_IsBGFadeOut = false;
    }

    // A key waits for the next move only while the stage runs its move cycle; a key pressed in a
    // menu, a skill or the end of the stage is not played later.
    const bool moveCycle = m_State == eSTATE_LIST::MOVE || m_State == eSTATE_LIST::MOVE_WAIT ||
                           m_State == eSTATE_LIST::RESETTING || m_State == eSTATE_LIST::BOOST_END;
    if (FlickControl* flick = FlickControl::Instance(); flick && !moveCycle) flick->DropKeyDir();

    switch (m_State) {
        case eSTATE_LIST::MOVE:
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
            m_State = eSTATE_LIST::MOVE;
            break;
        case eSTATE_LIST::BOOST_END:
            m_State = eSTATE_LIST::MOVE;
            break;
        case eSTATE_LIST::END_FAILED:
            // The give-up window opens here once the stage's windows exist.
            m_State = eSTATE_LIST::END_FAILED_WAIT;
            SetUfoSpeed(0.0f);
            break;
        case eSTATE_LIST::CLEAR_WAIT:
            m_ClearWaitTime -= dt;
            if (m_ClearWaitTime < 0.0f) m_State = eSTATE_LIST::END_CLEAR;
            break;
        case eSTATE_LIST::END_CLEAR:
            m_State = eSTATE_LIST::END;
            break;
        default:
            break;
    }
}

void scr_02_00_FieldBaseControl::FlickMove() {
    if (m_DirType != eDIR_LIST::None) return;
    FlickControl* flick = FlickControl::Instance();
    if (!flick) return;
    // No visitor tap area exists yet, so none is ever held.
    flick->PnlInVisible(Board(), false);
    m_DirType = FoldFlickDir(flick->GetFlickDir(FlickOperation::eMOVE_TYPE::Field));
    // A key pressed during the last move has waited for this moment.
    if (m_DirType == eDIR_LIST::None) m_DirType = FoldFlickDir(flick->TakeKeyDir());
}

void scr_02_00_FieldBaseControl::MovePosition() {
    scr_02_00_PnlManager* board = Board();
    if (m_DirType != eDIR_LIST::None && board) {
        if (board->MovePosition(m_DirType)) {
            board->ResettingCat();
            if (board->m_IsClear) {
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
    m_DirType = eDIR_LIST::None;
}

void scr_02_00_FieldBaseControl::MovePosition(eDIR_LIST dir) {
    if (scr_02_00_PnlManager* board = Board()) {
        if (board->MovePosition(dir)) board->ResettingCat();
    }
}

bool scr_02_00_FieldBaseControl::IsMoveEnd() {
    scr_02_00_PnlManager* board = Board();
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
}

// ---- board callbacks ------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::GameEnd() {
    PlaceKitten();
    m_State = eSTATE_LIST::CLEAR_WAIT;
}

void scr_02_00_FieldBaseControl::NewMaxObj(ePANEL_LEVEL panel, bool /*isNotFirst*/) {
    m_CatGoal = panel;
}

void scr_02_00_FieldBaseControl::SetScore(ePANEL_LEVEL panel) {
    if (scr_02_00_PnlManager* board = Board()) board->AddScore(BoardModel::PanelScore(panel));
}

void scr_02_00_FieldBaseControl::SetEnableOkBtn(bool /*isEnable*/) {
    // The skill window's OK button belongs to the stage display.
}

// ---- skill cooldowns ------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::SetCTSkill(eSKILL_TYPE type, int num) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const PlayKey play = CurrentPlay();
    hub->SetSkillCTCount(play.s, play.u, play.d, num, ToInt(type));
}

void scr_02_00_FieldBaseControl::SetCTSkillCountDown(eSKILL_TYPE type, int num) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const PlayKey play = CurrentPlay();
    const int now = hub->GetSkillCTCount(play.s, play.u, play.d, ToInt(type));
    // A cooldown that has run out stays at 0; it never counts on below.
    hub->SetSkillCTCount(play.s, play.u, play.d, std::max(0, now - num), ToInt(type));
}

// ---- menu and skills ------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::SkillCallBack(eSKILL_TYPE skillType) {
    if (m_State != eSTATE_LIST::MOVE || skillType != eSKILL_TYPE::None) return;
    m_State = eSTATE_LIST::SKILL;
    m_SkillType = eSKILL_TYPE::None;
    StageMenu::Open(*this);
}

void scr_02_00_FieldBaseControl::SkillEndCallBack(eCALLBACK_TYPE type, eSKILL_TYPE skillType) {
    if (m_State != eSTATE_LIST::SKILL || skillType != m_SkillType) return;
    if (type == eCALLBACK_TYPE::Cancel || type == eCALLBACK_TYPE::Back) m_State = eSTATE_LIST::MOVE;
}

void scr_02_00_FieldBaseControl::MsgEndCallBack(StageMenu::eMSG_TYPE type) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || m_State != eSTATE_LIST::SKILL) return;
    const PlayKey play = CurrentPlay();
    if (type == StageMenu::eMSG_TYPE::GoHome) {
        m_State = eSTATE_LIST::END;
        hub->SetIsPlayData(play.s, play.u, play.d, true);
        hub->StageSave(play.s, play.u, play.d);
        // Home once it is there; a build without it closes the game (the next start resumes).
        auto* root = scr_00_00_SystemBaseControl::Instance();
        if (root && world()->scenes().has(SceneNameOf(eSCENE_TYPE::Home))) {
            hub->SetHomeState(ToInt(eHOME_STATE::Default));
            if (!root->ReqestScene(eSCENE_TYPE::Home, false, 0.0f, false)) world()->device().request_quit();
        } else {
            world()->device().request_quit();
        }
    } else if (type == StageMenu::eMSG_TYPE::ReStart) {
        m_State = eSTATE_LIST::END;
        hub->DiscardPlayData(play.s, play.u, play.d);
        world()->scenes().load(world()->scenes().current());
    }
}

// ---- family slots ---------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::CallOption() {
    // Closing the window returns to the state the stage was in, so that a skill or a move that was
    // still running when the window opened carries on.
    if (m_State != eSTATE_LIST::OPTION) m_OptionReturnState = m_State;
    m_State = eSTATE_LIST::OPTION;
}

void scr_02_00_FieldBaseControl::EndOption() {
    if (m_IsSkillTuto || m_State != eSTATE_LIST::OPTION) return;
    m_State = m_OptionReturnState;
}

void scr_02_00_FieldBaseControl::SetUfoSpeed(float /*speed*/) {
    // The UFO visitor is not part of the stage yet.
}

void scr_02_00_FieldBaseControl::ScoreUp() {
    if (scr_02_00_PnlManager* board = Board()) board->AddScore(10000);
}

void scr_02_00_FieldBaseControl::ClearMovieStart() {
    // The result presentation is not part of the stage yet.
}

void scr_02_00_FieldBaseControl::ResultTest() {
    if (m_State != eSTATE_LIST::MOVE) return;
    if (scr_02_00_PnlManager* board = Board()) board->ResultTest();
    PlaceKitten();
}

void scr_02_00_FieldBaseControl::FailedTest() {
    if (m_State != eSTATE_LIST::MOVE) return;
    if (scr_02_00_PnlManager* board = Board()) board->FailedTest();
    PlaceKitten();
}

void scr_02_00_FieldBaseControl::ResetGoal() {
    // The tower and goal display belong to the stage display.
}

void scr_02_00_FieldBaseControl::expose(rt::Exposed& out) const {
    out.add("state", ToString(m_State));
    out.add("stage", ToInt(m_StageID));
    out.add("score", GetScore());
}

const char* ToString(scr_02_00_FieldBaseControl::eSTATE_LIST state) {
    switch (state) {
        case eSTATE_LIST::NONE:
            return "NONE";
        case eSTATE_LIST::BOOST:
            return "BOOST";
        case eSTATE_LIST::BOOST_END:
            return "BOOST_END";
        case eSTATE_LIST::MOVE:
            return "MOVE";
        case eSTATE_LIST::MOVE_WAIT:
            return "MOVE_WAIT";
        case eSTATE_LIST::RESETTING:
            return "RESETTING";
        case eSTATE_LIST::SKILL:
            return "SKILL";
        case eSTATE_LIST::ITEM:
            return "ITEM";
        case eSTATE_LIST::OPTION:
            return "OPTION";
        case eSTATE_LIST::END_FAILED:
            return "END_FAILED";
        case eSTATE_LIST::END_FAILED_WAIT:
            return "END_FAILED_WAIT";
        case eSTATE_LIST::CLEAR_ZOOMWAIT:
            return "CLEAR_ZOOMWAIT";
        case eSTATE_LIST::CLEAR_WAIT:
            return "CLEAR_WAIT";
        case eSTATE_LIST::END_CLEAR:
            return "END_CLEAR";
        case eSTATE_LIST::END_WAIT:
            return "END_WAIT";
        case eSTATE_LIST::END:
            return "END";
        case eSTATE_LIST::TOUCH_WAIT:
            return "TOUCH_WAIT";
        case eSTATE_LIST::nMax:
            break;
    }
    return "?";
}

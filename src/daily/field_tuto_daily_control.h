// scr_02_11_FieldTutoDailyControl: the stage controller of the five daily scenes and of the
// first-play tutorial scene.
//
// DAILY plays today's quest: MOVE -> MOVE_WAIT -> RESETTING -> MOVE per swipe, with the quest's
// goal booked by the board when each move is computed. The move that reaches the target is judged
// at once: with the goal met the stage zooms onto the target (CLEAR_ZOOMWAIT), waits (CLEAR_WAIT),
// plays the result movie (END_CLEAR) and grants the reward (GETPUP_WAIT, GETPUP_ENDWAIT), whose
// doubling a rewarded video offers; without the goal, or with no move or turn left, the miss window
// offers a fresh board of the same quest or the way home. The board's later report that the target
// panel exists (GameEnd) only confirms the clear that the move judged.
//
// TUTO plays the scripted first-play tutorial (eSTATE_TUTOLIST): seven forced swipes, prompts,
// taps to continue and the see-through hold, then the clear movie and the opening movie, and home
// with the tutorial recorded as done. The daily state list stays NONE there.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/field_stage_type.h"
#include "board/pnl_control.h"
#include "daily/daily_quest.h"
#include "daily/field_daily_ui_control.h"
#include "runtime/audio.h"
#include "runtime/handle.h"
#include "runtime/input.h"
#include "runtime/math.h"
#include "runtime/object.h"
#include "stage/field_base_ctrl.h"

class scr_02_11_PnlTutoDailyManager;
class scr_02_00_FieldResultControl;
class scr_10_00_MsgWindowBaseControl;

class scr_02_11_FieldTutoDailyControl : public scr_02_00_FieldBaseCtrl {
public:
    using eDIR_LIST = scr_02_00_PnlControl::eDIR_LIST;
    using QuestData = DailyQuest::QuestData;
    using eMSG_TYPE = scr_02_12_FieldDailyUIControl::eMSG_TYPE;

    enum class eSTATE_LIST : int {
        NONE = 0,
        MOVE = 1,
        MOVE_WAIT = 2,
        RESETTING = 3,
        SKILL = 4,
        ITEM = 5,
        OPTION = 6,
        END_FAILED = 7,
        END_FAILED_WAIT = 8,
        CLEAR_ZOOMWAIT = 9,
        CLEAR_WAIT = 10,
        QUEST_FAILED = 11,
        QUEST_FAILED_WAIT = 12,
        END_CLEAR = 13,
        END_WAIT = 14,
        GETPUP_WAIT = 15,
        GETPUP_ENDWAIT = 16,
        GETPUP_END = 17,
        END = 18,
        nMax = 19
    };
    enum class eSTATE_TUTOLIST : int {
        NONE = 0,
        START,
        START_WAIT,
        MSG_RD,
        MOVE_RD,
        MOVE_WAITRD,
        MAKE_OBJ,
        MSG_RU,
        MOVE_RU,
        MOVE_WAITRU,
        MAKE_OBJ2,
        TAP_WAIT,
        TAP_WAIT2,
        MSG_RU2,
        MOVE_RU2,
        MOVE_WAITRU2,
        MAKE_OBJ3,
        MSG_LU2,
        MOVE_LU2,
        MOVE_WAITLU2,
        MAKE_OBJ4,
        MSG_LD,
        MOVE_LD,
        MOVE_WAITLD,
        MAKE_OBJ5,
        SCREEN_PUSH,
        SCREEN_PRESS,
        SCREEN_RELEASE,
        TRIANGLE_WAIT,
        TAP_WAIT3,
        MAKE_OBJ6,
        MSG_LU3,
        MOVE_LU3,
        MOVE_WAITLU3,
        MOVIE_WAIT,
        CLEAR_MOVIE,
        MOVIE_ENDWAIT,
        FADE_OP_WAIT,
        FADE_OP_ENDWAIT,
        OP_ENDWAIT,
        END,
        nMax
    };
    static const char* StateName(eSTATE_LIST state);
    static const char* TutoStateName(eSTATE_TUTOLIST state);

    struct TutoMakeObj {
        ePANEL_LEVEL m_Panel = ePANEL_LEVEL::NONE;
        int m_PanelNo = 0;
    };
    // What one step group of the tutorial shows and hides.
    struct StepObjectList {
        std::vector<rt::Handle<rt::Object>> activeList;
        std::vector<rt::Handle<rt::Object>> notActiveList;
        void SetVisible() const;
    };

    // Waits.
    static constexpr int kCTDif = 4;
    static constexpr float kGetItemWait = 0.5f;
    static constexpr float kQuestFailedWait = 0.5f;
    // A result movie that never reports its end is given up after this long.
    static constexpr float kMovieGiveUp = 20.0f;
    static constexpr float kOpeningGiveUp = 30.0f;
    // The target panel's report of its creation after a clear, given up after this long.
    static constexpr float kZoomGiveUp = 6.0f;

    // ---- scene settings ----
    eSTAGE_TYPE m_StageType = eSTAGE_TYPE::DAILY;
    rt::Handle<scr_02_11_PnlTutoDailyManager> m_PnlTutoDailyMng;
    rt::Handle<scr_02_12_FieldDailyUIControl> m_FieldUIControl;
    rt::Handle<scr_02_00_FieldResultControl> m_FieldResultControl;
    rt::ClipRef m_BGM_Stage;
    std::string m_ClearEffectPref;
    std::string m_ColPanel;
    rt::Handle<rt::Object> m_ColCtrl;
    // Tutorial parts.
    std::vector<StepObjectList> m_ActiveObj_Step;
    rt::Handle<rt::UiText> m_ScreenText;
    rt::Handle<rt::Object> m_Canvas;
    rt::Handle<rt::Object> m_TriangleImage;
    rt::Handle<rt::Object> m_SeeThroughBG;
    std::array<TutoMakeObj, 11> m_TutoMakeObjDatas{};

    // ---- state ----
    eSTATE_LIST m_State = eSTATE_LIST::NONE;
    eSTATE_TUTOLIST m_TutoState = eSTATE_TUTOLIST::NONE;
    eSTATE_LIST m_OptionReturnState = eSTATE_LIST::MOVE;
    eDIR_LIST m_DirType = eDIR_LIST::None;
    eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;
    std::optional<QuestData> m_QuestData;
    bool m_IsDailyClear = false;
    float m_ClearWaitTime = 3.0f;
    float m_GetItemWaitTime = 0.0f;
    float m_QuestFailedWaitTime = 0.0f;
    float m_MovieWaitTime = 0.0f;
    float m_ZoomGuardTime = 0.0f;
    bool m_IsMovieWait = false;
    // The reward granted so far (the doubling grants it again).
    int m_RewardBefore = 0;
    int m_RewardAfter = 0;
    int m_RewardGrants = 0;
    bool m_HasRequestedHome = false;
    // Asks for the rewarded video of the doubling; unset, the shared utilities ask the ads manager.
    std::function<void(std::function<void(int)>)> m_RewardRequest;
    // Tutorial.
    float m_BaseWaitTime = 2.0f;
    float m_TriangleMarkWait = 0.5f;
    float m_WaitTime = 0.0f;
    float m_VisibleWaitTime = 0.0f;
    rt::Vec2 m_StartPoint{};
    rt::Vec2 m_WaitPoint{};
    // The key held for the see-through (Space or Enter); None while a finger holds it.
    rt::Key m_HoldKey = rt::Key::None;
    bool m_IsFadeOut = false;
    float m_FadeOutWaitTime = 0.0f;
    float m_WhiteOutFrame = 55.0f;
    bool m_WhiteOut = false;
    bool m_IsBGFadeOut = false;
    float m_BGFadeOutWaitTime = 0.0f;
    bool m_CallOPMovie = false;
    float m_TutoMovieGuard = 0.0f;

    scr_02_11_FieldTutoDailyControl();

    void CallOption() override;
    void EndOption() override;

    // ---- set-up ----
    void StartUp();
    void InitField(bool isTuto);
    void InitData();

    // ---- play ----
    void FlickMove();
    void MovePosition();
    bool IsMoveEnd() const;
    bool IsPossibleMove() const;
    void SetKitPos();
    void SetIsBtnsEnable(bool isEnable);
    static eDIR_LIST FoldDir(int flickDir);

    // ---- board and display callbacks ----
    void GameEnd();
    void DailyClearEvent();
    void DailyCountEvent(int num);
    void NewMaxObj(ePANEL_LEVEL panel, bool isNotFirst);
    void SkillCallBack(eSKILL_TYPE skillType);
    // The use was confirmed: the board prepares it and the display opens its selection.
    void CallSkillEvent();
    void SkillEndCallBack(eCALLBACK_TYPE type, eSKILL_TYPE skillType);
    // The board work has ended (or the use was cancelled): back to play.
    void SkillAnimEnd();
    void MsgEndCallBack(eMSG_TYPE type);

    // ---- the ends ----
    void OpenMissWindow();
    void MsgWindow_ReStartEndEvent(eCALLBACK_TYPE cbType);
    void MsgWindow_BreakEndEvent(eCALLBACK_TYPE cbType);
    void CallEnd();
    // Grants the reward once more (n coins or n items) and opens its window.
    void GrantReward();
    void MsgWindow_DailyGetItemNotAdsEndEvent(eCALLBACK_TYPE cbType);
    void MsgWindow_AdsDailyEndEvent(int result);
    void RequestHome();
    void RestartDaily();

    // ---- tutorial ----
    void StepTuto(float dt);
    void ScreenWaitReset();
    void ClearMovieStart();
    void ClearMovie();
    void OPStart();
    void WhiteOutEvent();
    void RequestHomeTuto();
    void SetScreenText(const std::string& text);
    void ShowStepGroup(int k);

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    scr_02_11_PnlTutoDailyManager* Board() const;
    scr_02_12_FieldDailyUIControl* UI() const { return m_FieldUIControl.get(); }
    void SetStateFromCallback(eSTATE_LIST state);
    void StepDaily(float dt);
    // A forced move of the tutorial when the swipe is one of the two asked for.
    bool TutoSwipe(int dirA, int dirB, eDIR_LIST move);
    void TutoMove(eDIR_LIST dir);
    // A tap, or Enter or Space that the keyboard focus left for the game, in this frame.
    bool IsPressed() const;
    // Space or Enter pressed in this frame and left for the game; None if neither was.
    rt::Key GoOnKey() const;
    int m_RewardAmount = 0;
    int m_RewardType = 0;
    bool m_IsStarted = false;
};

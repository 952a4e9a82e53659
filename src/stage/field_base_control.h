// scr_02_00_FieldBaseControl: the controller of a normal stage scene. It wires the board, the stage
// display and the result display to the stage, sets the play up from the game data hub (fresh, or
// resumed from the saved board), runs the stage's state machine once per frame and writes the
// outcome of the stage back through the hub.
//
// The move cycle: in MOVE the swipe of this frame goes to the board; a move that changed the board
// goes to MOVE_WAIT while the panels travel; when they have stopped, RESETTING adds the new panel
// (which also writes the board snapshot) and counts the skill cooldowns down, and play is back in
// MOVE; every twentieth move may bring a visitor (field_visitors.cpp). A new play may open with the
// boost offer (BOOST) before its board is built (field_boost.cpp).
//
// The ends. A swipe that changes nothing on a board that admits no move goes to END_FAILED, which
// opens the give-up window (END_FAILED_WAIT): back to play, align the panels once per play after a
// rewarded video, or end the stage (failure bookkeeping, the failure picture and the result count,
// then home). A merge that reaches the stage's target level goes to CLEAR_ZOOMWAIT (the zoom onto
// the cat's cell); once the target panel exists CLEAR_WAIT, then END_CLEAR writes the clear in one
// save and the clear movie and the result count run in END. After substages 1 to 4 the stage waits
// for a tap (TOUCH_WAIT); after the fifth the screen turns white, the closing movie plays and the
// stage returns home by itself.
//
// Every bookkeeping of an end uses the play (stage, substage, difficulty) captured when that end
// began, never the hub's last play, which opening the next substage moves on.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/field_clear_data.h"
#include "board/field_setteing_pnl_data.h"
#include "board/ornament_control.h"  // pnl_control.h needs the panel type complete
#include "board/pnl_control.h"
#include "data/game_types.h"
#include "runtime/anim/animator.h"
#include "runtime/audio.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/sprite.h"
#include "stage/field_base_ctrl.h"
#include "stage/field_item_data.h"
#include "stage/field_push_item_object.h"
#include "stage/stage_menu.h"

enum class eCALLBACK_TYPE : int;
class scr_02_00_PnlManager;
class scr_02_00_FieldUIControl;
class scr_02_00_FieldResultControl;
class scr_GameDataControl;
class scr_10_00_MsgWindowBaseControl;

class scr_02_00_FieldBaseControl : public scr_02_00_FieldBaseCtrl {
public:
    enum class eSTATE_LIST : int {
        NONE = 0,              // not running (also while a skill tutorial drives the stage)
        BOOST = 1,             // the boost offer and its windows are open
        BOOST_END = 2,         // board built; play begins next frame
        MOVE = 3,              // waiting for a swipe, a skill, a menu or a visitor tap
        MOVE_WAIT = 4,         // panels are travelling after a move
        RESETTING = 5,         // adding the new panel and counting down per-move counters
        SKILL = 6,             // a skill or the stage menu is in progress
        ITEM = 7,              // a visitor's reward window is open
        OPTION = 8,            // an options, shop or gallery window opened from the menu bar
        END_FAILED = 9,        // no move is possible; the give-up window is about to open
        END_FAILED_WAIT = 10,  // the give-up window or its follow-ups are open
        CLEAR_ZOOMWAIT = 11,   // the clear level was reached; the zoom and the final merge are running
        CLEAR_WAIT = 12,       // the clear panel exists; short wait
        END_CLEAR = 13,        // clear bookkeeping (one frame)
        END_WAIT = 14,         // not used
        END = 15,              // the stage is over; results and scene change are running
        TOUCH_WAIT = 16,       // the result count is over; waiting for a tap to leave
        nMax = 17
    };
    using eDIR_LIST = scr_02_00_PnlControl::eDIR_LIST;
    // What opening the next stages after a clear did.
    enum class eSTAGEOPEN_TYPE : int { None = 0, Normal_Open = 1, Hard_Open = 2, HardStage_Open = 3, nMax = 4 };
    // The play (stage, substage, difficulty).
    struct PlayKey {
        int s = 0;
        int u = 0;
        int d = 0;
        bool operator==(const PlayKey&) const = default;
    };

    // The waits of the end of a cleared fifth substage.
    static constexpr float kConnectWait = 12.933333f;  // the closing movie of stages 1 to 4
    static constexpr float kEDWait = 33.333332f;       // the ending of stage 5
    static constexpr float kTrueEDWait = 32.333332f;   // the true ending
    static constexpr float kMissingMovieWait = 1.5f;   // a closing movie that could not be played
    static constexpr float kColFadeSeconds = 0.16666667f;

    // ---- scene settings ----
    eSTAGE_ID m_StageID = eSTAGE_ID::Stage1;
    rt::Handle<scr_02_00_PnlManager> m_PnlMng;
    rt::Handle<scr_02_00_FieldUIControl> m_FieldUIControl;
    rt::Handle<scr_02_00_FieldResultControl> m_FieldResultControl;
    // Skill cooldown length in moves, by difficulty (Easy, Normal, Hard).
    std::array<int, 3> m_CTDifList{4, 4, 8};
    scr_02_00_FieldClearData m_FieldClearData;
    // Template of the effect shown when the clear level is reached (optional).
    std::string m_ClearEffectPref;
    rt::Handle<rt::Object> m_ClearEffectObj;
    float m_ClearWaitTime = 1.0f;
    // Template of the full-screen tint (optional) and its instance.
    std::string m_ColPanel;
    rt::Handle<rt::Object> m_ColCtrl;
    // Template of the skill tutorial of this stage (optional). Without it a new play starts
    // normally even when the tutorial has not been done.
    std::string m_SkillTutoPref;
    rt::ClipRef m_BGM_Stage;  // the stage music

    // ---- state ----
    eSTATE_LIST m_State = eSTATE_LIST::NONE;
    // The direction recognised this frame.
    eDIR_LIST m_DirType = eDIR_LIST::None;
    // The skill or menu in progress (None: the stage menu).
    eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;
    bool m_IsSkillTuto = false;
    // The align rearrangement was already used in this play.
    bool m_PanelAlignAds = false;
    // Substage and difficulty of the play that ended (a clear or a failure).
    int m_SubId = 0;
    int m_DifLevel = 0;
    eSTAGEOPEN_TYPE m_OpenType = eSTAGEOPEN_TYPE::None;
    // The play an end belongs to, captured when the end began.
    PlayKey m_EndPlay;
    // The end-of-stage presentation: the background tint timer, the fade to white and the closing
    // movie's wait before home.
    bool m_IsBGFadeOut = false;
    float m_BGFadeOutWaitTime = 0.0f;
    bool m_IsFadeOut = false;
    float m_FadeFrame = 0.0f;
    bool m_IsED = false;
    bool m_IsWhiteOut = false;
    float m_FadeOutWaitTime = 0.0f;
    bool m_IsInterstitial = false;
    // The last way home this stage asked for, and whether it asked for an interstitial with it.
    bool m_HasRequestedHome = false;
    bool m_HomeWithInterstitial = false;
    // Kitten beside the board.
    int m_CatMoveCount = 5;
    int m_CatMoveCnt = 0;
    bool m_IsBackCatAnim = false;
    bool m_IsBackAnim = false;
    float m_AnimTime = 0.0f;
    // The highest panel level reached on the board, as last reported by the board.
    ePANEL_LEVEL m_CatGoal = ePANEL_LEVEL::NONE;

    // ---- skill tutorial hooks ----
    std::function<void()> m_SkillBtnClickCallBack;
    std::function<void()> m_SkillStartCallBack;
    std::function<void()> m_SkillEndCallBack;
    std::function<void(bool)> m_PnlTouchCallBack;

    // ---- slots of the controller family ----
    void CallOption() override;
    void EndOption() override;
    void SetUfoSpeed(float speed) override;
    void ScoreUp() override;
    // True when the board's travel has ended (or there is no board).
    virtual bool IsMoveEnd();
    // The board's score callback: 2^panel points for a merged panel.
    virtual void SetScore(ePANEL_LEVEL panel);
    virtual void ClearMovieStart();
    virtual void ResultTest();
    virtual void FailedTest();
    virtual void ResetGoal();

    // ---- set-up ----
    void Init();
    void InitField();
    void InitData();
    void SetUpPlay(scr_GameDataControl& hub);
    void InitGameStart(bool continueData);

    // ---- play ----
    // The stage score shown to the player, capped at 9 999 999. The board's model holds it (and
    // writes it into every snapshot); 0 without a board.
    int GetScore() const;
    bool IsPossibleMove() const;
    // Reads the swipe of this frame into m_DirType (only when none is pending).
    void FlickMove();
    // Applies the pending direction to the board.
    void MovePosition();
    // A forced move (the skill tutorials): the board's move, and the cat leaves if outgrown.
    void MovePosition(eDIR_LIST dir);
    void SetIsBtnsEnable(bool isEnable);
    // Play may continue (the skill tutorials hand the stage back).
    void CallOperable() { m_State = eSTATE_LIST::MOVE; }

    // ---- board callbacks ----
    // The board has created the panel of the clear level.
    void GameEnd();
    void NewMaxObj(ePANEL_LEVEL panel, bool isNotFirst);
    // The kitten turns toward the cat (every fifth call, every call once it reacts).
    void SetKitPos();
    // The kitten and the riding cat react to a new height near the goal.
    void ChangeCatAnim(ePANEL_LEVEL panel);
    // The kitten's pose for the cat's height and the clear level: 2 within two levels of the goal,
    // 1 within four, else 0 (no change).
    static int KittenPose(int level, int clearLevel);
    // Bound to the board's score query before each snapshot; the board already holds the score.
    void SetScore() {}
    void SetEnableOkBtn(bool isEnable);

    // ---- menu and skills ----
    // A skill button, or the menu button (None; the back key presses it). In MOVE the stage goes
    // to SKILL and opens the skill's confirmation or the menu.
    void SkillCallBack(eSKILL_TYPE skillType);
    // The menu or a skill's selection closed with `type`. The menu: Cancel or Back return to play;
    // a menu choice stays in SKILL while its question is open. A skill: see SkillUseEnd.
    void SkillEndCallBack(eCALLBACK_TYPE type, eSKILL_TYPE skillType);
    // A menu choice confirmed. Home keeps the play; until the home screen exists the way home
    // leaves the game, and the next start resumes the play. Redo discards the play and builds the
    // substage afresh.
    void MsgEndCallBack(StageMenu::eMSG_TYPE type);

    // ---- skills (field_skill_flow.cpp) ----
    // A skill button was accepted: the stage is in SKILL and the confirmation window opens.
    void StartSkill(eSKILL_TYPE skillType);
    // The confirmation's answer: Ok goes on to the selection; any other answer returns to play
    // with nothing spent. In a skill tutorial every answer goes on.
    void MsgWindow_UseItemMsgEndEvent(eCALLBACK_TYPE cbType);
    void CallSkillEvent();
    // The selection (or a direct confirmation) ended with `type`: the board starts its work or
    // gives up; on Ok the cooldown restarts, shortened while boost uses are left.
    void SkillUseEnd(eCALLBACK_TYPE type, eSKILL_TYPE skillType);
    // The skill's board work has ended: play goes on.
    void SkillAnimEnd();
    // The full cooldown of a skill on this play's difficulty.
    int SkillCoolDown() const;
    // ---- what a skill tutorial drives ----
    void SetSkillTouchEnableTuto(bool isEnable);
    void TouchSkillEnable();
    void SetOverrideSortSkill(eSKILL_TYPE type);
    void FieldObjSkillTutoSetUp(const scr_02_00_FieldSetteingPnlData::Layout& pnlData);
    // Only the listed cells take taps; every cell without a list.
    void FieldSetTouchEnableObj(const std::vector<int>* enableList);
    void MakeObj(ePANEL_LEVEL panel, int objPlace, bool isCat);

    // ---- skill cooldowns of the play ----
    void SetCTSkill(eSKILL_TYPE type, int num);
    void SetCTSkillCountDown(eSKILL_TYPE type, int num);

    // ---- the ends ----
    // The give-up window's answer.
    void MsgWindow_ReStartEndEvent(eCALLBACK_TYPE cbType);
    // The answer to "exit this stage?".
    void MsgWindow_GameEndEvent(eCALLBACK_TYPE cbType);
    // The rewarded video for the align: SHOW (1) aligns, anything else reopens the give-up window.
    void PnlAlignOrder(int eResult);
    void PnlAlign();
    void PnlAlignEnd();
    void FailedCountStart();
    void CountEnd();
    void UpdateHighScore(int stageId, int subStageId, int dif);
    // The clear bookkeeping of END_CLEAR, written in one save.
    void EndClear();
    // Opens what the clear of (stageId, subStageId, dif) opens; the writes are left for the caller's
    // save. eSTAGEOPEN_TYPE::None without the hub.
    eSTAGEOPEN_TYPE OpenNewStage(int stageId, int subStageId, int dif);
    static eSTAGEOPEN_TYPE OpenNewStage(scr_GameDataControl& hub, int stageId, int subStageId, int dif);
    // The home screen's arrival after a clear: cleared before or not, and what the clear opened.
    static int ClearHomeState(bool clearedBefore, eSTAGEOPEN_TYPE openType);
    // The board's count has ended.
    void GetEffEndEvent();
    void WhiteOutEvent();
    void ConnectStart();
    void EDStart();

    // ---- ways out ----
    void InterstitialRequestHome();
    // Whether leaving after the end of (stage, substage) with that substage's clear count shows an
    // interstitial: not for the first clear of stage 1's first three substages.
    static bool NeedsInterstitial(int stage, int subStage, int clearCount);
    void RequestHome();
    void ReqestSceneWipeToHome(bool bIsNeedInterstitial);
    // Asks again for a way home the system root could not take yet (each frame).
    void StepHomeRequest(float dt);
    void RequestFadeHome();
    void RestartEndAds();
    int GetAnalyticsId() const;
    static int GetAnalyticsId(int stageId, int substageId, int dif);

    // ---- boosts and visitors ----
    // The boost offer at the start of a new play (state BOOST): a rewarded video, then the
    // stage roulette picks the boost, a window tells it, and the board is built with it. The
    // visitors (the green cat and the UFO) come every m_CatUfoCountBase moves by chance and
    // carry an item the player collects by tapping them. Every path of the offer and of the
    // visitors' windows ends in a window or in play (MOVE, or BOOST_END for the offer).
    using eITEM_TYPE = ::eITEM_TYPE;
    using eITEM_VALUE = ::eITEM_VALUE;
    int m_CatUfoCountBase = 20;
    int m_CatUfoCnt = 20;
    int m_PassRate = 40;
    int m_GreCatPassRate = 60;
    eITEM_VALUE m_ItemCatValue = eITEM_VALUE::None;
    eITEM_VALUE m_ItemUfoValue = eITEM_VALUE::None;
    eITEM_TYPE m_ItemTypeCat = eITEM_TYPE::None;
    eITEM_TYPE m_ItemTypeUfo = eITEM_TYPE::None;
    ItemPresentTable m_GetItemPresentTable = field_items::NormalTable();
    ItemPresentTable m_GetItemPresentTableRare = field_items::RareTable();
    rt::Handle<rt::Animator> m_GreCatAnimator;
    rt::Handle<rt::Animator> m_UfoAnimator;
    rt::Handle<rt::SpriteRenderer> m_GreCatItem;
    bool m_GreCatLPAnimCall = false;
    rt::Handle<scr_02_00_FieldPushItemObject> m_GreCatFicUI;  // its enabled flag is the cat's collider
    rt::Handle<scr_02_00_FieldPushItemObject> m_UfoFicUI;
    rt::ClipRef m_SE_GreCat;
    rt::ClipRef m_SE_Ufo;
    // The draws of the boost roll's follow-ups and of the visitors; UtilsControl::RandomRange
    // when unset.
    ItemRandom m_ItemRandom;
    // The UFO's speed as last set (0 holds it), and whether the game is in the background.
    float m_UfoSpeed = 1.0f;
    bool m_IsUfoPaused = false;

    void BoostChance();
    void MsgWindow_BoostPopUpEndEvent(eCALLBACK_TYPE cbType);
    void MsgWindow_BoostChanceEndEvent(int eResult);
    void MsgWindow_RoulatteEndEvent(eCALLBACK_TYPE cbType);
    void MsgWindow_GetMsgEndEvent();
    // The board build with the hub's boost (a resume rebuilds the saved board whatever the boost).
    void FieldObjSetUp(bool continueData);
    void ItemOccurrence();
    eITEM_TYPE ItemType(eITEM_VALUE type);
    void CallGreCat();
    void CallUfo();
    void ItemCallEvent(int itemType);
    void OnClick_Cat();
    void OnClick_Ufo();
    void MsgWindow_AdsEnableGetItemCatEvent(eCALLBACK_TYPE cbType);
    void MsgWindow_GetItemEvent(eCALLBACK_TYPE cbType);
    void MsgWindow_ItemGetEndEvent(int eResult);
    void GetItem(eITEM_TYPE type, int num);
    void MsgWindow_GetItemMsgEndEvent();
    void PauseUfo();
    void UnPauseUfo();
    void SetDisableItemCatUfo();
    bool IsNotInvisible() const;
    bool IsGreCatPresent() const;
    bool IsUfoPresent() const;
    // Wires the visitors' tap areas and the pause listeners (from the start).
    void InitVisitors();
    // The visitors' animations, and the UFO held under every window and outside play.
    void StepVisitors();
    void on_destroy() override;

    // The play this stage belongs to: (stage, substage, difficulty) as the hub holds them.
    static PlayKey CurrentPlay();
    scr_02_00_PnlManager* Board() const;
    scr_02_00_FieldUIControl* UI() const { return m_FieldUIControl.get(); }
    scr_02_00_FieldResultControl* Result() const { return m_FieldResultControl.get(); }

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    int ItemDraw(int min, int max) const;
    void OnClick_Ufo(bool reportTouch);
    int m_PauseListener = 0;
    int m_UnPauseListener = 0;
    // Builds a fresh start layout and places the kitten.
    void StartPlainPlay();
    void PlaceKitten() { SetKitPos(); }
    // A state reached from a callback: while a menu window is open it becomes the state the stage
    // returns to when the window closes.
    void SetStateFromCallback(eSTATE_LIST state);
    void OpenGiveUp();
    // The result count after the end of a stage, ending in `onEnd`.
    void StartCount(void (scr_02_00_FieldBaseControl::*onEnd)());
    void StepEndOfStage(float dt);
    void ColPanel(bool in, float seconds);
    void ScreenFadeIn();
    // Where OPTION returns to when its window closes.
    eSTATE_LIST m_OptionReturnState = eSTATE_LIST::MOVE;
    // The clear zoom waits for the target panel; this much time with the board at rest is enough.
    float m_ZoomRestTime = 0.0f;
    // A request for home that the system root could not take yet is asked again.
    enum class eHomeRequest { None, Wipe, Fade };
    eHomeRequest m_PendingHome = eHomeRequest::None;
    bool m_PendingHomeInterstitial = false;
    float m_PendingHomeTime = 0.0f;
};

const char* ToString(scr_02_00_FieldBaseControl::eSTATE_LIST state);

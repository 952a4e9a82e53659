// scr_02_00_PnlManager: the board of a normal stage. It keeps the board's model (BoardModel, in the
// base) and shows it on the 16 cells: a move is computed by the model at once and the pieces then
// travel; it creates every panel piece (merge results, the panel added after each move, start
// layouts, skill and align re-creations), moves the cat to each new highest panel, and writes the
// two-generation board snapshot from the model through the game data hub.
//
// The stage controller drives it: SetMargeEvent once, then per swipe MovePosition, ResettingCat,
// IsMoveEnd each frame until true, MakeFieldObj and CatSwing.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/utils_control.h"
#include "board/board_skills.h"
#include "board/field_clear_data.h"
#include "board/field_setteing_pnl_data.h"
#include "board/get_prefab_control.h"
#include "board/pnl_base_mng.h"
#include "board/pnl_control.h"
#include "data/game_types.h"
#include "runtime/anim/animator.h"
#include "runtime/audio.h"
#include "runtime/audio_source.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/sprite.h"

class scr_02_00_OrnamentControl;

class scr_02_00_PnlManager : public scr_02_00_PnlBaseMng {
public:
    // The result count after a stage has ended.
    enum class eRESULT_STATE : int {
        None = 0,                // the stage is being played
        Liquidation_Before = 1,  // the board fades out, then is shown again; waiting to count
        Liquidation_After = 2,   // counting the panels
        Counter_Stop = 3,        // the coin display is shown
        End = 4,                 // finished
        nMax = 5
    };
    static const char* ResultStateName(eRESULT_STATE state);
    // The phase of the Back skill's white flash.
    enum class eBACK_SKILL : int {
        None = 0,
        InStart = 1,
        InWait = 2,
        InEnd = 3,
        OutStart = 4,
        OutWait = 5,
        OutEnd = 6
    };

    using eDIR_LIST = scr_02_00_PnlControl::eDIR_LIST;
    using PanelData = scr_02_00_FieldSetteingPnlData::PanelData;
    using Layout = scr_02_00_FieldSetteingPnlData::Layout;

    scr_02_00_PnlManager();
    ~scr_02_00_PnlManager() override;

    // ---- scene settings ----
    // Panel template by level (entry 0 unused).
    std::vector<std::string> m_ListFieldPut;
    // The parent of every panel object; it shares the cells' space.
    rt::Handle<rt::Object> m_PnlFieldObj;
    // The effect that follows the cat's panel.
    rt::Handle<rt::Object> m_CatEffectObj;
    // Runs only to provide the shared animation phase of every cat.
    rt::Handle<rt::Animator> m_DummyAnimator;
    // The board's sound output.
    rt::Handle<rt::AudioSource> m_SeSource;
    rt::ClipRef m_SE_Slide;
    rt::ClipRef m_SE_Marge;
    rt::ClipRef m_SE_MargeFinish;
    rt::ClipRef m_SE_Reach;
    // Cat voices by substage.
    std::array<rt::ClipRef, 6> m_SE_Cats{};

    // ---- clear zoom and result count (scene settings) ----
    float m_SetClearMoveWaitTime = 1.5f;
    EasingCurve m_ZoominCurve;
    float m_Magnification = 6.0f;
    rt::ClipRef m_SE_Zoom;
    rt::ClipRef m_SE_CountUp;  // looped while the panels are counted
    rt::ClipRef m_SE_Whell;    // each counted panel
    rt::ClipRef m_SE_CountEnd;
    rt::ClipRef m_SE_Bonus;
    // The board's tray (frame and cell tiles): faded and shown again with the panels.
    std::vector<rt::Handle<rt::SpriteRenderer>> m_BaseField;
    // Digit art 0 ... 9 of the point display, and its 7 digit renderers, left to right.
    std::array<std::string, 10> m_NumSpriteList{};
    std::vector<rt::Handle<rt::SpriteRenderer>> m_NumSpriteDigit;
    // The point display and the coin display, shown for the count.
    rt::Handle<rt::Object> m_BonusObj;
    rt::Handle<rt::Animator> m_ScoreAnim;
    rt::Handle<rt::Animator> m_PnlBaseAnim;
    rt::Handle<scr_02_00_GetPrefabControl> m_GetPref;
    // What a counted panel wears.
    rt::Material m_WhiteMaterial;

    // ---- result count (state) ----
    eRESULT_STATE m_ResState = eRESULT_STATE::None;
    bool m_IsFade = false;
    float m_FadeTime = 0.0f;
    float m_FadeWaitTime = 0.0f;
    std::vector<rt::Handle<rt::SpriteRenderer>> m_SpriteList;
    std::vector<rt::Handle<rt::SpriteRenderer>> m_CatWalkSpriteList;
    bool m_IsCountUpWait = false;
    float m_CountUpWaitTime = 0.0f;
    bool m_IsAlphaRelease = false;
    float m_AlphaWaitTime = 0.0f;
    float m_EndWaitTime = 0.0f;
    float m_PnlSwellWaitTime = 0.0f;
    float m_GetEffWaitTime = 0.0f;
    int m_SpeedUpCnt = 2;
    // The panels still to count; taken from the back, so the lowest levels go first.
    std::vector<rt::Handle<scr_02_00_OrnamentControl>> m_OrnList;
    int m_PointScore = 0;
    // Invoked once when the count has finished.
    std::function<void()> m_GetEffEndEvent;

    // ---- state (the levels, the cat's progress and the score are in m_Model) ----
    bool m_IsMarge = false;                       // a merged panel was created since the last end-of-move test
    bool m_IsClear = false;                       // a merge reached the clear level
    eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;  // the skill in progress
    bool m_IsSkillTuto = false;

    // ---- skills (scene settings) ----
    rt::Handle<rt::Object> m_BackSkillObj;  // the Back skill's effect, restarted for each use
    float m_BackSkillObjWaitTime = 0.933333f;
    float m_WhiteWaitTime = 0.166666f;
    rt::ClipRef m_SE_Back;
    rt::ClipRef m_SE_Change;
    rt::ClipRef m_SE_Clean;
    rt::ClipRef m_SE_LvUp;
    // ---- skills (state) ----
    board_skills::Selection m_Selection;
    rt::Handle<scr_02_00_OrnamentControl> m_OrnLvSkill;  // the panel LvUp raised, until its animation ends
    float m_BackSkillTime = 0.0f;
    float m_WhiteTime = 0.0f;
    bool m_IsBackSkill = false;
    eBACK_SKILL m_WhiteType = eBACK_SKILL::None;
    // The tray's own materials, kept while it flashes white (each renderer has its own copy).
    std::vector<rt::Material> m_BaseMaterial;
    // New levels made on this board unlock gallery panels (not on the daily and tutorial board).
    bool m_IsUnlockPanels = true;
    // The gallery stage those unlocks go to; below 0, the stage of the last play.
    int m_UnlockStageID = -1;
    // Invoked after every panel piece this board makes, with its cell and level (the event board
    // sends its paw for the top panels).
    std::function<void(int, ePANEL_LEVEL)> m_PanelMadeCallBack;
    // Invoked right after the model has computed a move that changed the board.
    std::function<void(const BoardModel::MoveResult&)> m_MoveResultCallBack;
    scr_02_00_FieldClearData m_FieldClearData;
    std::unique_ptr<scr_02_00_FieldSetteingPnlData> m_SetteingPnlData;

    // ---- callbacks (bound by the stage controller; each is invoked only when set) ----
    std::function<void()> m_ClearCallBack;
    std::function<void(ePANEL_LEVEL)> m_ScoreCallBack;
    std::function<void(ePANEL_LEVEL, bool)> m_NewMaxObjCallBack;  // (level, isNotFirst)
    std::function<void()> m_GetScoreCallBack;
    std::function<void(bool)> m_SkillObjSettingCallBack;
    std::function<void()> m_SkillAnimEndCallBack;
    std::function<void(bool)> m_PnlTouchCallBack;
    // Invoked within the one save of a skill's board result, for what the use changed beside the
    // board (the stock).
    std::function<void()> m_SkillSaveCallBack;

    // ---- moves ----
    void SetMargeEvent();
    void ClearZoomEvent() { m_IsClear = true; }
    void SetIsClear(bool isClear) { m_IsClear = isClear; }
    bool GetIsClear() const { return m_IsClear; }
    // One move: the model moves at once, then every panel of the move is sent travelling; true
    // when at least one panel moved or merged. A swipe that changes nothing leaves no trace (no
    // travel, no sound).
    bool MovePosition(eDIR_LIST dir);
    // Whether the travel of the move has finished; plays the merge sound once after a merge.
    bool IsMoveEnd();
    bool IsPossibleMove() const;
    // Rearranges a full board: highest level in cell 12 with the cat, rows filled right to left.
    void OrderPnlAlign();
    void ResultTest();
    void FailedTest();
    // The stage score lives in the model; the stage controller adds to it as merges complete and
    // every display reads it from here.
    void SetScore(int score) { m_Model.SetScore(score); }
    void AddScore(int points) { m_Model.AddScore(points); }
    int GetScore() const { return m_Model.m_Score; }
    // The rules of this board for the last play: its clear level and the odds of the added panel.
    // The daily and tutorial board has rules of its own.
    virtual BoardRules Rules() const;
    // The level that clears this board (the last play's; NONE without the hub).
    virtual ePANEL_LEVEL StageClearPanel() const;

    // ---- clear zoom and result count ----
    // The swipe that reached the clear level: every panel's travel is stretched and eased, every
    // panel but the cat's landing cell fades out, and the camera zooms onto that cell.
    void ClearSetting();
    // Starts the count: the board fades out for `time`, is shown again, then counted.
    void SetResult(float time, const std::vector<rt::Handle<rt::SpriteRenderer>>& sprites);
    // Fills the list of panels to count, highest first.
    void SetPnlDelOrder();
    void PnlReleaseResult();
    void PnlResult();
    void AddPointScore(int num);
    static int Digit(int num);
    // (stage score + the values of every panel on the board) / 10.
    int GetCoinBonus() const;
    void CallBonusSE();
    // The point display's text as it reads ("" while hidden).
    std::string PointText() const;

    // ---- creation ----
    void MakeObj(ePANEL_LEVEL panel, int objPlace, bool isCat);
    void MakeObj(ePANEL_LEVEL panel, bool isFirst);
    void MakeObject(scr_02_00_PnlControl* pnlCtrl, ePANEL_LEVEL type, bool isMarge, bool m_IsCat, bool isWaitCatFall,
                    bool isNotSe);
    void MargeMakeObj(scr_02_00_PnlControl* pnlCtrl, ePANEL_LEVEL type);
    void SkillMakeObj(scr_02_00_PnlControl* pnlCtrl, ePANEL_LEVEL type, bool isScoreCallBack, bool m_IsCat,
                      bool isWaitCatFall, bool isNotSe);
    void MakeFieldObj();
    void MakeFieldObj(ePANEL_LEVEL panel, int objPlace, bool isCat);
    virtual void FieldObjSetUp(bool isAssignObj, bool continueData);
    void FieldObjSkillTutoSetUp(const Layout& pnlData);
    // With a list, every cell outside it blocks touches; without one, none does.
    void SetTutoTouchEnableObj(const std::vector<int>* enableList);
    int GetFourPanelMaxLv(int stageId, int subStageId) const;
    // A cell was tapped (skill selection).
    void PanelClickCallback(scr_02_00_PnlControl* pnlCtrl);

    // ---- skills (pnl_manager_skills.cpp) ----
    static const char* BackSkillName(eBACK_SKILL phase);
    // Whether the skill can be used now on this board with the player's stock.
    bool IsClickSkill(eSKILL_TYPE skillType) const;
    // The skill was confirmed: the selection starts (Change, LvUp) or is complete (Back, Clean).
    void SkillCallEvent(eSKILL_TYPE skillType);
    // Selection: a tap on a selected cell lets it go; LvUp moves its one pick, Change ignores a third.
    void SetIsClickPnl(scr_02_00_PnlControl* pnlCtrl, int checkNum);
    void SkillObjSetteing(int checkNum);
    // The selection window closed (or the skill was confirmed directly): Ok (isOk) starts the board
    // work, anything else ends the use with nothing changed.
    void SkillMsgCloseEvent(bool isOk, eSKILL_TYPE skillType);
    void SkillStart(eSKILL_TYPE type);
    void SkillAnim();
    // A panel's skill animation ended. The first report of a use changes the board; later ones
    // (other panels of the same use, even in the same frame) change nothing.
    void SkillAnimEnd(eSKILL_TYPE type);
    // The panels Change made have appeared.
    void CallSkillEnd();
    // The use is over: the selection and the skill type are cleared.
    void SkillAnimEnd();
    void SkillEventInit();
    void ResettingCatBackSkill();
    // The cells picked, in the order they were picked.
    const std::vector<int>& SelectedCells() const { return m_Selection.m_Cells; }
    // The skill's board work is running (between SkillStart and its end).
    bool IsSkillWorking() const { return m_IsSkillWorking; }

    // ---- cat ----
    void ResettingCat();
    int GetOnTheCatNum() const;
    int CatPositionType() override;
    void CatSwing();
    void SetCatAnimTrigger() override;
    // Every piece but the cat's stops showing the cat.
    void ResetCatSprite();
    rt::Animator* GetNowCatAnim() const;

    // ---- snapshot ----
    // Writes the board snapshot through the hub; the daily and tutorial board keeps its own.
    virtual void SavePnlData(bool isBack);

    // ---- shared phase and see-through ----
    float GetAnimTime() override;
    void DummyAnimEvent(scr_02_00_OrnamentControl* orn);
    void CallPnlVisible(bool isVisible) override;

    // Destroys every panel on the board and empties the model.
    void DeleteAllPanels();
    void PlaySE(const rt::ClipRef& clip);

    void on_step(float dt) override;
    void on_late_step(float dt) override;
    void on_destroy() override;
    void expose(rt::Exposed& out) const override;

private:
    void StepResult(float dt);
    void TriggerBoardAnim(std::string_view trigger);
    // Instantiates the panel of `level` on a cell, starts its entry animation, stores it there and
    // puts it in the model (showing the cat when isCat).
    scr_02_00_OrnamentControl* PlacePanel(int index, ePANEL_LEVEL level, bool isMarge, bool isCat, float& phase);
    // Sends the pieces of a move travelling, as the model moved them.
    void ShowMove(const BoardModel::MoveResult& move);
    // Places every panel of a start layout and raises m_MaxObjType to its highest level.
    void PlaceLayout(const Layout& layout);
    int IndexOf(const scr_02_00_PnlControl* cell) const;
    int CellCount() const;

    // The clear callback fires once per play, even when one move makes two panels of the clear level.
    bool m_IsClearCallBackDone = false;
    // A move is under way whose snapshot save is still to come (it does not come after the move
    // that clears the board).
    bool m_IsMoveSaveDue = false;
    // A level unlocked by a panel made since the last save is written but not yet flushed: the
    // move's save takes it along, and without one the end of the frame flushes it.
    bool m_IsUnlockHeld = false;
    // Flushes a held unlock.
    void SaveHeldUnlock();

    // ---- skills ----
    void StepBackSkill(float dt);
    void SetBaseEmission(float a);
    // The cat's panel shows its cat again (with its entry) when the skill had hidden it.
    void ShowWaitingCat();
    // Ends a use whose board work cannot run (nothing selected, no panel to animate).
    void FinishSkillAtOnce();
    void InvokeSkillAnimEnd();
    // The snapshot of a skill's result, with m_SkillSaveCallBack, as one commit.
    void SaveSkillResult(bool isBack);
    std::function<void(eSKILL_TYPE)> SkillEndReport();
    bool m_IsSkillWorking = false;   // between SkillStart and the end of the board work
    bool m_IsSkillWorkDone = false;  // this use has changed the board
};

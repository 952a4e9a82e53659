// scr_02_10_ExBaseControl: the controller of the refill stage; scr_02_10_ExAdvControl: the
// controller of the winter stage.
//
// An endless run on the 4 x 4 board: no target level, every merge into level L scores 2^L, and the
// run goes on until no move is left or the player ends it from the menu; its score then turns into
// coins. The refill run can be left for home and continued later from its snapshot; it keeps a best
// score and the home's refill icon (which never goes down). The winter run adds every point to the
// event total, which opens the entries of the advent calendar.
//
// The move cycle: MOVE takes a swipe, MOVE_WAIT waits for the travel, RESETTING adds the new panel
// (which writes the snapshot). A move that makes RANK11 panels gets one new panel for each of them
// once the whole move has ended, so that its snapshot holds every merge of the move, and then waits
// in CATHAND until the paws have taken them. The ends: END_FAILED opens the no-move window,
// END_CLEAR settles the run (coins, grade, best score) and starts the result count, TOUCH_WAIT
// waits for a tap, and the way home follows.
#pragma once

#include <functional>
#include <vector>

#include "event/ex_pnl_manager.h"
#include "event/ex_ui_control.h"
#include "services/analytics.h"
#include "stage/field_base_control.h"

using AnalyticsEndState = AnalyticsController::eREFILE_ENDSTATE;

class scr_02_10_ExBaseControl : public scr_02_00_FieldBaseControl {
public:
    enum class eSTATE_LIST : int {
        NONE = 0,
        CATHAND = 1,
        WAIT = 2,
        WAIT_POPUP = 3,
        BOOST_END = 4,
        MOVE = 5,
        MOVE_WAIT = 6,
        RESETTING = 7,
        SKILL = 8,
        ITEM = 9,
        OPTION = 10,
        END_FAILED = 11,
        END_FAILED_WAIT = 12,
        CLEAR_ZOOMWAIT = 13,
        CLEAR_WAIT = 14,
        END_CLEAR = 15,
        END_WAIT = 16,
        TOUCH_WAIT = 17,
        END = 18,
        nMax = 19
    };
    enum class eDANCE_TYPE : int { Default = 0, Prev5 = 1, Prev3 = 2, nMax = 3 };
    static const char* StateName(eSTATE_LIST state);

    // The settlement's thresholds.
    static constexpr int kGreatScore = 20000;
    static constexpr int kFantasticScore = 100000;
    // The result grade of a refill score: 0 below 20 000, 1 below 100 000, 2 from there.
    static int ResultGrade(int score);
    // The home's refill icon grade of a score: 1, 2 or 3.
    static int IconGrade(int score);

    // ---- scene settings ----
    rt::Handle<scr_02_10_ExPnlManager> m_ExPnlMng;
    rt::Handle<scr_02_10_ExUIControl> m_FieldExUIControl;

    // ---- state ----
    eSTATE_LIST m_StateEx = eSTATE_LIST::NONE;
    // RANK11 panels made in the move under way; their new panels come when the move has ended.
    int m_RankMaxInMove = 0;
    // The last result grade and coin bonus of a settlement (-1 before one).
    int m_ResultGrade = -1;
    int m_CoinBonus = -1;

    // ---- family slots ----
    void CallOption() override;
    void EndOption() override;
    void ScoreUp() override;
    bool IsMoveEnd() override;
    void SetScore(ePANEL_LEVEL panel) override;
    void ResultTest() override;
    void FailedTest() override;
    void ResetGoal() override {}

    // ---- set-up ----
    void Init();
    virtual void InitField();
    virtual void InitData();
    virtual void InitGameStart(bool continueData);

    // ---- play ----
    virtual void HandEnd();
    virtual void DelMarge();
    virtual void ResCountStart();
    virtual void MsgEndCallBack(StageMenu::eMSG_TYPE type);
    virtual void AnalyticsStageExEnd(AnalyticsEndState endState);
    void SkillCallBack(eSKILL_TYPE skillType);
    void SkillEndCallBack(eCALLBACK_TYPE type, eSKILL_TYPE skillType);
    void MsgWindow_GameEndEvent(eCALLBACK_TYPE cbType);
    void GetEffEndEvent();
    void SetIsBtnsEnable(bool isEnable);
    int DisplayScore() const;

    scr_02_10_ExPnlManager* ExBoard() const { return m_ExPnlMng.live(); }
    scr_02_10_ExUIControl* ExUI() const { return m_FieldExUIControl.get(); }

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

protected:
    virtual void StepResetting();
    virtual void StepBoostEnd();
    virtual void Settle();
    // After the settlement is booked: the result's grade shown, then the count (at once without a
    // result display); the board's panels go in their clearing order.
    void ShowSettlement(scr_02_10_ExPnlManager* board);
    // The new panels of the RANK11 panels made in the move that has just ended.
    virtual void AddRankMaxPanels();
    void OpenNoMove();
    void BindCallbacks();
    void StepMove();
    eSTATE_LIST m_OptionReturnStateEx = eSTATE_LIST::MOVE;
};

class scr_02_10_ExAdvControl : public scr_02_10_ExBaseControl {
public:
    // The event total at which the winter result shows the better picture.
    static constexpr int kResScoreChangeNum = 466000;

    int m_AdventType = 1;  // eADVENT_TYPE::Xmas21
    rt::ClipRef m_SE_GetItem;
    int m_ResScoreChangeNum = kResScoreChangeNum;
    // Calendar entries open (0 ... 25), and those the current move opened, waiting to be shown.
    int m_AdvItemNo = 0;
    std::vector<int> m_AdvItemNoList;
    // The score of this run.
    int m_Score = 0;

    // The calendar's entry point for the entries a move opened: called with the event type and the
    // entry numbers after their state is stored; the calendar panel sets it.
    std::function<void(int, const std::vector<int>&)> m_ItemsEarnedHook;

    // The number of entries open at the start: from the first on, up to the first not earned.
    static int CountEarned(int advType);

    void InitField() override;
    void InitData() override;
    void InitGameStart(bool continueData) override;
    bool IsMoveEnd() override;
    void HandEnd() override;
    void DelMarge() override;
    void CallOption() override;
    void EndOption() override;
    void SetScore(ePANEL_LEVEL panel) override;
    void ResCountStart() override;
    void MsgEndCallBack(StageMenu::eMSG_TYPE type) override;
    void AnalyticsStageExEnd(AnalyticsEndState endState) override;
    void ResultTest() override;
    void FailedTest() override;
    void ScoreUp() override;
    // Stores and shows the entries the move opened.
    void ActiveGetItem();
    void MsgWindow_AdventEndEvent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE cbType);

    scr_02_10_ExAdvPnlManager* AdvBoard() const;
    scr_02_10_ExAdvUIControl* AdvUI() const;
    void expose(rt::Exposed& out) const override;

protected:
    void StepResetting() override;
    void StepBoostEnd() override;
    void Settle() override;
    void AddRankMaxPanels() override;
};

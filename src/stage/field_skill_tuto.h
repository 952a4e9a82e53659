// The skill tutorials of stage 1's first four substages: each teaches one skill the first time
// its substage is played (1 Change, 2 Back, 3 Clean, 4 LvUp). A tutorial lays a fixed board, asks
// for one or two swipes (Back and LvUp), gives five items of its skill in a gift window, and points
// with arrows, over a dimmed screen, at each step of one ordinary use of the skill; then it hands
// the stage back to normal play and stores itself as done.
//
// scr_02_11_FieldSkillTutoControl is both the base of the four tutorials and, with m_IsDispatcher,
// the object the stage controller creates: it picks the tutorial of the last played substage and
// creates it under itself. A tutorial has no board and no windows of its own; it works through the
// stage controller's hooks (m_SkillBtnClickCallBack, m_SkillStartCallBack, m_SkillEndCallBack,
// m_PnlTouchCallBack) and the tutorial variants of the skill flow.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/field_setteing_pnl_data.h"
#include "board/step_groups.h"
#include "data/game_types.h"
#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/math.h"
#include "runtime/object.h"

enum class eCALLBACK_TYPE : int;
class scr_02_00_FieldBaseControl;

// A pointer arrow that bobs toward what it points at. It points along `m_Angle` (degrees, 0 to the
// right, 90 up) and sits at `m_Pos` on the arrows' canvas, or on a board cell's place when
// m_Cell is set.
class SkillTutoArrow : public rt::Component {
public:
    rt::Vec2 m_Pos{};
    float m_Angle = -90.0f;
    int m_Cell = -1;
    float m_Time = 0.0f;

    void Place();
    int step_group() const override { return kStepDisplay; }
    void on_step(float dt) override;
};

class scr_02_11_FieldSkillTutoControl : public rt::Component {
public:
    // The tutorial kinds (eSKILL_TUTO); the value is also the number of the done flag's store key.
    using eSKILL_TUTO = ::eSKILL_TUTO;

    // The dispatcher's templates by kind, and whether this object is the dispatcher.
    std::array<std::string, 4> m_SkillTutoPref{};
    bool m_IsDispatcher = false;
    // The dimming layer over the stage while the player is asked to press the skill button.
    rt::Handle<rt::Object> m_TutoBlackBG;
    // The arrows of the common steps (any may be absent).
    rt::Handle<rt::Object> m_ArrowSkill;
    rt::Handle<rt::Object> m_ArrowSkillPupOk;
    rt::Handle<rt::Object> m_ArrowSkillUseOk;
    rt::Handle<rt::Object> m_ArrowTouch;
    rt::Handle<rt::Object> m_ArrowTouchPanel;
    eSKILL_TUTO m_SkillTutoType = eSKILL_TUTO::ChangeTuto;
    rt::Handle<scr_02_00_FieldBaseControl> m_FieldBase;
    // Seconds before the swipe arrow and before the gift window.
    float m_MoveArrowWaitTime = 0.6f;
    float m_PopupWaitTime = 0.5f;

    // The kind taught on (stage, substage), or nMax for none.
    static eSKILL_TUTO TutoOf(int stageID, int subStageID);
    static eSKILL_TYPE SkillOf(eSKILL_TUTO kind);
    static int SubStageOf(eSKILL_TUTO kind);

    virtual void SkillBtnClickCallBack();
    virtual void SkillStartCallBack();
    virtual void SkillOkBtnCallBack();
    virtual void SkillEndCallBack();
    virtual void PnlTouchCallback(bool isLeftPnl);
    void Init();
    void SetVisibleBlackBG(bool isVisible);
    void OkArrowEnable();
    // The gift window closed (whatever its answer).
    void MsgWindow_GetEndEvent(eCALLBACK_TYPE cbType);
    // The step's name (tests and the driver).
    virtual std::string StepName() const { return "None"; }
    bool IsEnd() const { return m_IsEnd; }

    int step_group() const override { return kStepController - 1; }
    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

protected:
    using Layout = scr_02_00_FieldSetteingPnlData::Layout;
    virtual void StartTutorial() {}
    virtual void StepTutorial(float /*dt*/) {}
    // What every tutorial does at its start: find the stage, lay the board, restrict the cells.
    void SetUp(const Layout& layout, const std::vector<int>* touchable);
    // The gift of 5 items and its window.
    void OpenGift();
    // The swipe of this frame, when it counts as a swipe to the right (or upward).
    bool CountedSwipe(bool toRight) const;
    // An arrow on the arrows' canvas.
    rt::Object* MakeArrow(const std::string& name, rt::Vec2 pos, float angle, int cell = -1);
    static void Show(const rt::Handle<rt::Object>& arrow, bool isShown);
    static bool IsShown(const rt::Handle<rt::Object>& arrow);
    rt::Vec2 SkillButtonPos() const;

    eSKILL_TYPE m_Skill = eSKILL_TYPE::None;
    float m_WaitTime = 0.0f;
    float m_MoveWaitTime = 0.0f;
    bool m_IsEnd = false;
    // The step the gift window's closing moves the tutorial to.
    virtual void OnGiftClosed() {}

private:
    void Dispatch();
    rt::Handle<rt::Object> m_ArrowCanvas;
};

// Back (stage 1-2): a swipe to the right, a RANK1 on cell 9, the gift, and Back brings the start
// layout back.
class scr_02_11_BackSkillTutoControl : public scr_02_11_FieldSkillTutoControl {
public:
    enum class eCLEAN_STEP : int {
        None = 0,
        FadeEnd,
        Swaip_RU,
        Swaip_RUWait,
        MoveEnd_Wait,
        CreateObj,
        PopUp_Wait,
        PopUp,
        PopUp_End,
        Skill_EndWait,
        End
    };
    eCLEAN_STEP m_Step = eCLEAN_STEP::None;
    rt::Handle<rt::Object> m_ArrowObj;
    rt::Handle<rt::Object> m_ArrowObjSkill;
    rt::Handle<rt::Object> m_ArrowObjSkillPupOk;

    void SkillStartCallBack() override;
    void SkillEndCallBack() override;
    std::string StepName() const override;

protected:
    void StartTutorial() override;
    void StepTutorial(float dt) override;
    void OnGiftClosed() override { m_Step = eCLEAN_STEP::PopUp_End; }
};

// Change (stage 1-1) and Clean (stage 1-3): the gift at once; Change has cells 9 and 13 touched.
class scr_02_11_ChangeSkillTutoControl : public scr_02_11_FieldSkillTutoControl {
public:
    enum class eCLEAN_STEP : int { None = 0, FadeEnd, PopUp_Wait, PopUp, PopUp_End, Skill_EndWait, End };
    eCLEAN_STEP m_Step = eCLEAN_STEP::None;
    rt::Handle<rt::Object> m_ArrowObjTouch;
    rt::Handle<rt::Object> m_ArrowObjTouchPanel;
    rt::Handle<rt::Object> m_ArrowObjSkill;
    rt::Handle<rt::Object> m_ArrowObjSkillPupOk;
    rt::Handle<rt::Object> m_ArrowObjSkillUseOk;
    // Clean's tutorial shares the steps, without the cells to touch.
    bool m_IsClean = false;

    void SkillStartCallBack() override;
    void SkillEndCallBack() override;
    void PnlTouchCallback(bool isLeftPnl) override;
    std::string StepName() const override;

protected:
    void StartTutorial() override;
    void StepTutorial(float dt) override;
    void OnGiftClosed() override { m_Step = eCLEAN_STEP::PopUp_End; }
};

class scr_02_11_CleanSkillTutoControl : public scr_02_11_ChangeSkillTutoControl {
public:
    scr_02_11_CleanSkillTutoControl() { m_IsClean = true; }
};

// LvUp (stage 1-4): a swipe to the right and one upward, each followed by a RANK1, the gift, and the
// RANK5 on cell 13 rises beside the cat's RANK6.
class scr_02_11_LvUpSkillTutoControl : public scr_02_11_FieldSkillTutoControl {
public:
    enum class eCLEAN_STEP : int {
        None = 0,
        FadeEnd,
        Swaip_RU,
        Swaip_RUWait,
        MoveEnd_Wait,
        CreateObj,
        Swaip_LU,
        Swaip_LUWait,
        MoveEnd_Wait2,
        CreateObj2,
        PopUp_Wait,
        PopUp,
        PopUp_End,
        Skill_EndWait,
        End
    };
    eCLEAN_STEP m_Step = eCLEAN_STEP::None;
    rt::Handle<rt::Object> m_ArrowObjRU;
    rt::Handle<rt::Object> m_ArrowObjLU;
    rt::Handle<rt::Object> m_ArrowObjTouch;
    rt::Handle<rt::Object> m_ArrowObjSkill;
    rt::Handle<rt::Object> m_ArrowObjSkillPupOk;
    rt::Handle<rt::Object> m_ArrowObjSkillUseOk;

    void SkillStartCallBack() override;
    void SkillEndCallBack() override;
    void PnlTouchCallback(bool isLeftPnl) override;
    std::string StepName() const override;

protected:
    void StartTutorial() override;
    void StepTutorial(float dt) override;
    void OnGiftClosed() override { m_Step = eCLEAN_STEP::PopUp_End; }
};

// The dispatcher's template "skill_tuto" and the four tutorials' templates.
void RegisterSkillTutoTemplates(rt::World& world);
inline constexpr const char* kSkillTutoTemplate = "skill_tuto";

// The stage display around the board: the score and the best score of the play, the goal, the
// tower gauge with its markers and tower pieces, the skill buttons with their stock, cooldown and
// boost marks, the home button that opens the stage menu, the place of the menu bar, the walking
// cats and the kitten beside the board, and the tap prompt once a cleared stage waits to leave.
//
// scr_02_00_FieldUIBaseControl is the part every stage display shares (the home button, the five
// skill-button slots by eSKILL_TYPE, the menu bar); scr_02_00_FieldUIControl is the normal stage's.
// The stage controller drives it: it sets the score, the gauge and the cooldowns as the play goes;
// every frame the display shows the skill stock the player holds.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/step_groups.h"
#include "data/game_types.h"
#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/sprite.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"
#include "stage/stage_menu.h"

enum class eCALLBACK_TYPE : int;
class scr_02_00_FieldBaseControl;
class scr_10_00_MsgWindowFieldItem;

// One skill button: the stock it holds, the moves left until it can be used again (a radial shade
// over the button while it cools down) and the boost mark.
class scr_02_00_FieldItemControl : public rt::Component {
public:
    rt::Handle<rt::Button> m_BtnSkill;
    rt::Handle<rt::UiText> m_HaveSkillCmnNum;
    rt::Handle<rt::UiText> m_CTCmnNum;
    rt::Handle<rt::UiImage> m_CTSprite;
    rt::Handle<rt::Object> m_BoostIcon;
    int m_SkillMaxCTCount = 0;
    int m_SkillCTNum = 0;
    eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;

    void SetHaveSkillNum(int num);
    void SetSkillCTMaxCount(int num);
    // The cooldown shown: at 0 or below the shade is hidden and the button usable; above, the shade
    // fills cooldown / full cooldown (full when the full cooldown is unknown) and the button is not
    // usable but stays enabled, so it keeps its look.
    void SetCTNum(int num);
    int GetCTNum() const { return m_SkillCTNum; }
    void SetBoostCTCount(int num);
    rt::Button* GetSkillBtn() const { return m_BtnSkill.get(); }
    // The fill of the shade for a cooldown and its full length: 0 ... 1.
    static float CoolDownFill(int num, int max);

    int step_group() const override { return kStepDisplay; }
    void expose(rt::Exposed& out) const override;

private:
    int m_HaveNum = 0;
};

class scr_02_00_FieldUIBaseControl : public rt::Component {
public:
    rt::Handle<rt::Button> m_HomeBtn;
    std::array<rt::Handle<scr_02_00_FieldItemControl>, ToInt(eSKILL_TYPE::nMax)> m_SkillBtnPrfs{};
    // Where the menu bar sits (the menu bar itself is the menu's).
    rt::Handle<rt::Object> m_MenuControl;
    std::vector<rt::Handle<rt::Button>> m_ListUIBtn;

    // Every registered button that exists is enabled when it is not interactable (a button on
    // cooldown keeps its look) or when isEnable.
    void SetIsEnableBtns(bool isEnable);

    int step_group() const override { return kStepDisplay; }
};

// The kitten beside the board: three poses (0 watching, 1 cheering, 2 jumping), two frames each,
// shown at the board's shared phase so that it moves in step with the panels.
class StageKitten : public rt::Component {
public:
    rt::Handle<rt::SpriteRenderer> m_Sprite;
    // pose -> {first frame, second frame}
    std::array<std::array<std::string, 2>, 3> m_Frames{};
    int m_Pose = 0;
    // The board's phase (0 ... 1); unset: 0.
    std::function<float()> m_Phase;
    float m_AnimTime = 0.0f;

    void SetPose(int pose);
    // Shows the frame of the current pose at a phase.
    void ShowAt(float phase);

    int step_group() const override { return kStepDisplay; }
    void on_late_step(float dt) override;
    void expose(rt::Exposed& out) const override;
};

class scr_02_00_FieldUIControl : public scr_02_00_FieldUIBaseControl {
public:
    // What a confirmed stage-menu choice asks for.
    using eMSG_TYPE = StageMenu::eMSG_TYPE;

    // ---- parts (built with the display) ----
    int m_Score = 0;
    rt::Handle<rt::UiText> m_NumCtrl;                       // the score
    rt::Handle<rt::UiText> m_ScoreText;                     // its caption
    rt::Handle<rt::UiText> m_HighScore;                     // the best score line
    rt::Handle<rt::UiText> m_StageText;                     // which substage this is
    rt::Handle<rt::UiText> m_GoalText;                      // the goal caption
    rt::Handle<rt::UiImage> m_GoalPanel;                    // the panel that clears the stage
    std::array<rt::Handle<rt::Object>, 15> m_GoalObj{};     // by level - 1
    std::array<rt::Handle<rt::Object>, 15> m_CatGoalObj{};  // by level - 1
    std::array<std::string, 15> m_ToworSprites{};           // by level - 1; "" for none
    rt::Handle<rt::UiImage> m_ToworSprite;
    rt::Handle<rt::Object> m_CatGoalParent;
    rt::Handle<rt::Object> m_MargeEff;
    rt::Handle<rt::Object> m_GuageObj;
    rt::Handle<rt::Object> m_CatWalkPos;
    std::array<rt::Vec3, 5> m_CatWalkTrans{};  // by substage
    rt::Handle<rt::SpriteRenderer> m_StageCatWalkL;
    rt::Handle<rt::SpriteRenderer> m_StageCatWalkR;
    rt::Handle<StageKitten> m_Kitten;
    rt::Handle<rt::UiText> m_TouchText;  // the tap prompt at the end of a cleared stage
    eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;

    // ---- callbacks bound by the stage controller ----
    std::function<void(eSKILL_TYPE)> m_SkillClickCallback;
    std::function<void(eCALLBACK_TYPE, eSKILL_TYPE)> m_SkillEndCallback;
    std::function<void(eMSG_TYPE)> m_MsgCallback;

    // Builds the display of a stage scene on its own canvas (and the kitten and walking cats beside
    // the board under `world_parent`) and returns it.
    static scr_02_00_FieldUIControl* Build(rt::World& world, rt::Object* world_parent);

    void Init();
    int GetScore() const { return m_Score; }
    void SetSaveDataScore(int score);
    void AddScore(int addScore);
    void SetGoal(ePANEL_LEVEL panel);
    void SetCatGoal(ePANEL_LEVEL panel);
    void SetClearObj(ePANEL_LEVEL panel);
    void CallMargeEff();
    void SetSkillCTMaxCount(eSKILL_TYPE type, int num);
    void SetCTSkill(eSKILL_TYPE type, int num);
    void SetCTSkillCountDown(eSKILL_TYPE type, int num);
    void SetCTBoostSkill(eSKILL_TYPE type, int num);
    void SkillHaveCount();
    void SetStageLabel(int stage, int substage);
    void ShowTouchPrompt(bool show);
    // The sprites of the walking cats and the kitten (they fade with the board for the count).
    std::vector<rt::Handle<rt::SpriteRenderer>> CatWalkSprites() const;
    void SetGaugeShown(bool shown);
    // The marker shown, or 0 (tests and the driver).
    int ShownGoal() const;
    int ShownCatGoal() const;

    void OnClick_Home();
    void OnClick_SkillBtn(eSKILL_TYPE skillType);

    // ---- a skill in use (field_ui_skills.cpp) ----
    // Dims the screen around the board while panels are picked.
    rt::Handle<rt::Object> m_FieldBlackBourd;
    rt::Handle<scr_10_00_MsgWindowFieldItem> m_UseItemWindow;
    // The confirmed skill: the buttons and the menu bar are off; Change and LvUp open the selection
    // window over the dimmed screen, Back and Clean go on at once as if it had answered Ok.
    void Call_SkillMsg(eSKILL_TYPE skillType, bool isTuto);
    // The selection's answer: Ok takes one item from the stock. Every answer goes on to the stage
    // controller, and the buttons' highlight, the menu bar and the dimming are back as before.
    void MsgWindow_SkillPopUpEndEvent(eCALLBACK_TYPE cbType);
    // The selection window's OK button: usable once the selection is complete.
    void SetEnableOkBtn(bool isEnable);
    // Dims the screen around the board (the daily display uses it too).
    void ShowBlackBourd(bool isShown);
    // One boost use of a skill's cooldown is spent: false (and nothing changes) when none is left.
    bool SetCTBoostSkillCountDown(eSKILL_TYPE type);
    // A skill tutorial draws one button above its dimming layer (and puts it back).
    void SetOverrideSortSkill(eSKILL_TYPE type, bool isOverride);

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void ShowScore();
    int m_OverrideSiblingIndex = -1;  // where the raised skill button stood
    bool m_IsSkillTutoUse = false;    // the skill in use is a tutorial's
    float m_WalkTime = 0.0f;
    static constexpr float kMargeEffSeconds = 0.6f;
    float m_MargeEffTime = 0.0f;
};

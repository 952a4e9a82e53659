// scr_02_12_FieldDailyUIControl: the display of the daily scenes and of the tutorial scene.
//
// It shows today's goal (a title, the goal sentence in the player's language and the remaining
// counter), the goal-met mark, the target and the cat's height on the tower meter, and the skill
// buttons with the quest's own item counts and cooldown. Only the quest's own skill button can be
// pressed, and only while it holds items and is not cooling down; the player's own stock is never
// shown or used here. It opens the stage menu and hands every choice to the stage controller
// through its three callbacks.
//
// The meter, the skill buttons, the kitten and the walking cats are the stage display's parts
// (scr_02_00_FieldUIControl::Build), driven from here; that display's own per-frame step is off.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/text_manager.h"
#include "daily/daily_quest.h"
#include "stage/field_ui_control.h"

class scr_10_00_MsgWindowBaseControl;
class scr_10_00_MsgWindowFieldItem;

class scr_02_12_FieldDailyUIControl : public scr_02_00_FieldUIBaseControl {
public:
    using QuestData = DailyQuest::QuestData;
    enum class eMSG_TYPE : int { None = 0, GoHome = 1, ReStart = 2, End = 3, nMax = 4 };

    // ---- parts ----
    rt::Handle<scr_02_00_FieldUIControl> m_Base;  // the meter, the skill buttons, the cats
    rt::Handle<rt::Object> m_GoalPanel;
    rt::Handle<rt::UiText> m_QuestTitle;
    rt::Handle<rt::UiText> m_QuestMsg;
    rt::Handle<rt::UiText> m_QuestTargetMsg;
    rt::Handle<rt::Object> m_ClearMark;

    // ---- callbacks (bound by the stage controller) ----
    std::function<void(eSKILL_TYPE)> m_SkillClickCallback;
    std::function<void(eCALLBACK_TYPE, eSKILL_TYPE)> m_SkillEndCallback;
    std::function<void(eMSG_TYPE)> m_MsgCallback;

    // ---- state ----
    std::optional<QuestData> m_QuestData;
    int m_DailySkillHave = 0;        // SkillUse: items left of the quest's skill
    int m_ChangeDailySkillHave = 0;  // Marge: Change items left
    int m_CTMax = 4;
    int m_CTNum = 0;  // the quest skill's cooldown in moves
    int m_Counter = 0;
    eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;  // the skill of the open selection
    rt::Handle<scr_10_00_MsgWindowFieldItem> m_FieldItemMsg;

    // Builds the display of a daily or tutorial scene on its own canvas; `goalPlate` is the art of
    // the goal panel of the scene's theme.
    static scr_02_12_FieldDailyUIControl* Build(rt::World& world, rt::Object* worldParent,
                                                const std::string& goalPlate);

    // The goal sentence of a quest in a language ("" without a quest).
    static std::string QuestSentence(const std::optional<QuestData>& quest, TextManager::LANGUAGE lang);
    // "remaining 5" in the player's language.
    static std::string TargetText(int num, TextManager::LANGUAGE lang);
    // The button that carries the quest's items: SkillUse its skill, Marge Change, else None.
    static eSKILL_TYPE QuestSkill(const std::optional<QuestData>& quest);

    // Daily: binds the buttons and shows the quest.
    void StartUp(const std::optional<QuestData>& data);
    void SetDailyQuestUI();
    void SetTargetMsg(int num);
    void SetDailyClearMark(bool isSet);
    void SetChallengeUI(bool isActive);
    // The quest's items on their button, 0 on the others; only the quest's button with items is
    // pressable, and only while it is not cooling down.
    void SkillHaveCount();
    int GetSkillNum() const;
    bool IsSkillPressable(eSKILL_TYPE type) const;
    void SetSkillCTMaxCount(int num) { m_CTMax = num; }
    // The quest skill's cooldown restarts at `num`.
    void SetCTSkill(int num);
    void SetCTSkillCountDown();
    // An item of the quest's skill was used.
    void UseSkillItem();

    // The meter, through the stage display's parts.
    void SetGoal(ePANEL_LEVEL panel);
    void SetCatGoal(ePANEL_LEVEL panel);
    void SetClearObj(ePANEL_LEVEL panel);
    void CallMargeEff();
    void SetGaugeShown(bool shown);

    // ---- a skill in use ----
    // The confirmed skill: the buttons and the menu bar go off; Change and LvUp dim the screen
    // around the board, hide the goal panel and open the selection window; Clean goes on at once
    // as if that window had answered Ok.
    void Call_SkillMsg(eSKILL_TYPE skillType);
    // The selection's answer: Ok takes one of the quest's items. Every answer goes on to the
    // controller, and the menu bar and the undimmed screen are back.
    void MsgWindow_SkillPopUpEndEvent(eCALLBACK_TYPE cbType);
    // The selection window's OK button: pressable once the selection is complete.
    void SetInteractableOKBtn(bool isInteractable);

    // ---- the menu ----
    void OpenMenu();
    void MsgWindow_HomePopUpEndEvent(eCALLBACK_TYPE cbType);

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void Ask(TextData_SCT::ID question, eMSG_TYPE confirmed);
    bool m_IsBound = false;
};

// scr_02_10_ExUIControl: the display of the refill stage; scr_02_10_ExAdvUIControl: the display of
// the winter stage.
//
// The refill display shows the run score and the best refill score ("MAX SCORE:12345"); the
// winter display shows the event total instead of the run score and the calendar's next target.
// Both carry the menu button: it opens the stage menu, whose "End" ends and settles the run and
// whose way home keeps it, each after a question. The choices reach the event controller through
// the three callbacks.
//
// The score plate and the menu bar are the stage display's parts (scr_02_00_FieldUIControl::Build)
// with its goal, gauge, skill buttons and kitten put away.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "stage/field_ui_control.h"

class scr_02_10_ExUIControl : public scr_02_00_FieldUIBaseControl {
public:
    using eMSG_TYPE = StageMenu::eMSG_TYPE;

    // ---- parts ----
    rt::Handle<scr_02_00_FieldUIControl> m_Base;
    rt::Handle<rt::UiText> m_ScoreText;
    rt::Handle<rt::UiText> m_NumCtrl;
    rt::Handle<rt::UiText> m_HighScore;

    // ---- callbacks (bound by the event controller; each invoked only when set) ----
    std::function<void(eSKILL_TYPE)> m_SkillClickCallback;
    std::function<void(eCALLBACK_TYPE, eSKILL_TYPE)> m_SkillEndCallback;
    std::function<void(eMSG_TYPE)> m_MsgCallback;

    int m_Score = 0;
    eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;

    // Builds the display on its own canvas (the stage display's parts under `worldParent`).
    template <class T = scr_02_10_ExUIControl>
    static T* Build(rt::World& world, rt::Object* worldParent) {
        scr_02_00_FieldUIControl* base = BuildBase(world, worldParent);
        auto* ui = base->object()->add<T>();
        ui->Attach(base);
        return ui;
    }

    // "MAX SCORE:" and the digits, no space, no grouping.
    static std::string HighScoreLine(const std::string& caption, int highScore);

    virtual void Init();
    virtual void SetSaveData(int /*score*/, int /*advNum*/) {}
    virtual void SetSaveDataScore(int score);
    virtual void AddScore(int addScore);
    virtual int GetScore() const { return m_Score; }
    virtual void RefSetAdvNextScore(int& /*advNum*/) {}
    virtual void SetAdvNextScore(int /*advNum*/) {}
    virtual void SetAdvGetItem(int /*advNum*/) {}
    virtual void ActiveGetItem(int /*advNum*/) {}
    virtual void Call_SkillMsg(eSKILL_TYPE skillType);
    virtual void SetNotActiveGameEnd() {}

    void OnClick_Home();
    void OnClick_SkillBtn(eSKILL_TYPE skillType);
    void MsgWindow_HomePopUpEndEvent(eCALLBACK_TYPE cbType);
    void MsgWindow_ReStartEndEvent(eCALLBACK_TYPE cbType);
    void MsgWindow_BreakEndEvent(eCALLBACK_TYPE cbType);

    void on_start() override;
    void expose(rt::Exposed& out) const override;

protected:
    static scr_02_00_FieldUIControl* BuildBase(rt::World& world, rt::Object* worldParent);
    void Attach(scr_02_00_FieldUIControl* base);
    void ShowNumber(int n);
    void BindHomeButton();
    bool m_IsBound = false;
    bool m_IsInit = false;
};

// The advent calendar as the winter display uses it. The calendar panel fills these in when it is
// built (each may stay unset); the display then leaves the next target and the entries to it.
struct AdventCalendarLink {
    std::function<void()> Init;
    // The earning rule: raises advNum past every target the total has reached.
    std::function<void(int totalScore, int& advNum)> RefSetAdvNum;
    std::function<void(int advNum)> SetCmnNumText;
    std::function<void(int itemType)> ActiveAdventObj;
    std::function<void(int itemType)> ActiveGetItem;
    std::function<void(bool isActive)> SetIsActive;
    // The calendar calls this with the entry after the one whose earned effect has ended.
    std::function<void(std::function<void(int)>)> BindAnimEndEvent;
};

class scr_02_10_ExAdvUIControl : public scr_02_10_ExUIControl {
public:
    static constexpr int kItemCount = 25;
    // The totals that open the calendar's entries, in order.
    static const std::array<int, kItemCount>& Targets();
    // The earning rule: while fewer than 25 entries are open and the total reaches the next target.
    static int EarnedCount(int totalScore, int advNum);

    int m_TotalScore = 0;
    AdventCalendarLink m_AdventCalendar;
    // The next target and the "COMPLETE!" label of the display itself (hidden once a calendar
    // panel takes over).
    rt::Handle<rt::Object> m_NextPanel;
    rt::Handle<rt::UiText> m_NextText;
    rt::Handle<rt::UiText> m_NextNum;
    int m_ShownAdvNum = 0;

    void Init() override;
    void SetSaveData(int score, int advNum) override;
    void SetSaveDataScore(int score) override;
    void AddScore(int addScore) override;
    int GetScore() const override { return m_TotalScore; }
    void RefSetAdvNextScore(int& advNum) override;
    void SetAdvNextScore(int advNum) override;
    void SetAdvGetItem(int advNum) override;
    void ActiveGetItem(int advNum) override;
    void SetNotActiveGameEnd() override;

    void on_start() override {}
    void expose(rt::Exposed& out) const override;
};

// A button with a selected and a not-selected colour: switches the button's colour
// states between them. Difficulty buttons, gallery stage buttons and tab buttons
// use it.
#pragma once

#include <functional>

#include "runtime/ui/button.h"

class scr_10_00_BtnColorControl : public rt::Component {
public:
    rt::Color m_SelectColor{1, 1, 1, 1};
    rt::Color m_NotSelectColor{0.7f, 0.7f, 0.7f, 1};
    // Behave as a tab button: pointer leave, click and press re-colour the button.
    bool m_IsSelectTab = false;
    // The button; when not assigned, the button on the same object is taken at awake.
    rt::Handle<rt::Button> m_MyButton;
    // Use the not-selected colour as the pressed colour.
    bool m_IsNotSetPressColor = false;
    // Optional: a mark shown only while the button is the selected one, so the choice does not
    // rest on the colour alone.
    rt::Handle<rt::Object> m_SelectMark;

    // Normal and highlighted follow the selection; pressed is the selected colour.
    void SetColor(bool isSelect);
    // Adds a click action to the button.
    void SetEvent(std::function<void()> action);
    void PointerExit();
    void PointerClick();
    void PointerDown();
    void IsNotPressBtn(bool isNotPress);
    // Whether the button's image catches touches; its look does not change.
    void BtnEnable(bool isEnable);

    void on_awake() override;
    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    // The tab hooks watch the button's state: the runtime hands each pointer event to
    // one handler only, and that is the button itself.
    rt::SelectionState m_LastState = rt::SelectionState::Normal;
    bool m_TabHooked = false;
};

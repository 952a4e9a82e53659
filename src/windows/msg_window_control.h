// The general dialog: a title, a message and up to four buttons (OK, Cancel, Back,
// Ads), each closing the window with its own result.
#pragma once

#include "windows/msg_window_base_control.h"

class scr_10_00_MsgWindowControl : public scr_10_00_MsgWindowBaseControl {
public:
    scr_10_00_MsgWindowControl();

    rt::Handle<rt::Button> m_OkBtn;
    rt::Handle<rt::Button> m_CancelBtn;
    rt::Handle<rt::Button> m_BackBtn;
    rt::Handle<rt::Button> m_AdsBtn;
    rt::Handle<rt::UiText> m_TextTitle;
    rt::Handle<rt::UiText> m_MsgText;
    // Button labels; the defaults are the texts "OK", "CANCEL", "Back" and
    // "Get 2x for watching ads" in the player's language.
    std::string m_OkBtnText;
    std::string m_CancelBtnText;
    std::string m_BackBtnText;
    std::string m_AdsBtnText;
    // Shown when not "" (the template's text stays); none given shows as empty.
    MsgText m_MainTitle = std::string();
    MsgText m_MainMsg = std::string();
    // Hide the Cancel and Back buttons.
    bool m_IsOkOnly = false;
    // The OK button is shown but cannot be pressed.
    bool m_IsNotEnableOk = false;

    void Start() override;
    // After the close button: Back, then Cancel.
    void BackKeyButtons(std::vector<rt::Button*>& out) const override;
    virtual void OnClick_Ok() { ReqClose(eCALLBACK_TYPE::Ok); }
    virtual void OnClick_Cancel() { ReqClose(eCALLBACK_TYPE::Cancel); }
    virtual void OnClick_Back() { ReqClose(eCALLBACK_TYPE::Back); }
    virtual void OnClick_Ads() { ReqClose(eCALLBACK_TYPE::Ads); }

    void expose(rt::Exposed& out) const override;
};

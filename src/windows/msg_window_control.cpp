/*
 * Prepares the general dialog once, when it starts: it routes the button clicks, fills in labels
 * and texts, then hides or disables what the request asked for. Fields are read only in Start, so
 * a caller must set them between construction and that step. Each click ends in a virtual OnClick
 * method, which by default passes its own result to ReqClose.
 */
#include "windows/msg_window_control.h"

#include "base/text_manager.h"
#include "runtime/object.h"

using ID = TextData_SCT::ID;

scr_10_00_MsgWindowControl::scr_10_00_MsgWindowControl()
    : m_OkBtnText(TextManager::Text(ID::OK)),
      m_CancelBtnText(TextManager::Text(ID::CANCEL)),
      m_BackBtnText(TextManager::Text(ID::SELSTAGE_29)),
      m_AdsBtnText(TextManager::Text(ID::LOGINBNS_08)) {}

void scr_10_00_MsgWindowControl::Start() {
    scr_10_00_MsgWindowBaseControl::Start();
    const rt::Handle<scr_10_00_MsgWindowControl> self(this);
    struct Wire {
        rt::Button* button;
        void (scr_10_00_MsgWindowControl::*click)();
        const std::string* label;
    };
    const Wire wires[] = {{m_OkBtn.get(), &scr_10_00_MsgWindowControl::OnClick_Ok, &m_OkBtnText},
                          {m_CancelBtn.get(), &scr_10_00_MsgWindowControl::OnClick_Cancel, &m_CancelBtnText},
                          {m_BackBtn.get(), &scr_10_00_MsgWindowControl::OnClick_Back, &m_BackBtnText},
                          {m_AdsBtn.get(), &scr_10_00_MsgWindowControl::OnClick_Ads, &m_AdsBtnText}};
    for (const Wire& w : wires) {
        if (!w.button) continue;
        // Calling through the member pointer still reaches an override in a derived class, and
        // resolving the handle at click time makes a click on a destroyed window harmless.
        w.button->on_click.add([self, click = w.click] {
            if (auto* me = self.get()) (me->*click)();
        });
        SetButtonLabel(w.button, *w.label);
    }
    ShowGiven(m_TextTitle.get(), m_MainTitle);
    ShowGiven(m_MsgText.get(), m_MainMsg);
    if (m_IsOkOnly) {
        SetButtonGroupActive(m_CancelBtn.get(), false);
        SetButtonGroupActive(m_BackBtn.get(), false);
    }
    if (m_IsNotEnableOk) {
        if (auto* ok = m_OkBtn.get()) ok->set_interactable(false);
    }
}

// Hidden buttons are listed too, and a missing one as null; OnBackKey takes the first that can be
// clicked.
void scr_10_00_MsgWindowControl::BackKeyButtons(std::vector<rt::Button*>& out) const {
    scr_10_00_MsgWindowBaseControl::BackKeyButtons(out);
    out.push_back(m_BackBtn.get());
    out.push_back(m_CancelBtn.get());
}

void scr_10_00_MsgWindowControl::expose(rt::Exposed& out) const {
    scr_10_00_MsgWindowBaseControl::expose(out);
    out.add("m_IsOkOnly", m_IsOkOnly);
    out.add("m_IsNotEnableOk", m_IsNotEnableOk);
}

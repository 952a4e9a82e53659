/*
 * Runs the fade of the top and bottom background images as a small state machine. _Kick starts a
 * fade if the current state accepts it, and on_step counts m_FadeTime down, derives the alpha from
 * it and moves to the next state. m_BG_Image takes no part in this.
 */
#include "windows/prf_col_panel_control.h"

#include <algorithm>

using eFADE_STATE = scr_10_00_PrfColPanelControl::eFADE_STATE;
using eFADE_TYPE = scr_10_00_PrfColPanelControl::eFADE_TYPE;

const char* FadeStateName(eFADE_STATE s) {
    switch (s) {
        case eFADE_STATE::None:
            return "None";
        case eFADE_STATE::FadeOut:
            return "FadeOut";
        case eFADE_STATE::FadeOut_End:
            return "FadeOut_End";
        case eFADE_STATE::FadeIn_CallWait:
            return "FadeIn_CallWait";
        case eFADE_STATE::FadeIn:
            return "FadeIn";
        case eFADE_STATE::FadeIn_End:
            return "FadeIn_End";
        default:
            return "nMax";
    }
}

bool scr_10_00_PrfColPanelControl::Accepts(eFADE_TYPE type) const {
    return (type == eFADE_TYPE::Out && m_State == eFADE_STATE::None) ||
           (type == eFADE_TYPE::In && (m_State == eFADE_STATE::None || m_State == eFADE_STATE::FadeIn_CallWait));
}

void scr_10_00_PrfColPanelControl::_Kick(eFADE_TYPE type, float fadeSpeed) {
    // A kick the current state refuses must not retime the fade that is running.
    if (!Accepts(type)) return;
    // The remaining and the total time start equal, and their ratio gives the alpha: after 0.1 s
    // of a 0.5 s fade-out it is 0.4 / 0.5 = 0.8.
    m_FadeTime = fadeSpeed;
    m_FadeTimeEnd = fadeSpeed;
    _Kick(type);
}

void scr_10_00_PrfColPanelControl::_Kick(eFADE_TYPE type) {
    // Checked here too, since this overload can also be called directly.
    if (!Accepts(type)) return;
    if (type == eFADE_TYPE::Out) {
        m_State = eFADE_STATE::FadeOut;
        SetEnable(true);
    } else {
        m_State = eFADE_STATE::FadeIn;
        // White, at the alpha the fade-in starts from, so the frame of the kick does
        // not flash the images fully opaque before the first fade step.
        m_FadeVal = m_FadeTimeEnd > 0.0f ? 1.0f - m_FadeTime / m_FadeTimeEnd : 1.0f;
        for (auto* img : {m_BG_Top.get(), m_BG_Btm.get()}) {
            if (img) img->color = rt::Color(1, 1, 1, m_FadeVal);
        }
        SetEnable(true);
    }
}

void scr_10_00_PrfColPanelControl::SetEnable(bool isEnable) {
    for (auto* img : {m_BG_Top.get(), m_BG_Btm.get()}) {
        if (img) img->set_enabled(isEnable);
    }
}

void scr_10_00_PrfColPanelControl::ApplyAlpha() {
    for (auto* img : {m_BG_Top.get(), m_BG_Btm.get()}) {
        if (img) img->color.a = m_FadeVal;
    }
}

void scr_10_00_PrfColPanelControl::on_step(float dt) {
    switch (m_State) {
        case eFADE_STATE::None:
            return;
        case eFADE_STATE::FadeOut:
            m_FadeTime = std::max(0.0f, m_FadeTime - dt);
            m_FadeVal = m_FadeTimeEnd > 0.0f ? m_FadeTime / m_FadeTimeEnd : 0.0f;
            if (m_FadeTime <= 0.0f) m_State = eFADE_STATE::FadeOut_End;
            break;
        // Comes one step after alpha reached 0, so the images are switched off only once
        // invisible. Refilling the time lets a fade-in kicked without a speed last as long as the
        // fade-out did.
        case eFADE_STATE::FadeOut_End:
            m_State = eFADE_STATE::FadeIn_CallWait;
            SetEnable(false);
            m_FadeTime = m_FadeTimeEnd;
            break;
        case eFADE_STATE::FadeIn_CallWait:
            break;
        case eFADE_STATE::FadeIn:
            m_FadeTime = std::max(0.0f, m_FadeTime - dt);
            m_FadeVal = m_FadeTimeEnd > 0.0f ? 1.0f - m_FadeTime / m_FadeTimeEnd : 1.0f;
            if (m_FadeTime <= 0.0f) m_State = eFADE_STATE::FadeIn_End;
            break;
        case eFADE_STATE::FadeIn_End:
            // Leaves the images enabled at full alpha. With the time at 0, a following fade-out
            // kicked without a speed drops to alpha 0 in its first step.
            m_State = eFADE_STATE::None;
            m_FadeTime = 0.0f;
            return;
        default:
            return;
    }
    ApplyAlpha();
}

void scr_10_00_PrfColPanelControl::expose(rt::Exposed& out) const {
    out.add("m_State", FadeStateName(m_State));
    out.add("m_FadeVal", m_FadeVal);
}

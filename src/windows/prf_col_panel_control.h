// The background fade around the stage's movies and results: a top and a bottom
// image fade out, wait, and fade back in when asked.
//
//   None --_Kick(Out)--> FadeOut -> FadeOut_End -> FadeIn_CallWait --_Kick(In)--> FadeIn -> FadeIn_End -> None
#pragma once

#include "runtime/ui/image.h"

class scr_10_00_PrfColPanelControl : public rt::Component {
public:
    enum class eFADE_STATE {
        None = 0,
        FadeOut = 1,
        FadeOut_End = 2,
        FadeIn_CallWait = 3,
        FadeIn = 4,
        FadeIn_End = 5,
        nMax = 6
    };
    enum class eFADE_TYPE { None = 0, In = 1, Out = 2, nMax = 3 };

    rt::Handle<rt::UiImage> m_BG_Top;
    rt::Handle<rt::UiImage> m_BG_Btm;
    // A third background that its users show and hide themselves.
    rt::Handle<rt::UiImage> m_BG_Image;
    float m_FadeVal = 1.0f;
    float m_FadeTime = 0.0f;
    float m_FadeTimeEnd = 0.0f;
    eFADE_STATE m_State = eFADE_STATE::None;

    void _Kick(eFADE_TYPE type);
    void _Kick(eFADE_TYPE type, float fadeSpeed);
    void SetEnable(bool isEnable);

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    // Out starts from rest; In from rest or while the faded-out panel waits.
    bool Accepts(eFADE_TYPE type) const;
    void ApplyAlpha();
};

const char* FadeStateName(scr_10_00_PrfColPanelControl::eFADE_STATE s);

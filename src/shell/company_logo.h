// scr_00_10_CompanyLogo: the company logo scene. It shows our studio's logo, fades to a picture
// that recommends playing with the sound on, and hands over to the next screen: home, or the
// first-play tutorial while that has not been cleared (home until the tutorial's scene exists).
// Each picture can be skipped by a tap once its own skip wait has passed.
//
// When the scene starts it runs the day's login check: on the first login of a new day the day's
// flags are reset and a new daily quest is drawn.
#pragma once

#include <functional>

#include "base/scene_singleton.h"
#include "runtime/clock.h"
#include "runtime/handle.h"
#include "runtime/object.h"

namespace rt {
class World;
}

class scr_00_10_CompanyLogo : public rt::Component {
public:
    enum class eVIEW_STATE : int {
        None = 0,
        Logo = 1,
        Logo_FadeOut = 2,
        Logo_FadeOutWait = 3,
        Logo_FadeIn = 4,
        Logo_FadeInWait = 5,
        Sound = 6,
        RequestHome = 7,
        RequestTuto = 8,
        End = 9,
        nMax = 10
    };

    // ---- settings ----
    rt::Handle<rt::Object> m_CompanyLogoImage;
    rt::Handle<rt::Object> m_SoundOnImage;
    // The day's login check, run once when the logo starts; set by whoever builds the scene (the
    // login day and the daily draw live on floors above this one).
    std::function<void(const rt::DateTime& now)> m_LoginCheck;
    float m_LogoViewTime = 2.2f;
    float m_SoundOnViewTime = 2.0f;
    // A tap skips a picture once less than this much of its time is left.
    float m_LogoSkipWaitTime = 1.4f;
    float m_SoundOnSkipWaitTime = 1.4f;
    float m_FadeOutTime = 0.35f;
    float m_FadeInTime = 0.35f;

    // ---- state ----
    float m_ViewTime = 0.0f;
    eVIEW_STATE m_State = eVIEW_STATE::None;

    static const char* StateName(eVIEW_STATE state);

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    bool Tapped() const;
    void OnLogoFadeOutEnd();
    // The scene the logo hands over to: the tutorial (once its scene exists) or home.
    void RequestNext(bool tutorial);
};

// The scene "scn_00_10_CompanyLogo": a camera, the two pictures and the logo component.
void BuildCompanyLogoScene(rt::World& world);

// scr_00_00_SystemBaseControl: the system root. One instance lives from the system scene to the
// end of the process. It
//   - runs the boot: the save is loaded, the consent service asked for its information, the
//     terms of use shown until accepted, then either the service's own consent form (where the
//     service requires it) or the game's country-and-age window and consent question; the answer
//     goes to the ads manager, and the company logo follows. A start with everything answered
//     goes straight to the logo;
//   - changes scenes for every screen: ReqestScene behind a fade, ReqestSceneWipe behind the
//     wipe, each optionally with the advertisement overlay and an interstitial while the screen
//     is covered; a change to home saves everything first. m_IsFade is set exactly from the
//     request to the end of the uncovering; screens ignore input meanwhile;
//   - handles the application going to the background and coming back: pause and resume
//     listeners, and an interstitial on a resume after more than a minute away.
//
// Every transition ends: a scene that cannot be loaded is reported on the error output, the
// screen is uncovered over the scene that was there, and m_IsFade is cleared.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runtime/audio.h"
#include "runtime/handle.h"
#include "runtime/ui/event.h"
#include "shell/scene_control.h"
#include "base/scene_singleton.h"

class ADControl;
class scr_10_00_MsgWindowBaseControl;
enum class eCALLBACK_TYPE : int;

class scr_00_00_SystemBaseControl : public SceneSingleton<scr_00_00_SystemBaseControl> {
public:
    enum class eBOOT_STATES : int {
        None = 0,
        SaveDataSet = 1,
        CheckAdsPrivacy = 2,
        CheckAdsPrivacy_Wait = 3,
        CheckAdsPrivacy_Succ = 4,
        CheckAdsPrivacy_Fail = 5,
        GDPR_AgeCheck = 6,
        GDPR_AgeCheckWait = 7,
        ShowAdsConsent = 8,
        ShowAdsConsent_Wait = 9,
        ShowAdsConsent_Succ = 10,
        ShowAdsConsent_Fail = 11,
        GDPR_Check = 12,
        GDPR_CheckWait = 13,
        Terms = 14,
        Terms_Wait = 15,
        Country = 16,
        Logo = 17,
        Logo_Wait = 18,
        nMax = 19
    };

    // Bounds of the resume interstitial counter: a whole number from MIN (inclusive) to MAX
    // (exclusive); equal bounds give MIN.
    static constexpr int ON_RESUME_INTERSTARTIAL_MIN = 1;
    static constexpr int ON_RESUME_INTERSTARTIAL_MAX = 1;
    // A resume after more than this much real time away may show an interstitial.
    static constexpr double kResumeAdSeconds = 60.0;
    // How long the boot waits for the consent service's information before it goes on without.
    static constexpr float kConsentInfoPatience = 10.0f;
    // The consent the ads manager records when the service's form decided it.
    static constexpr int kFormCountry = 0;  // ETC
    static constexpr int kFormAge = 16;

    // ---- settings ----
    rt::ClipRef m_SE_Pupup;
    rt::ClipRef m_SE_PupupOK;
    // The template of the overlay that announces an advertisement.
    std::string m_AdObj;
    bool m_IsDebugMode = false;

    // ---- state ----
    rt::Handle<ADControl> m_AdCtrl;
    bool m_RequestHome = false;
    eSCENE_TYPE m_ReqScene = eSCENE_TYPE::None;
    eBOOT_STATES m_State = eBOOT_STATES::None;
    bool m_IsFade = false;
    int m_eCountryCode = 34;
    int m_Age = 0;
    bool m_b_isEnableResumeProcess = false;
    bool m_b_isNeedResumeLoadHome = false;
    double m_f_pauseStartTime = 0.0;
    int m_i_intestartialOnAppResumeCheckCnt = 1;
    bool m_b_isSuspend = false;
    bool m_b_isResumeAds = false;
    rt::UiEvent<> m_PauseEventCall;
    rt::UiEvent<> m_UnPauseEventCall;
    // Why the last scene change could not load its scene ("" when it could).
    std::string m_LastSceneError;

    scr_00_00_SystemBaseControl();

    // ---- scene changes ----
    // Covers the screen with a fade (white, or black unless isWhiteBG) and changes scene; the
    // fade time counts only for the home and test scenes (0: 0.25 s). False, and nothing
    // happens, while a transition runs or for a scene type that is not changed to this way
    // (None, the system scene, the winter event scene).
    bool ReqestScene(eSCENE_TYPE scene, bool isWhiteBG, float fadeTime, bool isInterstitial);
    // The same behind the wipe; false while a transition runs or for None and the system scene.
    bool ReqestSceneWipe(eSCENE_TYPE scene, bool bisNeedInterstitial);
    // The fade-out time of a request, and the fade-in time once its scene has loaded (none for
    // the types that are not changed to with a fade).
    static std::optional<float> FadeOutTime(eSCENE_TYPE scene, float fadeTime);
    static std::optional<float> FadeInTime(eSCENE_TYPE scene);

    // ---- pause and resume ----
    void SetIsEnableResumeProcess(bool bSet) { m_b_isEnableResumeProcess = bSet; }
    void InitResumeProcess();
    // The platform's notice: true when the application goes to the background.
    void OnApplicationPause(bool paused);
    // A whole number from min (inclusive) to max (exclusive); min when the range is empty.
    static int ResumeCounterDraw(int min, int max);

    // ---- boot ----
    // The boot windows count as answered for this run (nothing is recorded): after the save has
    // been loaded elsewhere and the consent service asked, the boot ends without windows and
    // without the logo. Call before the root starts.
    void StartAnswered();
    bool IsBootAnswered() const { return m_IsBootAnswered; }

    // True while the root exists and a transition runs.
    static bool IsFading();
    static const char* BootStateName(eBOOT_STATES state);

    void on_start() override;
    void on_step(float dt) override;
    void on_app_pause(bool paused) override { OnApplicationPause(paused); }
    void expose(rt::Exposed& out) const override;

private:
    // The boot.
    void StepBoot(float dt);
    void OnCloseKiyaku(eCALLBACK_TYPE result);
    void OnCloseGDPRInput(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);
    void OnCloseGDPR(eCALLBACK_TYPE result);
    void OnCloseGDPRSecond(eCALLBACK_TYPE result);
    // Hands a consent answer to the ads manager, then records the questions as answered.
    void RecordConsent(bool isAgree, int country, int age);
    void SetAdsSetting(bool isAgree, int country, int age);
    // A consent answer is on record in the save store.
    bool HasConsentRecord() const;

    // Transitions.
    bool BeginTransition(eSCENE_TYPE scene, bool wipe, bool interstitial, bool isWhiteBG, float fadeTime);
    void OnCovered(bool wipe, bool interstitial);
    void SceneLoadStep(bool wipe);
    void OnSceneLoaded(bool wipe);
    void OnSceneFailed(bool wipe, const std::string& reason);
    void Uncover(bool wipe, float fadeInTime);
    void EndTransition();
    // The advertisement overlay, then an interstitial; `then` follows once it has ended.
    void AdStep(std::function<void()> then);
    void ShowInterstitial(std::function<void()> then);

    // Resume.
    void OnResumeInterstitialEnd();

    bool m_IsBootAnswered = false;
    float m_WaitTime = 0.0f;
    // Counts the boot's requests to the consent service, so that an answer that comes after the
    // boot stopped waiting is ignored.
    int m_ConsentRequest = 0;
};

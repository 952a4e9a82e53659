/*
 * Runs the boot questions as a state machine, changes scenes behind a covered screen and decides
 * what happens when the application returns from a pause. on_step handles one boot state at a
 * time, while windows and the consent service move the boot on through callbacks. A scene change
 * covers the screen, may play an advertisement, loads the scene and uncovers again; m_IsFade stays
 * true throughout and makes a second request fail. Callbacks reach the component through a handle,
 * since it may be gone when they run. The boot requests the logo scene through the same path.
 */
#include "shell/system_base_control.h"

#include <iostream>

#include "data/game_data_control.h"
#include "runtime/consent_service.h"
#include "runtime/world.h"
#include "services/ads_control.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "services/consent_windows.h"
#include "base/debug_log.h"
#include "shell/fade_control.h"
#include "sound/sound_manager.h"
#include "base/text_manager.h"
#include "base/utils_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/pup_msg_bg.h"

using ID = TextData_SCT::ID;
using eFADE_TYPE = FadeControl::eFADE_TYPE;
using Base = scr_10_00_MsgWindowBaseControl;
using State = scr_00_00_SystemBaseControl::eBOOT_STATES;

namespace {

bool IsStageScene(eSCENE_TYPE scene) {
    switch (scene) {
        case eSCENE_TYPE::Stage1:
        case eSCENE_TYPE::Stage2:
        case eSCENE_TYPE::Stage3:
        case eSCENE_TYPE::Stage4:
        case eSCENE_TYPE::Stage5:
        case eSCENE_TYPE::StageEX:
        case eSCENE_TYPE::StageTuto:
        case eSCENE_TYPE::Stage1Daily:
        case eSCENE_TYPE::Stage2Daily:
        case eSCENE_TYPE::Stage3Daily:
        case eSCENE_TYPE::Stage4Daily:
        case eSCENE_TYPE::Stage5Daily:
            return true;
        default:
            return false;
    }
}

// Used for both halves, so a change to a stage spends 2 seconds on fading besides the load itself.
constexpr float kStageFadeSeconds = 1.0f;
constexpr float kHomeFadeSeconds = 0.25f;
constexpr float kLogoFadeInSeconds = 0.3f;
// How long the screen takes to uncover over the old scene when the new one could not be loaded.
constexpr float kFailedUncoverSeconds = 0.25f;

}  // namespace

// AdStep registers the template itself only while this name is unchanged. Another name must
// already be known to the world, and an empty one plays the advertisement without an overlay.
scr_00_00_SystemBaseControl::scr_00_00_SystemBaseControl() : m_AdObj(ADControl::kTemplateName) {}

const char* scr_00_00_SystemBaseControl::BootStateName(eBOOT_STATES state) {
    // Indexed by the state's value, so a state added to the enumeration needs its name at the same
    // position here.
    static const char* const names[] = {"None",
                                        "SaveDataSet",
                                        "CheckAdsPrivacy",
                                        "CheckAdsPrivacy_Wait",
                                        "CheckAdsPrivacy_Succ",
                                        "CheckAdsPrivacy_Fail",
                                        "GDPR_AgeCheck",
                                        "GDPR_AgeCheckWait",
                                        "ShowAdsConsent",
                                        "ShowAdsConsent_Wait",
                                        "ShowAdsConsent_Succ",
                                        "ShowAdsConsent_Fail",
                                        "GDPR_Check",
                                        "GDPR_CheckWait",
                                        "Terms",
                                        "Terms_Wait",
                                        "Country",
                                        "Logo",
                                        "Logo_Wait"};
    const int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(eBOOT_STATES::nMax) ? names[i] : "nMax";
}

bool scr_00_00_SystemBaseControl::IsFading() {
    const auto* root = Instance();
    return root && root->m_IsFade;
}

// nullopt means that the scene cannot be reached by a fade, and BeginTransition then refuses the
// request. The caller's fadeTime counts only for Home and Test: 0.6 gives 0.6 s, 0 gives 0.25 s,
// while a stage takes 1 s whatever was asked.
std::optional<float> scr_00_00_SystemBaseControl::FadeOutTime(eSCENE_TYPE scene, float fadeTime) {
    if (IsStageScene(scene)) return kStageFadeSeconds;
    if (scene == eSCENE_TYPE::Home || scene == eSCENE_TYPE::Test) return fadeTime > 0.0f ? fadeTime : kHomeFadeSeconds;
    if (scene == eSCENE_TYPE::CompanyLogo) return 0.0f;
    return std::nullopt;
}

// Has no parameter for the caller's time: Home covered over a requested 0.6 s still uncovers in
// 0.25 s.
std::optional<float> scr_00_00_SystemBaseControl::FadeInTime(eSCENE_TYPE scene) {
    if (IsStageScene(scene)) return kStageFadeSeconds;
    if (scene == eSCENE_TYPE::Home || scene == eSCENE_TYPE::Test) return kHomeFadeSeconds;
    if (scene == eSCENE_TYPE::CompanyLogo) return kLogoFadeInSeconds;
    return std::nullopt;
}

int scr_00_00_SystemBaseControl::ResumeCounterDraw(int min, int max) {
    // An empty or reversed range gives min without a draw, so RandomRange is only asked for a
    // positive span.
    if (max <= min) return min;
    return min + UtilsControl::RandomRange(0, max - min);
}

// Must come before on_start to skip SaveDataSet, because the first state is chosen there. StepBoot
// reads the flag again after the privacy check to pass over the questions and the logo.
void scr_00_00_SystemBaseControl::StartAnswered() {
    m_IsBootAnswered = true;
}

// Resets only the flags; the pause start time and the countdown to the next resume advertisement
// keep their values.
void scr_00_00_SystemBaseControl::InitResumeProcess() {
    m_b_isEnableResumeProcess = false;
    m_b_isNeedResumeLoadHome = false;
    m_b_isSuspend = false;
    m_b_isResumeAds = false;
}

void scr_00_00_SystemBaseControl::on_start() {
    m_b_isEnableResumeProcess = false;
    m_b_isNeedResumeLoadHome = false;
    m_b_isSuspend = false;
    m_b_isResumeAds = false;
    // One configured sound is enough to replace the set; the cancel sound is passed back as it
    // was.
    if (m_SE_Pupup || m_SE_PupupOK) MsgWindowSounds::Set(m_SE_Pupup, m_SE_PupupOK, MsgWindowSounds::Cancel());
    // With the save already loaded by whoever asked for an answered boot, it starts at the privacy check.
    m_State = m_IsBootAnswered ? eBOOT_STATES::CheckAdsPrivacy : eBOOT_STATES::SaveDataSet;
}

// The resume flag is cleared again in each boot step, so a value set from elsewhere in the middle
// of the boot does not last. Logo_Wait and None are the two states in which the boot rests and the
// flag is left alone.
void scr_00_00_SystemBaseControl::on_step(float dt) {
    // The boot is never a moment to interrupt.
    if (m_State != eBOOT_STATES::Logo_Wait && m_State != eBOOT_STATES::None) m_b_isEnableResumeProcess = false;
    StepBoot(dt);
}

// ---- the boot ----------------------------------------------------------------------------------

bool scr_00_00_SystemBaseControl::HasConsentRecord() const {
    // A missing entry reads as 0 and therefore counts as no record.
    return world()->prefs().get_int(AdsManager::PREFSKEY_ADS_GDPR, 0) != 0;
}

// Handles one state per call; a state set here is acted on in the next step. Waiting states are
// set before their window or request is opened, because the callbacks check them and an answer
// given at once would otherwise be lost or overwritten. Waiting states without a case do nothing
// here and are left by their callbacks.
void scr_00_00_SystemBaseControl::StepBoot(float dt) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    rt::ConsentService* consent = rt::ConsentService::current();
    rt::World& world = *this->world();
    const rt::Handle<scr_00_00_SystemBaseControl> self(this);
    switch (m_State) {
        case State::SaveDataSet:
            // Without the hub there is nothing to load, and the boot goes on to the privacy check
            // all the same.
            if (hub) {
                hub->StartUpDataSet();
                hub->Load();
            }
            m_State = State::CheckAdsPrivacy;
            break;
        case State::CheckAdsPrivacy: {
            rt::ConsentRequestParameters params;
            params.tag_for_under_age_of_consent = false;
            m_State = State::CheckAdsPrivacy_Wait;
            m_WaitTime = 0.0f;
            // Each request carries its own number, so an answer can be matched to the request that
            // is still awaited.
            const int request = ++m_ConsentRequest;
            if (!consent) {
                DebugLog::Log("consentError : {0}", "no consent service");
                m_State = State::CheckAdsPrivacy_Fail;
                break;
            }
            consent->request_info_update(params, [self, request](const std::string& error) {
                auto* s = self.get();
                // Three things make an answer void: the component is gone, a newer number has been
                // given out, or the boot has left the waiting state.
                if (!s || s->m_ConsentRequest != request || s->m_State != State::CheckAdsPrivacy_Wait) return;
                if (!error.empty()) {
                    DebugLog::Log("consentError : {0}", error);
                    s->m_State = State::CheckAdsPrivacy_Fail;
                } else {
                    s->m_State = State::CheckAdsPrivacy_Succ;
                }
            });
            break;
        }
        case State::CheckAdsPrivacy_Wait:
            // A service that never answers does not hold the boot: it goes on as after an error.
            m_WaitTime += dt;
            if (m_WaitTime > kConsentInfoPatience) {
                // Retires the request that timed out. If it was number 1, the counter is now 2,
                // and a late answer carrying 1 is ignored even if the boot should be waiting
                // again.
                ++m_ConsentRequest;
                DebugLog::Log("consentError : {0}", "no answer");
                m_State = State::CheckAdsPrivacy_Fail;
            }
            break;
        case State::CheckAdsPrivacy_Succ:
        case State::CheckAdsPrivacy_Fail:
            // Success and failure go on alike: the privacy status is only logged here, and
            // GDPR_AgeCheck reads it again to choose between the service's form and the game's own
            // questions.
            DebugLog::Log("CheckConsent : {0}",
                          rt::privacy_options_status_name(consent ? consent->privacy_options_status()
                                                                  : rt::PrivacyOptionsStatus::Unknown));
            // Debug mode wins over an answered boot and stops at None, where StepBoot does nothing
            // more.
            if (m_IsDebugMode) {
                m_State = State::None;
            } else if (m_IsBootAnswered) {
                // Goes straight to the resting state without requesting the logo scene, so whoever
                // answered the boot must request the first scene.
                m_State = State::Logo_Wait;
            } else {
                m_State = State::Terms;
            }
            break;
        case State::Terms:
            if (!hub || hub->GetIsTerms()) {
                m_State = State::GDPR_AgeCheck;
            } else {
                m_State = State::Terms_Wait;
                Base::ShowMsgWindow_Kiyaku(world, [self](Base*, eCALLBACK_TYPE result) {
                    if (auto* s = self.get()) s->OnCloseKiyaku(result);
                });
            }
            break;
        case State::GDPR_AgeCheck:
            if (consent && consent->privacy_options_status() == rt::PrivacyOptionsStatus::Required) {
                // The service's form takes precedence over answers already saved. Those count only
                // when the save's country flag and the stored consent preference are both there;
                // if either is missing, the country and age are asked again.
                m_State = State::ShowAdsConsent;
            } else if (hub && hub->GetIsCountry() && HasConsentRecord()) {
                m_State = State::GDPR_Check;
            } else {
                m_State = State::GDPR_AgeCheckWait;
                Base::ShowMsgWindow_GDPRInput(world, [self](Base* window, eCALLBACK_TYPE result) {
                    if (auto* s = self.get()) s->OnCloseGDPRInput(window, result);
                });
            }
            break;
        case State::ShowAdsConsent: {
            // Unlike the privacy check, this wait has no time limit: the form may stay open as
            // long as the player needs.
            m_State = State::ShowAdsConsent_Wait;
            const int request = ++m_ConsentRequest;
            if (!consent) {
                m_State = State::ShowAdsConsent_Fail;
                break;
            }
            consent->load_and_show_form_if_required([self, request](const std::string& error) {
                auto* s = self.get();
                if (!s || s->m_ConsentRequest != request || s->m_State != State::ShowAdsConsent_Wait) return;
                if (!error.empty()) {
                    DebugLog::Log("formError : {0}", error);
                    s->m_State = State::ShowAdsConsent_Fail;
                } else {
                    s->m_State = State::ShowAdsConsent_Succ;
                }
            });
            break;
        }
        case State::ShowAdsConsent_Succ:
        case State::ShowAdsConsent_Fail: {
            // Consent counts only as the player gave it: a refusal, a form that failed and a
            // service that knows no answer all record "no consent".
            const bool agreed = consent && consent->personalised_ads_consent().value_or(false);
            // Passes the answer on without RecordConsent, so the save's country and acceptance
            // flags are left untouched on this path.
            SetAdsSetting(agreed, kFormCountry, kFormAge);
            m_State = State::Logo;
            break;
        }
        case State::GDPR_Check:
            if (hub && hub->GetIsGDPRAccept() && HasConsentRecord()) {
                m_State = State::Logo;
            } else {
                m_State = State::GDPR_CheckWait;
                Base::ShowMsgWindow_GDPR(
                    world,
                    [self](Base*, eCALLBACK_TYPE result) {
                        if (auto* s = self.get()) s->OnCloseGDPR(result);
                    },
                    TextManager::Text(ID::AWAKE_01), TextManager::Text(ID::AWAKE_02));
            }
            break;
        case State::Logo:
            // A refused request, for instance while the overlay is still busy, leaves the state at
            // Logo and is tried again in the next step. The cover is black and no advertisement is
            // played.
            if (ReqestScene(eSCENE_TYPE::CompanyLogo, false, 0.0f, false)) m_State = State::Logo_Wait;
            break;
        default:
            break;
    }
}

void scr_00_00_SystemBaseControl::OnCloseKiyaku(eCALLBACK_TYPE result) {
    // Accepts an answer only while the terms are awaited, so a late or repeated close cannot move
    // the boot back.
    if (m_State != State::Terms_Wait) return;
    if (result == eCALLBACK_TYPE::Ok) {
        if (auto* hub = scr_GameDataControl::Instance()) {
            hub->SetIsTerms(true);
            hub->Save();
        }
        m_State = State::GDPR_AgeCheck;
        return;
    }
    // The terms cannot be passed: the game says why and asks again.
    const rt::Handle<scr_00_00_SystemBaseControl> self(this);
    // The state stays Terms_Wait while this message is open. Only closing it returns to Terms, and
    // the next step then shows the terms window again.
    Base::ShowMsgWindow_MsgCom(
        *world(),
        [self](Base*, eCALLBACK_TYPE) {
            if (auto* s = self.get(); s && s->m_State == State::Terms_Wait) s->m_State = State::Terms;
        },
        true, std::nullopt, TextManager::Text(ID::AWAKE_07), std::string(), std::string(), true);
}

void scr_00_00_SystemBaseControl::OnCloseGDPRInput(Base* window, eCALLBACK_TYPE result) {
    if (m_State != State::GDPR_AgeCheckWait) return;
    const auto* input = dynamic_cast<const scr_10_00_MsgWindowGDPRInputCtrl*>(window);
    // The size is cast before 1 is subtracted, so an empty list gives -1 and refuses each choice
    // instead of wrapping to a huge unsigned number.
    const int last = static_cast<int>(scr_10_00_MsgWindowGDPRInputCtrl::ArrayCoutryNameList.size()) - 1;
    if (result != eCALLBACK_TYPE::Ok || !input || input->m_COUNTRY < 0 || input->m_COUNTRY > last) {
        m_State = State::GDPR_AgeCheck;
        return;
    }
    // A provisional value: a listed country with a readable age replaces it below, while ETC or an
    // unreadable age leaves it standing.
    m_eCountryCode = static_cast<int>(AdsManager::eCOUNTRY_LIST::OVER16);
    // ETC needs neither an age nor the second question: the fixed form values are recorded and the
    // boot goes on to the logo.
    if (input->m_COUNTRY == static_cast<int>(AdsManager::eCOUNTRY_LIST::ETC)) {
        m_Age = kFormAge;
        RecordConsent(true, kFormCountry, kFormAge);
        return;
    }
    const std::optional<int> age = ParseConsentAge(input->m_AGE);
    if (!age) {
        // No age, no guess: the question comes again.
        m_State = State::GDPR_AgeCheck;
        return;
    }
    m_Age = *age;
    m_eCountryCode = input->m_COUNTRY;
    // Age and country are only remembered here. They are recorded when the consent window, opened
    // from GDPR_Check, has been answered.
    m_State = State::GDPR_Check;
}

void scr_00_00_SystemBaseControl::OnCloseGDPR(eCALLBACK_TYPE result) {
    // The state remains GDPR_CheckWait through the first window and the second, which is why both
    // handlers test for the same one.
    if (m_State != State::GDPR_CheckWait) return;
    if (result == eCALLBACK_TYPE::Ok) {
        RecordConsent(true, m_eCountryCode, m_Age);
        return;
    }
    // Refused: the game explains what the player will see instead and asks once more.
    const rt::Handle<scr_00_00_SystemBaseControl> self(this);
    Base::ShowMsgWindow_GDPR(
        *world(),
        [self](Base*, eCALLBACK_TYPE r) {
            if (auto* s = self.get()) s->OnCloseGDPRSecond(r);
        },
        std::nullopt, TextManager::Text(ID::AWAKE_GDPR02));
}

void scr_00_00_SystemBaseControl::OnCloseGDPRSecond(eCALLBACK_TYPE result) {
    if (m_State != State::GDPR_CheckWait) return;
    if (result == eCALLBACK_TYPE::Ok) {
        // Advertising that is not personalised.
        RecordConsent(false, m_eCountryCode, m_Age);
        return;
    }
    // A second refusal records nothing and returns to the country and age question, unless the
    // service now requires its own form.
    m_State = State::GDPR_AgeCheck;
}

void scr_00_00_SystemBaseControl::SetAdsSetting(bool isAgree, int country, int age) {
    if (auto* ads = AdsManager::Instance()) ads->SetSetting(isAgree, country, age);
}

// The two flags say that the questions were answered, not how: they are set for a refusal of
// personalised advertising too, and the answer itself travels only through SetAdsSetting. The boot
// moves to the logo even when there is no hub to save to.
void scr_00_00_SystemBaseControl::RecordConsent(bool isAgree, int country, int age) {
    // The answer is on record before the questions are marked as answered: a process that ends
    // in between asks again next time rather than start without an answer.
    SetAdsSetting(isAgree, country, age);
    if (auto* hub = scr_GameDataControl::Instance()) {
        hub->SetIsCountry(true);
        hub->SetIsGDPRAccept(true);
        hub->Save();
    }
    m_State = State::Logo;
}

// ---- scene changes -----------------------------------------------------------------------------

bool scr_00_00_SystemBaseControl::ReqestScene(eSCENE_TYPE scene, bool isWhiteBG, float fadeTime, bool isInterstitial) {
    return BeginTransition(scene, false, isInterstitial, isWhiteBG, fadeTime);
}

// The colour and time passed on have no effect for a wipe: BeginTransition uses them only for
// fades.
bool scr_00_00_SystemBaseControl::ReqestSceneWipe(eSCENE_TYPE scene, bool bisNeedInterstitial) {
    return BeginTransition(scene, true, bisNeedInterstitial, true, 0.0f);
}

bool scr_00_00_SystemBaseControl::BeginTransition(eSCENE_TYPE scene, bool wipe, bool interstitial, bool isWhiteBG,
                                                  float fadeTime) {
    // The refusals come before any member is changed, so a caller that gets false may simply ask
    // again later.
    if (m_IsFade) return false;
    FadeControl* fade = FadeControl::Instance();
    if (fade && fade->IsEnable()) return false;  // something else covers the screen now
    std::optional<float> out;
    if (wipe) {
        if (scene != eSCENE_TYPE::None && scene != eSCENE_TYPE::SystemBaseControl &&
            static_cast<int>(scene) < static_cast<int>(eSCENE_TYPE::nMax)) {
            // Only marks the scene as allowed; the curtain keeps FadeControl's own duration. A
            // wipe also reaches scenes for which FadeOutTime has no answer.
            out = 0.0f;
        }
    } else {
        out = FadeOutTime(scene, fadeTime);
    }
    if (!out) return false;

    const rt::Handle<scr_00_00_SystemBaseControl> self(this);
    auto covered = [self, wipe, interstitial] {
        if (auto* s = self.get()) s->OnCovered(wipe, interstitial);
    };
    if (fade) {
        // The overlay is asked before the request is stored, since it can still refuse. Its
        // handler follows on a later frame, when the members below are set.
        const bool accepted =
            wipe ? fade->_WipeKick(eFADE_TYPE::Out, covered) : fade->_Kick(eFADE_TYPE::Out, *out, covered);
        if (!accepted) return false;
        // Set only after the kick was accepted, so a refused request cannot recolour what the
        // overlay is showing for another.
        if (!wipe && !isWhiteBG) fade->SetFadeColorBlack();
    }
    m_ReqScene = scene;
    // Makes SceneLoadStep save everything. Test counts as home when it is reached by a fade, but
    // not by a wipe.
    m_RequestHome = scene == eSCENE_TYPE::Home || (!wipe && scene == eSCENE_TYPE::Test);
    m_LastSceneError.clear();
    m_b_isEnableResumeProcess = false;
    // Must be set before the direct call below: with neither overlay nor loader the whole
    // transition ends inside that call, and a later assignment would leave the flag true and block
    // further changes.
    m_IsFade = true;
    // Without an overlay there is nothing to wait for.
    if (!fade) covered();
    return true;
}

// The advertisement runs while the screen is covered and before the load is requested, so the old
// scene is still there behind it.
void scr_00_00_SystemBaseControl::OnCovered(bool wipe, bool interstitial) {
    if (!interstitial) {
        SceneLoadStep(wipe);
        return;
    }
    const rt::Handle<scr_00_00_SystemBaseControl> self(this);
    AdStep([self, wipe] {
        if (auto* s = self.get()) s->SceneLoadStep(wipe);
    });
}

// The request is only stored by the loader and reaches the runtime in one of its later steps, so
// the save and the camera reset below still happen with the old scene in place.
void scr_00_00_SystemBaseControl::SceneLoadStep(bool wipe) {
    const rt::Handle<scr_00_00_SystemBaseControl> self(this);
    SceneControl* loader = SceneControl::Instance();
    const bool requested = loader && loader->ReqSetLoadScene(
                                         m_ReqScene,
                                         [self, wipe] {
                                             if (auto* s = self.get()) s->OnSceneLoaded(wipe);
                                         },
                                         [self, wipe](const std::string& reason) {
                                             if (auto* s = self.get()) s->OnSceneFailed(wipe, reason);
                                         });
    // Every way home saves everything before home is built.
    if (m_RequestHome) {
        if (auto* hub = scr_GameDataControl::Instance()) hub->AllSave();
    }
    if (auto* utils = UtilsControl::Instance()) utils->CameraReset();
    // A refused request never calls its handlers, so the failure is reported from here; otherwise
    // the screen would stay covered.
    if (!requested) OnSceneFailed(wipe, loader ? "another scene is being loaded" : "there is no scene loader");
}

void scr_00_00_SystemBaseControl::OnSceneLoaded(bool wipe) {
    if (wipe) {
        Uncover(true, 0.0f);
        return;
    }
    // The logo uncovers from black even when its request asked for a white cover.
    if (m_ReqScene == eSCENE_TYPE::CompanyLogo) {
        if (auto* fade = FadeControl::Instance()) fade->SetFadeColorBlack();
    }
    // FadeInTime answers for the same scenes as FadeOutTime, so a fade that was accepted finds its
    // time there and the fallback is only a precaution.
    Uncover(false, FadeInTime(m_ReqScene).value_or(kFailedUncoverSeconds));
}

void scr_00_00_SystemBaseControl::OnSceneFailed(bool wipe, const std::string& reason) {
    // An empty reason is replaced because expose shows the error only when the text is not empty.
    // It stays until the next accepted request clears it.
    m_LastSceneError = reason.empty() ? std::string("it could not be loaded") : reason;
    std::cerr << "quillory: the scene " << SceneNameOf(m_ReqScene) << " could not be loaded: " << m_LastSceneError
              << "\n";
    Uncover(wipe, kFailedUncoverSeconds);
}

void scr_00_00_SystemBaseControl::Uncover(bool wipe, float fadeInTime) {
    const rt::Handle<scr_00_00_SystemBaseControl> self(this);
    auto done = [self] {
        if (auto* s = self.get()) s->EndTransition();
    };
    FadeControl* fade = FadeControl::Instance();
    const bool accepted =
        fade && (wipe ? fade->_WipeKick(eFADE_TYPE::In, done) : fade->_Kick(eFADE_TYPE::In, fadeInTime, done));
    // Without an overlay, or with one that is not waiting to uncover, no handler will come. The
    // transition is ended here, or m_IsFade would refuse each later request.
    if (!accepted) EndTransition();
}

// Does not turn m_b_isEnableResumeProcess back on, which BeginTransition switched off.
void scr_00_00_SystemBaseControl::EndTransition() {
    m_IsFade = false;
}

// Shows the overlay first and the interstitial when it has ended, then continues with the load.
// With no AdsManager both are skipped and the load follows at once.
void scr_00_00_SystemBaseControl::AdStep(std::function<void()> then) {
    if (!AdsManager::Instance()) {
        then();
        return;
    }
    rt::World& world = *this->world();
    if (m_AdObj == ADControl::kTemplateName) ADControl::RegisterTemplate(world);
    rt::Object* root = m_AdObj.empty() ? nullptr : world.instantiate(m_AdObj, nullptr);
    ADControl* overlay = root ? root->get_in_children<ADControl>(true) : nullptr;
    if (!overlay) {
        // Without its overlay the advertisement still comes, and the transition goes on after it.
        if (root) root->destroy();
        ShowInterstitial(std::move(then));
        return;
    }
    root->set_persistent(true);
    m_AdCtrl = overlay;
    const rt::Handle<scr_00_00_SystemBaseControl> self(this);
    const rt::Handle<rt::Object> overlayRoot(root);
    overlay->m_ADEndCallback = [self, overlayRoot, then] {
        auto* s = self.get();
        if (rt::Object* o = overlayRoot.get()) o->destroy();
        if (!s) return;
        s->m_AdCtrl = nullptr;
        s->ShowInterstitial(then);
    };
    // Started last, so that the end callback and m_AdCtrl are in place even if the overlay should
    // end at once.
    overlay->StartCallAD();
}

// The continuation carries the scene load, so the path without an AdsManager has to call it too;
// otherwise the transition would stop behind the cover.
void scr_00_00_SystemBaseControl::ShowInterstitial(std::function<void()> then) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        then();
        return;
    }
    if (auto* sound = SoundManager::Instance()) {
        sound->PauseAllBGM();
        sound->SuspendAllSE_Ads();
    }
    ads->m_InterstitialEventCallback = [then](AdsManager::eINTERSTATIAL_RESULT) {
        // Closed or failed alike: the sound comes back and the transition goes on.
        if (auto* a = AdsManager::Instance()) a->m_InterstitialEventCallback = nullptr;
        if (auto* sound = SoundManager::Instance()) {
            sound->ResumeAllBGM();
            sound->ResumeSuspend();
        }
        then();
    };
    // Asked for only after the callback is installed and the sound is held, so that a result given
    // at once is not missed.
    ads->InterstitialShow();
}

// ---- pause and resume --------------------------------------------------------------------------

void scr_00_00_SystemBaseControl::OnApplicationPause(bool paused) {
    const double now = world() ? world()->time().real_time : 0.0;
    if (paused) {
        // A repeated pause is ignored and keeps the first start time, so the absence is measured
        // from its beginning.
        if (m_b_isSuspend) return;
        m_b_isSuspend = true;
        m_f_pauseStartTime = now;
        m_PauseEventCall.invoke();
        return;
    }
    // A resume without a pause before it has no start time to measure from and does nothing.
    if (!m_b_isSuspend) return;
    const FadeControl* fade = FadeControl::Instance();
    const PupMsgBG* backdrop = PupMsgBG::Instance();
    // Returning into a transition, a covered screen or an open window backdrop rules out a resume
    // advertisement, and the flag stays off until something turns it on again.
    if (m_IsFade || (fade && fade->IsEnable()) || (backdrop && backdrop->IsEnable())) {
        m_b_isEnableResumeProcess = false;
    }
    m_b_isSuspend = false;
    // The application came back while the resume advertisement was still pending.
    // OnResumeInterstitialEnd finishes that one and invokes the unpause event, so no second one is
    // started.
    if (m_b_isResumeAds) {
        m_b_isEnableResumeProcess = false;
        return;
    }
    if (!m_b_isEnableResumeProcess) return;
    // An absence of up to and including kResumeAdSeconds does not use up the countdown.
    if (now - m_f_pauseStartTime <= kResumeAdSeconds) {
        m_UnPauseEventCall.invoke();
        return;
    }
    // Counts long absences only. With 3 left, the next two returns take it to 2 and 1 and play
    // goes on; the third reaches 0 and leads to the advertisement.
    if (--m_i_intestartialOnAppResumeCheckCnt > 0) {
        // Not this time: play goes on at once.
        m_UnPauseEventCall.invoke();
        return;
    }
    m_i_intestartialOnAppResumeCheckCnt = ResumeCounterDraw(ON_RESUME_INTERSTARTIAL_MIN, ON_RESUME_INTERSTARTIAL_MAX);
    AdsManager* ads = AdsManager::Instance();
    // Set before either way out, because OnResumeInterstitialEnd returns at once when the flag is
    // off and the unpause event would never be invoked.
    m_b_isResumeAds = true;
    if (!ads) {
        OnResumeInterstitialEnd();
        return;
    }
    const rt::Handle<scr_00_00_SystemBaseControl> self(this);
    ads->m_InterstitialEventCallback = [self](AdsManager::eINTERSTATIAL_RESULT) {
        if (auto* s = self.get()) s->OnResumeInterstitialEnd();
    };
    if (auto* sound = SoundManager::Instance()) {
        sound->PauseAllBGM();
        sound->SuspendAllSE_Ads();
    }
    AnalyticsController::AdsInterstitial(AnalyticsController::eINTERSTITIAL_AREA::BackGround);
    ads->InterstitialShow();
}

void scr_00_00_SystemBaseControl::OnResumeInterstitialEnd() {
    // The flag lets one result through: a second call for the same advertisement finds it cleared
    // and does nothing.
    if (!m_b_isResumeAds) return;
    if (auto* ads = AdsManager::Instance()) ads->m_InterstitialEventCallback = nullptr;
    if (auto* sound = SoundManager::Instance()) {
        sound->ResumeAllBGM();
        sound->ResumeSuspend();
    }
    m_b_isResumeAds = false;
    // Invoked last, so listeners find the sound resumed and the advertisement flag already
    // cleared.
    m_UnPauseEventCall.invoke();
}

void scr_00_00_SystemBaseControl::expose(rt::Exposed& out) const {
    out.add("m_State", BootStateName(m_State));
    out.add("m_IsFade", m_IsFade);
    out.add("m_ReqScene", SceneTypeName(m_ReqScene));
    out.add("m_RequestHome", m_RequestHome);
    out.add("m_b_isEnableResumeProcess", m_b_isEnableResumeProcess);
    out.add("m_b_isSuspend", m_b_isSuspend);
    out.add("m_b_isResumeAds", m_b_isResumeAds);
    out.add("m_i_intestartialOnAppResumeCheckCnt", m_i_intestartialOnAppResumeCheckCnt);
    out.add("answered", m_IsBootAnswered);
    // The entry is present only after a failed load, so its absence means that the latest accepted
    // request has reported no failure.
    if (!m_LastSceneError.empty()) out.add("sceneError", m_LastSceneError);
}

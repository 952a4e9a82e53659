/*
 * Plays the opening pictures as a state machine stepped once per frame, and builds the scene for
 * it. on_step counts m_ViewTime down for the picture on show, then kicks FadeControl and rests in
 * a wait state that only the fade's callback leaves. The pictures are swapped while the overlay
 * covers them, and the second countdown runs after the fade in. The last states repeat the scene
 * request until the system base accepts it.
 */
#include "shell/company_logo.h"

#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "shell/fade_control.h"
#include "shell/system_base_control.h"

using eFADE_TYPE = FadeControl::eFADE_TYPE;
using ID = TextData_SCT::ID;

namespace {

constexpr rt::Color kLogoBackground = rt::Color::rgb(0xfffaf4);
constexpr rt::Color kInk = rt::Color::rgb(0x5b3f3c);

}  // namespace

// The names are indexed by the enum value, so a new state needs its name at the same place; a
// value outside the range gives "nMax".
const char* scr_00_10_CompanyLogo::StateName(eVIEW_STATE state) {
    static const char* const names[] = {
        "None",        "Logo",        "Logo_FadeOut", "Logo_FadeOutWait", "Logo_FadeIn", "Logo_FadeInWait", "Sound",
        "RequestHome", "RequestTuto", "End"};
    const int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(eVIEW_STATE::nMax) ? names[i] : "nMax";
}

void scr_00_10_CompanyLogo::on_start() {
    if (rt::Object* logo = m_CompanyLogoImage.get()) logo->set_active(true);
    if (rt::Object* sound = m_SoundOnImage.get()) sound->set_active(false);
    if (m_LoginCheck) m_LoginCheck(world()->clock().now());
}

bool scr_00_10_CompanyLogo::Tapped() const {
    // Enter and Space skip as a tap does, for a player at the keyboard.
    const rt::Input& in = world()->input();
    // True only in the frame of the press: a tap made before the skip wait has passed is not
    // remembered.
    return in.primary_pressed_this_frame() || in.key_pressed(rt::Key::Enter) || in.key_pressed(rt::Key::Space);
}

void scr_00_10_CompanyLogo::on_step(float dt) {
    scr_00_00_SystemBaseControl* root = scr_00_00_SystemBaseControl::Instance();
    // The logo is never a moment to interrupt.
    if (root) root->SetIsEnableResumeProcess(false);
    FadeControl* fade = FadeControl::Instance();
    const rt::Handle<scr_00_10_CompanyLogo> self(this);
    switch (m_State) {
        case eVIEW_STATE::None:
            // The logo's time starts only once the system base exists, as the final scene request
            // goes through it.
            if (!root) break;
            m_ViewTime = m_LogoViewTime;
            m_State = eVIEW_STATE::Logo;
            break;
        case eVIEW_STATE::Logo:
            m_ViewTime -= dt;
            // With 2.2 s in all and a skip value of 1.4, a tap counts once more than 0.8 s have
            // been shown; it then drops the rest of the time.
            if (m_ViewTime < m_LogoSkipWaitTime && Tapped()) m_ViewTime = 0.0f;
            if (m_ViewTime <= 0.0f) {
                m_ViewTime = 0.0f;
                m_State = eVIEW_STATE::Logo_FadeOut;
            }
            break;
        case eVIEW_STATE::Logo_FadeOut:
            // While the overlay is still busy (the fade that opened this scene) the kick waits
            // for the next frame.
            if (!fade) {
                OnLogoFadeOutEnd();
            } else if (fade->_Kick(eFADE_TYPE::Out, m_FadeOutTime, [self] {
                           if (auto* s = self.get()) s->OnLogoFadeOutEnd();
                       })) {
                // _Kick only starts the fade and the callback comes from a later FadeControl step,
                // so this assignment cannot overwrite the state the callback sets. The callback
                // holds a handle because this component may be gone by then.
                m_State = eVIEW_STATE::Logo_FadeOutWait;
            }
            break;
        case eVIEW_STATE::Logo_FadeIn:
            // FadeControl stays fully covered after the fade out until this kick arrives, so the
            // swap is never seen.
            if (!fade) {
                m_State = eVIEW_STATE::Sound;
            } else if (fade->_Kick(eFADE_TYPE::In, m_FadeInTime, [self] {
                           if (auto* s = self.get()) s->m_State = eVIEW_STATE::Sound;
                       })) {
                m_State = eVIEW_STATE::Logo_FadeInWait;
            }
            break;
        case eVIEW_STATE::Sound:
            m_ViewTime -= dt;
            // Here 2.0 s and 1.4 let a tap through after 0.6 s. The fade in takes nothing from
            // this time, since only this state counts it down.
            if (m_ViewTime < m_SoundOnSkipWaitTime && Tapped()) m_ViewTime = 0.0f;
            if (m_ViewTime <= 0.0f) {
                m_ViewTime = 0.0f;
                const scr_GameDataControl* hub = scr_GameDataControl::Instance();
                m_State = hub && !hub->GetIsTutoClear() ? eVIEW_STATE::RequestTuto : eVIEW_STATE::RequestHome;
            }
            break;
        case eVIEW_STATE::RequestHome:
            RequestNext(false);
            break;
        case eVIEW_STATE::RequestTuto:
            RequestNext(true);
            break;
        default:
            break;
    }
}

// Runs under full cover as the fade's callback, or straight from on_step when there is no
// FadeControl; both ways go on through Logo_FadeIn.
void scr_00_10_CompanyLogo::OnLogoFadeOutEnd() {
    if (rt::Object* logo = m_CompanyLogoImage.get()) logo->set_active(false);
    if (rt::Object* sound = m_SoundOnImage.get()) sound->set_active(true);
    m_ViewTime = m_SoundOnViewTime;
    m_State = eVIEW_STATE::Logo_FadeIn;
}

void scr_00_10_CompanyLogo::RequestNext(bool tutorial) {
    scr_00_00_SystemBaseControl* root = scr_00_00_SystemBaseControl::Instance();
    // The state stays as it is, so the next step tries again.
    if (!root) return;
    // The first-play tutorial once its scene exists; home otherwise.
    const bool toTutorial = tutorial && world()->scenes().has(SceneNameOf(eSCENE_TYPE::StageTuto));
    const bool requested =
        root->ReqestScene(toTutorial ? eSCENE_TYPE::StageTuto : eSCENE_TYPE::Home, true, 0.0f, false);
    // Refused while another transition runs: asked again next frame.
    if (requested) m_State = eVIEW_STATE::End;
}

void scr_00_10_CompanyLogo::expose(rt::Exposed& out) const {
    out.add("m_State", StateName(m_State));
    out.add("m_ViewTime", m_ViewTime);
}

void BuildCompanyLogoScene(rt::World& world) {
    rt::Object* cam = world.create("Main Camera");
    cam->set_local_position({0, 0, -10});
    cam->add<rt::Camera>()->background = kLogoBackground;

    rt::Object* root = world.create("CompanyLogo");
    root->add<rt::Canvas>();
    auto* logo = root->add<scr_00_10_CompanyLogo>();

    rt::Object* company = root->create_child("CompanyLogoImage");
    company->set_local_position({0, 40, 0});
    auto* image = company->add<rt::UiImage>("logo/company");
    image->raycast_target = false;
    image->rect()->size = {680, 374};

    rt::Object* sound = root->create_child("SoundOnImage");
    // A bare rect groups the picture and its text, so that one set_active call switches both.
    sound->add<rt::UiRect>(rt::Vec2{828, 900});
    rt::Object* picture = sound->create_child("Picture");
    picture->set_local_position({0, 120, 0});
    auto* art = picture->add<rt::UiImage>("logo/sound_on");
    art->raycast_target = false;
    art->rect()->size = {520, 520};
    rt::Object* line = sound->create_child("Text");
    line->set_local_position({0, -250, 0});
    auto* text = line->add<rt::UiText>(TextManager::Text(ID::AWAKE_00), 36.0f);
    text->color = kInk;
    text->bold = true;
    text->wrap = true;
    text->raycast_target = false;
    text->face = TextManager::FontFaceFor(TextManager::CurrentLanguage());
    text->rect()->size = {780, 140};
    sound->set_active(false);

    logo->m_CompanyLogoImage = company;
    logo->m_SoundOnImage = sound;
}

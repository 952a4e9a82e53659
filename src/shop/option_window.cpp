/*
 * Runs the options window. Start fills the controls from the stored settings and ties each one to
 * a handler, and the handlers pass changes straight to the game data, the motion setting, the
 * consent service or the browser. A tab press only records the wanted page in m_e_nowTabPage, and
 * the next Step compares it with m_e_befTabPage and switches. Volumes act at once but are saved in
 * on_destroy, and only if a slider moved. While m_cls_creditCtrl holds the credits panel, a second
 * panel is refused and the back key goes to that panel.
 */
#include "shop/option_window.h"

#include <algorithm>

#include "base/debug_log.h"
#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "runtime/consent_service.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "sound/sound_manager.h"
#include "windows/window_kit.h"

#ifndef QUILLORY_VERSION
// Used when the build defines no version: the line then reads "Ver.0.0.0".
#define QUILLORY_VERSION "0.0.0"
#endif

using ID = TextData_SCT::ID;
using Option = scr_10_02_MsgWindowOptionCtrl;
using LAYOUT = CMsgWinOptTutorialPrm::LAYOUT_TYPE;

namespace {

// The answer the consent form leaves counts as an answer of the country "other" at the age the
// service's own form stands for, as at the first start.
constexpr int kFormCountry = 0;
constexpr int kFormAge = 16;

std::string T(ID id) {
    return TextManager::Text(id);
}

}  // namespace

// Without a close button the action is dropped, and the panel then has no way to report a press.
void scr_10_02_OptionCreditCtrl::SetOnClickClose(std::function<void()> action) {
    if (auto* b = BtnClose.get()) b->on_click.add(std::move(action));
}

std::string Option::VersionLine() {
    return std::string("Ver.") + QUILLORY_VERSION;
}

// The order is tied to TUTORIAL_BTN_TYPE: OnClick_TutorialBtn uses the button's value as the index
// here, and images[i] goes to page i, so pages, pictures and enum must be reordered together.
// Layout B pages are those that carry a skill's name as their second text; A and C leave it empty.
// The texts are looked up afresh at each call.
std::array<CMsgWinOptTutorialPrm, Option::kTutorialCount> Option::TutorialPages(
    const std::array<std::string, kTutorialCount>& images) {
    return {
        CMsgWinOptTutorialPrm(LAYOUT::A, T(ID::OPTION_09), "", T(ID::OPTION_18), images[0]),
        CMsgWinOptTutorialPrm(LAYOUT::A, T(ID::OPTION_10), "", T(ID::OPTION_20), images[1]),
        CMsgWinOptTutorialPrm(LAYOUT::B, T(ID::OPTION_21), T(ID::SKILL_06), T(ID::OPTION_23), images[2]),
        CMsgWinOptTutorialPrm(LAYOUT::B, T(ID::OPTION_24), T(ID::SKILL_04), T(ID::OPTION_26), images[3]),
        CMsgWinOptTutorialPrm(LAYOUT::B, T(ID::OPTION_27), T(ID::SKILL_00), T(ID::OPTION_29), images[4]),
        CMsgWinOptTutorialPrm(LAYOUT::B, T(ID::OPTION_30), T(ID::SKILL_02), T(ID::OPTION_32), images[5]),
        CMsgWinOptTutorialPrm(LAYOUT::C, T(ID::OPTION_15), "", T(ID::OPTION_34), images[6]),
    };
}

// CREDIT and TWITTER fall to the default and give "", which OnClick_OptionBtn takes as nothing to
// open.
std::string Option::UrlOf(OPTION_BTN_TYPE type) const {
    switch (type) {
        case OPTION_BTN_TYPE::CONTACT:
            return m_ContactUrl;
        case OPTION_BTN_TYPE::PRIVACY_POLICY:
            return m_PrivacyPolicyUrl;
        case OPTION_BTN_TYPE::OTHER_APP_HVA1:
        case OPTION_BTN_TYPE::OTHER_APP_HVA2:
        case OPTION_BTN_TYPE::OTHER_APP_HVA3:
        case OPTION_BTN_TYPE::OTHER_APP_QLR: {
            // The package index is the distance from the first store button: OTHER_APP_HVA3 is 6,
            // less 4 gives m_StorePackages[2]. The four values must stay consecutive and in the
            // order of the packages.
            const auto i =
                static_cast<std::size_t>(static_cast<int>(type) - static_cast<int>(OPTION_BTN_TYPE::OTHER_APP_HVA1));
            // An empty package gives no address at all, so the button does nothing instead of
            // opening a store page without a game.
            return m_StorePackages[i].empty() ? std::string() : m_StorePageUrl + m_StorePackages[i];
        }
        default:
            return "";
    }
}

// A missing service and a status still Unknown both count as not required.
bool Option::IsPrivacyOptionsRequired() {
    const rt::ConsentService* consent = rt::ConsentService::current();
    return consent && consent->privacy_options_status() == rt::PrivacyOptionsStatus::Required;
}

void Option::Start() {
    MsgFrameWindow::Start();
    // The handlers below hold this handle instead of a bare pointer and look the window up at each
    // event, so one that fires after the window has gone does nothing.
    const rt::Handle<Option> self(this);
    if (auto* t = VersionText.get()) t->set_text(VersionLine());
    if (auto* b = SelOptionTabCtrl.SelectBtn.get())
        b->on_click.add([self] {
            if (auto* w = self.get()) w->OnClick_SelectTabBtn(TAB_PAGE::OPTION);
        });
    if (auto* b = SelTutorialTabCtrl.SelectBtn.get())
        b->on_click.add([self] {
            if (auto* w = self.get()) w->OnClick_SelectTabBtn(TAB_PAGE::TUTORIAL);
        });
    const auto* hub = scr_GameDataControl::Instance();
    for (int i = 0; i < 2; ++i) {
        auto* slider = OptionTabSliders[static_cast<std::size_t>(i)].get();
        if (!slider) continue;
        const auto type = static_cast<OPTION_SLIDER_TYPE>(i);
        // The stored volume is set before the listener is added, so filling the slider cannot
        // reach OnOptiobSliderValChanged and mark the volumes as changed. Without the game data
        // the slider keeps the value it came with.
        if (hub)
            slider->set_value(type == OPTION_SLIDER_TYPE::BGM_VAL ? hub->GetBgmVolume() : hub->GetSeVolume(), false);
        slider->on_value_changed.add([self, type](float v) {
            if (auto* w = self.get()) w->OnOptiobSliderValChanged(type, v);
        });
    }
    // A button's place in the array is its OPTION_BTN_TYPE, so an empty slot is skipped without
    // shifting the others.
    for (int i = 0; i < kOptionBtnCount; ++i) {
        auto* b = OptionTabBtns[static_cast<std::size_t>(i)].get();
        if (!b) continue;
        const auto type = static_cast<OPTION_BTN_TYPE>(i);
        b->on_click.add([self, type] {
            if (auto* w = self.get()) w->OnClick_OptionBtn(type);
        });
    }
    for (int i = 0; i < kTutorialCount; ++i) {
        auto* b = TutorialTabBtns[static_cast<std::size_t>(i)].get();
        if (!b) continue;
        const auto type = static_cast<TUTORIAL_BTN_TYPE>(i);
        b->on_click.add([self, type] {
            if (auto* w = self.get()) w->OnClick_TutorialBtn(type);
        });
    }
    // The index doubles as the eMOTION_SETTING value, here and in ShowMotionChoice.
    for (int i = 0; i < kMotionChoiceCount; ++i) {
        auto* b = MotionChoices[static_cast<std::size_t>(i)].Btn.get();
        if (!b) continue;
        const auto setting = static_cast<eMOTION_SETTING>(i);
        b->on_click.add([self, setting] {
            if (auto* w = self.get()) w->OnClick_MotionBtn(setting);
        });
    }
    ShowMotionChoice();
    // The boot may not have learned where the player lives (its request failed or went
    // unanswered): ask again, so the privacy options are offered wherever they apply.
    if (rt::ConsentService* consent = rt::ConsentService::current();
        consent && consent->privacy_options_status() == rt::PrivacyOptionsStatus::Unknown) {
        m_PrivacyAsked = true;
        // The callback holds nothing of the window and only logs a failure. A new status shows up
        // through Step, which checks it again each time.
        consent->request_info_update(rt::ConsentRequestParameters{}, [](const std::string& error) {
            if (!error.empty()) DebugLog::Log("consentError : {0}", error);
        });
    }
    ShowPrivacyButton();
    ShowTabs();
}

void Option::ShowPrivacyButton() {
    // Hidden, its place kept: the other buttons stay where they are.
    SetButtonGroupActive(OptionTabBtns[static_cast<std::size_t>(OPTION_BTN_TYPE::TWITTER)].get(),
                         IsPrivacyOptionsRequired());
}

// The old tab is disabled before the new one is enabled. Any page other than TUTORIAL shows the
// settings.
void Option::ShowTabs() {
    if (m_e_nowTabPage == TAB_PAGE::TUTORIAL) {
        SelOptionTabCtrl.SetDisable();
        SelTutorialTabCtrl.SetEnable();
    } else {
        SelTutorialTabCtrl.SetDisable();
        SelOptionTabCtrl.SetEnable();
    }
    // Marks the page as shown; otherwise Step would switch again every time.
    m_e_befTabPage = m_e_nowTabPage;
}

void Option::Step(float /*dt*/) {
    if (m_e_nowTabPage != m_e_befTabPage) ShowTabs();
    ShowPrivacyButton();
}

void Option::OnClick_SelectTabBtn(TAB_PAGE selTabPage) {
    // Pressing the tab already chosen makes no sound and changes nothing.
    if (selTabPage == m_e_nowTabPage) return;
    m_e_nowTabPage = selTabPage;
    MsgWindowSounds::Play(SelectTabSE);
}

void Option::OnOptiobSliderValChanged(OPTION_SLIDER_TYPE sliderType, float val) {
    auto* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    // Keeps what is stored within 0 to 1, whatever range the slider is set to: 1.2 becomes 1.
    val = std::clamp(val, 0.0f, 1.0f);
    if (sliderType == OPTION_SLIDER_TYPE::SE_VOL) {
        hub->SetSeVolume(val);
    } else {
        hub->SetBgmVolume(val);
    }
    // Set only once the game data has taken the value, so on_destroy has something to save.
    m_VolumeChanged = true;
    // The sound manager is told without a value, so the call comes after the game data holds the
    // new one.
    if (auto* sm = SoundManager::Instance()) sm->OptChangeVolume();
}

void Option::OnClick_OptionBtn(OPTION_BTN_TYPE btnType) {
    if (IsClosed()) return;
    switch (btnType) {
        case OPTION_BTN_TYPE::CREDIT: {
            // One panel at a time: a second press while it is open changes nothing.
            if (m_cls_creditCtrl.get()) return;
            // The panel goes under m_PopPanel when there is one, otherwise under the window's own
            // object.
            rt::Object* root =
                object()->world()->instantiate(CreditCtrl, m_PopPanel.get() ? m_PopPanel.get() : object());
            auto* credit = root ? root->get<scr_10_02_OptionCreditCtrl>() : nullptr;
            if (!credit) {
                // An instance without the credits component could never be closed from here, so it
                // is removed at once.
                if (root) root->destroy();
                return;
            }
            m_cls_creditCtrl = credit;
            // The panel has its own close button; the window's would peek out from under it.
            if (auto* b = m_BatsuButton.get()) b->object()->set_active(false);
            const rt::Handle<Option> self(this);
            credit->SetOnClickClose([self] {
                if (auto* w = self.get()) w->OnClickCloseCredit();
            });
            MsgWindowSounds::Play(MsgWindowSounds::Popup());
            return;
        }
        case OPTION_BTN_TYPE::TWITTER: {
            rt::ConsentService* consent = rt::ConsentService::current();
            // Asked again at the press, since the button shows the status as of the last Step.
            if (!consent || !IsPrivacyOptionsRequired()) return;
            consent->show_privacy_options_form([](const std::string& error) {
                if (!error.empty()) {
                    DebugLog::Log("Error showing privacy options form with error: {0}", error);
                    return;
                }
                // The player may have changed the answer: the advertisements follow it.
                const rt::ConsentService* c = rt::ConsentService::current();
                // The service is looked up again because the form answers later. With no answer
                // the advertisement setting stays as it was.
                const std::optional<bool> answer = c ? c->personalised_ads_consent() : std::nullopt;
                if (answer) {
                    if (auto* ads = AdsManager::Instance()) ads->SetSetting(*answer, kFormCountry, kFormAge);
                }
            });
            return;
        }
        default: {
            const std::string url = UrlOf(btnType);
            if (url.empty()) return;
            m_LastUrl = url;
            // The address and the result are kept so that expose can report them.
            m_LastUrlOpened = object()->world()->device().open_url(url);
            return;
        }
    }
}

void Option::OnClickCloseCredit() {
    if (auto* credit = m_cls_creditCtrl.get()) credit->object()->destroy();
    // Cleared here, not left to the panel's destruction, so the credits can be opened again and
    // the back key returns to the window's own buttons.
    m_cls_creditCtrl.reset();
    // The window's close button comes back only when both flags are clear; opening the credits hid
    // it without looking at them.
    if (auto* b = m_BatsuButton.get(); b && !m_IsDelBatsuButton && !m_IsDeleleBatsu) b->object()->set_active(true);
    MsgWindowSounds::Play(MsgWindowSounds::Cancel());
}

void Option::OnClick_MotionBtn(eMOTION_SETTING setting) {
    if (IsClosed()) return;
    MotionSetting::Set(setting);
    ShowMotionChoice();
    MsgWindowSounds::Play(SelectTabSE);
}

// Reads the setting back instead of taking the pressed button, so Start and OnClick_MotionBtn
// share it and exactly the choice matching the stored value is ticked.
void Option::ShowMotionChoice() {
    const eMOTION_SETTING now = MotionSetting::Get();
    for (int i = 0; i < kMotionChoiceCount; ++i) {
        const CMotionChoice& c = MotionChoices[static_cast<std::size_t>(i)];
        const bool chosen = static_cast<int>(now) == i;
        if (auto* tick = c.Tick.get()) tick->object()->set_active(chosen);
        if (auto* b = c.Btn.get()) {
            if (auto* g = b->graphic())
                g->color = window_kit::RoleColor(chosen ? window_kit::BtnRole::Ok : window_kit::BtnRole::Cancel);
        }
    }
}

void Option::OnClick_TutorialBtn(TUTORIAL_BTN_TYPE btnType) {
    const int i = static_cast<int>(btnType);
    // The range check guards the index into the pages below.
    if (i < 0 || i >= kTutorialCount || IsClosed()) return;
    const auto pages = TutorialPages(TutorialImages);
    ShowMsgWindow_OptionTutorial(*object()->world(), nullptr, pages[static_cast<std::size_t>(i)]);
}

// While the credits are open the base class is not asked, so the window's own buttons stay out of
// the back key's reach.
void Option::BackKeyButtons(std::vector<rt::Button*>& out) const {
    if (const auto* credit = m_cls_creditCtrl.get()) {
        out.push_back(credit->BtnClose.get());
        return;
    }
    MsgFrameWindow::BackKeyButtons(out);
}

void Option::on_destroy() {
    // One save covers a whole drag of the slider, however many changes it sent.
    if (m_VolumeChanged) {
        if (auto* hub = scr_GameDataControl::Instance()) hub->Save();
    }
    MsgFrameWindow::on_destroy();
}

void Option::expose(rt::Exposed& out) const {
    MsgFrameWindow::expose(out);
    out.add("tab", m_e_nowTabPage == TAB_PAGE::TUTORIAL ? "tutorial" : "option");
    out.add("credits", m_cls_creditCtrl.get() != nullptr);
    out.add("motion", static_cast<int>(MotionSetting::Get()));
    // The address entries appear only after a link button has been pressed.
    if (!m_LastUrl.empty()) {
        out.add("url", m_LastUrl);
        out.add("url_opened", m_LastUrlOpened);
    }
}

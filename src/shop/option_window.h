// The options window the menu opens (ShowMsgWindow_MenuOption), on two pages:
//   - settings: the music and sound-effect volumes (they act at once and are kept when the window
//     closes), reduced motion (follow the system, on, off; kept at once), the support page, the privacy policy, the
//     credits, the advertising-consent privacy options (offered while the consent service says the player must be able
//     to review the answer), store links to the maker's other games and to this game, and the version line;
//   - tutorial: seven pages of the rules, each in the small tutorial window with a picture drawn
//     from the board's own art (option_tutorial.h).
// Web and store addresses are settings of the window; only http and https addresses are opened,
// in the device's browser.
#pragma once

#include <array>
#include <string>

#include "data/motion_setting.h"
#include "runtime/ui/image.h"
#include "runtime/ui/slider.h"
#include "windows/msg_window_frames.h"
#include "windows/select_tab_ctrl.h"

namespace OptionSettings {
inline constexpr const char* kContactUrl = "https://www.mossnook.example/quillory/support/";
inline constexpr const char* kPrivacyPolicyUrl = "https://www.mossnook.example/quillory/privacy/";
// The app store's page of a game: this address followed by the game's package.
inline constexpr const char* kStorePageUrl = "https://play.google.com/store/apps/details?id=";
inline constexpr const char* kPackageHalvessa1 = "com.mossnook.halvessa";
inline constexpr const char* kPackageHalvessa2 = "com.mossnook.halvessa2";
inline constexpr const char* kPackageHalvessa3 = "com.mossnook.halvessa3";
inline constexpr const char* kPackageQuillory = "com.mossnook.quillory";
}  // namespace OptionSettings

// The credits panel over the options window: our game, the libraries it is built on and the
// fonts it shows, with their licences, and a button that closes it.
class scr_10_02_OptionCreditCtrl : public rt::Component {
public:
    rt::Handle<rt::Button> BtnClose;
    void SetOnClickClose(std::function<void()> action);
};

class scr_10_02_MsgWindowOptionCtrl : public scr_10_02_MsgWindowOptionFrame {
public:
    enum class TAB_PAGE : int { NONE = 0, OPTION = 1, TUTORIAL = 2, MAX = 3 };
    enum class OPTION_SLIDER_TYPE : int { BGM_VAL = 0, SE_VOL = 1, MAX = 2 };
    enum class OPTION_BTN_TYPE : int {
        CONTACT = 0,
        PRIVACY_POLICY = 1,
        CREDIT = 2,
        TWITTER = 3,  // the advertising-consent privacy options
        OTHER_APP_HVA1 = 4,
        OTHER_APP_HVA2 = 5,
        OTHER_APP_HVA3 = 6,
        OTHER_APP_QLR = 7,
        MAX = 8
    };
    enum class TUTORIAL_BTN_TYPE : int {
        RULE = 0,
        OPERATION = 1,
        SKILL_ITEM_01 = 2,
        SKILL_ITEM_02 = 3,
        SKILL_ITEM_03 = 4,
        SKILL_ITEM_04 = 5,
        ABOUNT_POINT = 6,
        MAX = 7
    };
    static constexpr int kOptionBtnCount = static_cast<int>(OPTION_BTN_TYPE::MAX);
    static constexpr int kTutorialCount = static_cast<int>(TUTORIAL_BTN_TYPE::MAX);

    // ---- configured by the template ----
    rt::ClipRef SelectTabSE;
    CSelectTabCtrl SelOptionTabCtrl;
    CSelectTabCtrl SelTutorialTabCtrl;
    std::array<rt::Handle<rt::Slider>, 2> OptionTabSliders;
    std::array<rt::Handle<rt::Button>, kOptionBtnCount> OptionTabBtns;
    std::array<rt::Handle<rt::Button>, kTutorialCount> TutorialTabBtns;
    std::array<std::string, kTutorialCount> TutorialImages;
    // The template of the credits panel.
    std::string CreditCtrl = "Option_Credit";
    rt::Handle<rt::UiText> VersionText;
    // The reduced-motion choices, by eMOTION_SETTING: the chosen one ticked and tinted.
    struct CMotionChoice {
        rt::Handle<rt::Button> Btn;
        rt::Handle<rt::UiImage> Tick;
    };
    static constexpr int kMotionChoiceCount = static_cast<int>(eMOTION_SETTING::nMax);
    std::array<CMotionChoice, kMotionChoiceCount> MotionChoices;

    // ---- settings ----
    std::string m_ContactUrl = OptionSettings::kContactUrl;
    std::string m_PrivacyPolicyUrl = OptionSettings::kPrivacyPolicyUrl;
    std::string m_StorePageUrl = OptionSettings::kStorePageUrl;
    std::array<std::string, 4> m_StorePackages = {OptionSettings::kPackageHalvessa1, OptionSettings::kPackageHalvessa2,
                                                  OptionSettings::kPackageHalvessa3, OptionSettings::kPackageQuillory};

    // ---- state ----
    TAB_PAGE m_e_nowTabPage = TAB_PAGE::OPTION;
    TAB_PAGE m_e_befTabPage = TAB_PAGE::NONE;
    rt::Handle<scr_10_02_OptionCreditCtrl> m_cls_creditCtrl;
    // The last address handed to the browser, and whether the device took it.
    std::string m_LastUrl;
    bool m_LastUrlOpened = false;

    // "Ver." followed by the game's version.
    static std::string VersionLine();
    // The seven tutorial pages, in TUTORIAL_BTN_TYPE order, with these pictures.
    static std::array<CMsgWinOptTutorialPrm, kTutorialCount> TutorialPages(
        const std::array<std::string, kTutorialCount>& images);
    // The address a link button opens ("" for the others).
    std::string UrlOf(OPTION_BTN_TYPE type) const;
    // The privacy options are to be offered now.
    static bool IsPrivacyOptionsRequired();

    void OnClick_SelectTabBtn(TAB_PAGE selTabPage);
    void OnOptiobSliderValChanged(OPTION_SLIDER_TYPE sliderType, float val);
    void OnClick_OptionBtn(OPTION_BTN_TYPE btnType);
    void OnClick_TutorialBtn(TUTORIAL_BTN_TYPE btnType);
    void OnClickCloseCredit();
    void OnClick_MotionBtn(eMOTION_SETTING setting);

    void Start() override;
    void Step(float dt) override;
    // With the credits open the back key closes them first.
    void BackKeyButtons(std::vector<rt::Button*>& out) const override;
    // The volumes are kept when the window goes.
    void on_destroy() override;
    void expose(rt::Exposed& out) const override;

private:
    void ShowTabs();
    void ShowPrivacyButton();
    void ShowMotionChoice();
    bool m_VolumeChanged = false;
    bool m_PrivacyAsked = false;
};

// The three windows the boot asks its first questions with, each a message window of the game's
// own look that answers Ok or Cancel:
//   - the terms of use (KIYAKU): a button that opens the terms page in the device's browser and
//     leaves the window open, "I agree" (Ok) and "Disagree" (Cancel);
//   - the country and age (GDPRAge): a drop-down of the 35 countries of the consent list (its
//     index is the ads manager's country value) and, for every country but the first, an age
//     field prefilled with "16"; one button that closes with Ok once the answer is complete;
//   - the consent question (GDPR): a title and a message given by the request, "I agree" (Ok) and
//     "Disagree" (Cancel).
// The back key presses none of their buttons: each must be answered.
//
// The windows register their templates over the plain frames of their kinds.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/audio.h"
#include "runtime/ui/dropdown.h"
#include "runtime/ui/input_field.h"
#include "base/text_data.h"
#include "windows/msg_window_frames.h"

namespace rt {
class World;
}

// The maker's terms-of-use page.
inline constexpr const char* kTermsOfUseUrl = "https://www.mossnook.example/quillory/terms/";

// The age typed into the country window: one to three digits (ASCII or full-width), blanks
// around them allowed, from 1 to kConsentAgeMax. Anything else, the empty text included, is no
// age (nullopt): the window asks again rather than guess.
inline constexpr int kConsentAgeMax = 120;
std::optional<int> ParseConsentAge(std::string_view text);

class scr_10_00_MsgWindowKiyakuCtrl : public scr_10_00_MsgWindowKiyaku {
public:
    rt::Handle<rt::Button> BtnKiyaku;
    rt::Handle<rt::Button> BtnAccept;
    rt::Handle<rt::Button> BtnNotAccept;
    rt::ClipRef SEBtnAccept;
    std::string m_TermsUrl = kTermsOfUseUrl;

    void Start() override;
    // Opens the terms page; the window stays.
    void OnClickKiyaku();
};

class scr_10_00_MsgWindowGDPRInputCtrl : public scr_10_00_MsgWindowGDPRInput {
public:
    using ID = TextData_SCT::ID;
    // The country texts in list order.
    static const std::array<ID, 35> ArrayCoutryNameList;
    static constexpr const char* kDefaultAge = "16";

    rt::Handle<rt::Button> BtnAccept;
    rt::Handle<rt::Dropdown> DropDownContry;
    rt::Handle<rt::InputField> InputAge;
    // The age field with its frame (shown for every country but the first).
    rt::Handle<rt::Object> m_AgeGroup;
    rt::Handle<rt::UiText> TextMsg;

    // The answer as it stands: the chosen list index and the age field's text.
    int m_COUNTRY = 0;
    std::string m_AGE = kDefaultAge;
    // The last accept was refused for want of an age; the message says so until the answer
    // changes.
    bool m_IsAgeWanted = false;

    void Start() override;
    void Step(float dt) override;
    void OnDropdownValueChanged(int index);
    // Closes with Ok when the answer is complete: the first country, or another one with an age.
    void OnClickAccept();
    // The answer is complete as it stands.
    bool IsAnswerComplete() const;

    void expose(rt::Exposed& out) const override;

private:
    void ShowMessage();
};

class scr_10_00_MsgWindowGDPRCtrl : public scr_10_00_MsgWindowGDPR {
public:
    rt::Handle<rt::Button> BtnAccept;
    rt::Handle<rt::Button> BtnNotAccept;
    rt::ClipRef SEBtnAccept;

    void Start() override;
};

// Registers the three templates (replacing the frames of KIYAKU, GDPRAge and GDPR).
void RegisterConsentWindowTemplates(rt::World& world);

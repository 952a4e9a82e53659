// The consent service that comes with the advertising service, as the game sees it: it learns
// whether the player lives where personalised advertising needs consent, shows its own consent
// form when it does, and remembers the answer.
//
// Every answer arrives later on the frame thread, never inside the call that asked for it, as an
// error text that is empty on success.
//
// The game reaches the service its world was given (World::set_consent); without one it behaves
// as if every request failed.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace rt {

// Whether consent has to be asked for (Required), need not be (NotRequired) or has been given an
// answer already (Obtained). Unknown until the service has learned it.
enum class ConsentStatus { Unknown = 0, Required = 1, NotRequired = 2, Obtained = 3 };

// Whether the player must be offered a way to review the answer (the privacy options); Required
// exactly where the service's own form applies.
enum class PrivacyOptionsStatus { Unknown = 0, Required = 1, NotRequired = 2 };

const char* consent_status_name(ConsentStatus status);
const char* privacy_options_status_name(PrivacyOptionsStatus status);

struct ConsentRequestParameters {
    // The player is to be treated as under the age of consent.
    bool tag_for_under_age_of_consent = false;
};

// An error text, or "" when the request succeeded.
using ConsentDone = std::function<void(const std::string& error)>;

class ConsentService {
public:
    virtual ~ConsentService() = default;

    // Asks the service to bring its information up to date (where the player is, what was
    // answered before); the statuses below are known once it has succeeded.
    virtual void request_info_update(const ConsentRequestParameters& params, ConsentDone done) = 0;
    virtual ConsentStatus consent_status() const = 0;
    virtual PrivacyOptionsStatus privacy_options_status() const = 0;

    // Loads the service's consent form and shows it when the consent status is Required. done
    // follows once the player has answered it, or when nothing had to be shown; with an error
    // when the form could not be loaded or shown.
    virtual void load_and_show_form_if_required(ConsentDone done) = 0;
    // Shows the form again so the player can review the answer; done when it has closed.
    virtual void show_privacy_options_form(ConsentDone done) = 0;

    // The answer the service holds: true when the player allowed personalised advertising, false
    // when the player refused, none when no answer is known.
    virtual std::optional<bool> personalised_ads_consent() const = 0;

    // The service of the current world (World::consent), or nullptr.
    static ConsentService* current();
};

inline const char* consent_status_name(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

inline const char* privacy_options_status_name(PrivacyOptionsStatus status) {
    switch (status) {
        case PrivacyOptionsStatus::Unknown:
            return "Unknown";
        case PrivacyOptionsStatus::Required:
            return "Required";
        case PrivacyOptionsStatus::NotRequired:
            return "NotRequired";
    }
    return "Unknown";
}

}  // namespace rt

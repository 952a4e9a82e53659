#include "app/consent_commands.h"

#include <memory>

#include "app/driver.h"
#include "platform/standin/standin_consent.h"
#include "runtime/world.h"
#include "base/text_manager.h"

namespace app {

namespace {

// The world's stand-in, owned by the world.
struct StandinConsentSlot {
    std::unique_ptr<rt::StandinConsent> consent;
};

Json State(rt::StandinConsent& s) {
    Json j = Json::object();
    j["regulated"] = s.regulated();
    // Three cases: null when no answer is remembered, otherwise true or false, so a refusal is not
    // mistaken for a missing answer.
    j["remembered"] = s.remembered() ? Json(*s.remembered()) : Json(nullptr);
    j["informed"] = s.informed();
    j["consent_status"] = rt::consent_status_name(s.consent_status());
    j["privacy_options"] = rt::privacy_options_status_name(s.privacy_options_status());
    j["form_open"] = s.form_object() != nullptr;
    j["info_requests"] = s.info_requests();
    j["forms_shown"] = s.forms_shown();
    j["scripted_info"] = s.scripted_info_left();
    j["scripted_form"] = s.scripted_form_left();
    return j;
}

}  // namespace

rt::StandinConsent& InstallStandinConsent(rt::World& world) {
    auto& slot = world.services().get<StandinConsentSlot>().consent;
    if (!slot || !slot->world_alive()) {
        slot.reset();
        slot = std::make_unique<rt::StandinConsent>(world);
    }
    slot->set_language(std::string(TextData_SCT::LanguageCode(TextManager::CurrentLanguage())));
    return *slot;
}

void ReleaseStandinConsent(rt::World& world) {
    world.services().get<StandinConsentSlot>().consent.reset();
}

void AddConsentCommands(rt::World& world, AutomationDriver& driver) {
    InstallStandinConsent(world);
    driver.add_command("consent", [&world](const std::vector<std::string>& args) -> Json {
        rt::StandinConsent& s = InstallStandinConsent(world);
        using CommandError = AutomationDriver::CommandError;
        // A missing word becomes an empty text: consent alone reports the state, and consent
        // status alone ends in the error for an unknown status.
        const std::string what = args.empty() ? "" : args[0];
        const std::string value = args.size() > 1 ? args[1] : "";
        if (what.empty()) return State(s);
        if (what == "status") {
            if (value == "required") {
                s.set_regulated(true);
                s.set_remembered(std::nullopt);
            } else if (value == "obtained") {
                const std::string answer = args.size() > 2 ? args[2] : "yes";
                if (answer != "yes" && answer != "no") throw CommandError("consent status obtained wants yes or no");
                s.set_regulated(true);
                s.set_remembered(answer == "yes");
            } else if (value == "not_required") {
                s.set_regulated(false);
            } else {
                throw CommandError("consent status wants required, obtained or not_required");
            }
        } else if (what == "info") {
            const auto outcome = rt::consent_info_outcome_from_name(value);
            if (!outcome) throw CommandError("consent info wants ok, fail or never");
            s.script_info(*outcome);
        } else if (what == "form") {
            const auto outcome = rt::consent_form_outcome_from_name(value);
            if (!outcome) throw CommandError("consent form wants player, agree, refuse or error");
            s.script_form(*outcome);
        } else if (what == "answer") {
            if (value != "agree" && value != "refuse") throw CommandError("consent answer wants agree or refuse");
            // A false result means there was no form to answer; as an error it shows the script
            // that it answered too early or twice.
            if (!s.answer_form(value == "agree")) throw CommandError("no consent form is on screen");
        } else {
            throw CommandError("consent wants status, info, form or answer");
        }
        // Read after the change, so the answer already shows what the command did.
        return State(s);
    });
}

}  // namespace app

// The stand-in consent service: the game's own implementation of ConsentService for the desktop,
// where the advertising service's consent service does not exist. Its consent form is a real
// window of its own look (not the game's) over everything: a title, what the data is used for,
// and the buttons "Consent" and "Do not consent", in the player's language (the texts come from
// assets/text/consent_form.tsv).
//
// What it knows:
//   - the region: whether the player lives where personalised advertising needs consent
//     (regulated; off by default, so the game asks its own questions);
//   - the remembered answer from an earlier form (none at first).
// Its statuses are Unknown until an information update has succeeded; then
//   consent:          not regulated -> NotRequired; regulated -> Obtained with a remembered
//                     answer, else Required;
//   privacy options:  regulated -> Required, else NotRequired.
//
// Time: the service counts the world's frame time (a component on a persistent object advances
// it), so every delay is frame time; tests may drive it through advance().
//
// Scripted outcomes decide what the next request does, oldest first:
//   information update  Ok (after info_delay), Fail (an error after info_delay), Never (no
//                       answer at all)
//   form                Player (shown, waits for the player's tap), Agree or Refuse (shown, and
//                       answered that way after answer_delay, as a player would), Error (it
//                       cannot be loaded: an error after form_delay, nothing shown)
// Without a script an update succeeds and a form waits for the player.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/consent_service.h"
#include "runtime/handle.h"

namespace rt {

class World;
class Object;
class StandinConsentClock;

enum class ConsentInfoOutcome { Ok, Fail, Never };
enum class ConsentFormOutcome { Player, Agree, Refuse, Error };

// "ok", "fail", "never" / "player", "agree", "refuse", "error"; nullopt for anything else.
std::optional<ConsentInfoOutcome> consent_info_outcome_from_name(std::string_view name);
std::optional<ConsentFormOutcome> consent_form_outcome_from_name(std::string_view name);
const char* consent_info_outcome_name(ConsentInfoOutcome outcome);
const char* consent_form_outcome_name(ConsentFormOutcome outcome);

// The texts of the form in one language: the rows of consent_form.tsv by name.
class ConsentFormTexts {
public:
    // Reads a table in the text table's layout (a header line naming the language columns, then
    // one row per text; \n, \t and \\ inside cells). A missing cell falls back to English.
    static ConsentFormTexts Parse(std::string_view table, std::string_view language);
    // The table of the asset folder.
    static ConsentFormTexts Load(std::string_view language);
    // The text of a row, or the row's name when the table lacks it.
    std::string get(const std::string& row) const;
    bool has(const std::string& row) const { return texts_.count(row) != 0; }

private:
    std::map<std::string, std::string> texts_;
};

class StandinConsent : public ConsentService {
public:
    // Over the game's windows and the fade, under the advertisement card.
    static constexpr int kFormSortingOrder = 32600;

    // Becomes its world's service; the destructor puts the previous one back.
    explicit StandinConsent(World& world);
    ~StandinConsent() override;
    StandinConsent(const StandinConsent&) = delete;
    StandinConsent& operator=(const StandinConsent&) = delete;

    // The current world's service when it is a stand-in, or nullptr.
    static StandinConsent* Instance();

    // ---- settings ----
    float info_delay = 0.3f;
    float form_delay = 0.2f;
    float answer_delay = 0.6f;
    // The language of the form ("en", "ja", ...); English when empty or unknown.
    void set_language(std::string code);
    const std::string& language() const { return language_; }

    // ---- what the service knows ----
    void set_regulated(bool regulated) { regulated_ = regulated; }
    bool regulated() const { return regulated_; }
    void set_remembered(std::optional<bool> answer) { remembered_ = answer; }
    std::optional<bool> remembered() const { return remembered_; }
    // Whether an information update has succeeded (the statuses are known).
    bool informed() const { return informed_; }

    // ---- scripting ----
    void script_info(ConsentInfoOutcome outcome) { info_scripts_.push_back(outcome); }
    void script_form(ConsentFormOutcome outcome) { form_scripts_.push_back(outcome); }
    std::size_t scripted_info_left() const { return info_scripts_.size(); }
    std::size_t scripted_form_left() const { return form_scripts_.size(); }

    // ---- time ----
    void advance(float dt);

    // ---- ConsentService ----
    void request_info_update(const ConsentRequestParameters& params, ConsentDone done) override;
    ConsentStatus consent_status() const override;
    PrivacyOptionsStatus privacy_options_status() const override;
    void load_and_show_form_if_required(ConsentDone done) override;
    void show_privacy_options_form(ConsentDone done) override;
    std::optional<bool> personalised_ads_consent() const override { return remembered_; }

    // ---- what tests observe ----
    int info_requests() const { return info_requests_; }
    const ConsentRequestParameters& last_params() const { return last_params_; }
    int forms_shown() const { return forms_shown_; }
    // The form now on screen (its root object), or nullptr.
    Object* form_object() const;
    // Answers the form on screen as the player would; false when none is up.
    bool answer_form(bool agree);

    // Internal.
    void world_gone();
    bool world_alive() const;

private:
    struct Pending {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    void schedule(float delay, std::function<void()> fn);
    void open_form(ConsentFormOutcome outcome, ConsentDone done);
    void close_form();

    World& world_;
    bool dead_ = false;
    ConsentService* previous_ = nullptr;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    Handle<Object> clock_object_;
    Handle<StandinConsentClock> clock_;
    double now_ = 0.0;
    std::uint64_t seq_ = 0;
    std::vector<Pending> pending_;
    std::deque<ConsentInfoOutcome> info_scripts_;
    std::deque<ConsentFormOutcome> form_scripts_;

    std::string language_ = "en";
    bool regulated_ = false;
    std::optional<bool> remembered_;
    bool informed_ = false;

    int info_requests_ = 0;
    ConsentRequestParameters last_params_;
    int forms_shown_ = 0;

    Handle<Object> form_root_;
    ConsentDone form_done_;
    // A scripted answer waiting to be given: seconds left, and the answer.
    float auto_answer_left_ = -1.0f;
    bool auto_answer_ = false;
};

}  // namespace rt

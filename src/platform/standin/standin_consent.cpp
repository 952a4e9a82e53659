/*
 * Answers consent requests inside the game and draws the form itself. Requests don't call back
 * directly: they put a closure on a timed queue, which advance() drains as the clock component
 * feeds it frame time. A queued form request ends in open_form(), and both a tap and a scripted
 * answer go through answer_form(), which stores the choice, closes the form and queues the
 * caller's callback. An empty string passed to a callback means success. The status getters read
 * the same few fields, so they change as soon as an update succeeds or an answer is stored.
 */
#include "platform/standin/standin_consent.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/paths.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace rt {

// ---- names ----

std::optional<ConsentInfoOutcome> consent_info_outcome_from_name(std::string_view name) {
    // The match is exact and case-sensitive: "OK" gives nullopt.
    if (name == "ok") return ConsentInfoOutcome::Ok;
    if (name == "fail") return ConsentInfoOutcome::Fail;
    if (name == "never") return ConsentInfoOutcome::Never;
    return std::nullopt;
}

std::optional<ConsentFormOutcome> consent_form_outcome_from_name(std::string_view name) {
    if (name == "player") return ConsentFormOutcome::Player;
    if (name == "agree") return ConsentFormOutcome::Agree;
    if (name == "refuse") return ConsentFormOutcome::Refuse;
    if (name == "error") return ConsentFormOutcome::Error;
    return std::nullopt;
}

const char* consent_info_outcome_name(ConsentInfoOutcome outcome) {
    switch (outcome) {
        case ConsentInfoOutcome::Ok:
            return "ok";
        case ConsentInfoOutcome::Fail:
            return "fail";
        case ConsentInfoOutcome::Never:
            return "never";
    }
    // Reached only by a value outside the enum; the fallback is what an unscripted update does.
    return "ok";
}

const char* consent_form_outcome_name(ConsentFormOutcome outcome) {
    switch (outcome) {
        case ConsentFormOutcome::Player:
            return "player";
        case ConsentFormOutcome::Agree:
            return "agree";
        case ConsentFormOutcome::Refuse:
            return "refuse";
        case ConsentFormOutcome::Error:
            return "error";
    }
    // As above, the fallback is the unscripted behaviour, a form that waits for the player.
    return "player";
}

// ---- the form's texts ----

namespace {

// Keeps empty cells so that column numbers stay aligned with the header: "a\t\tb" gives "a", ""
// and "b". The result has at least one cell, even for an empty line, so Parse may read cells[0]
// unchecked.
std::vector<std::string> split_tabs(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return cells;
        start = tab + 1;
    }
}

// Any other escaped character stands for itself, which is how a double backslash becomes a single
// one. A lone backslash at the end of the cell is kept as it is.
std::string unescape(const std::string& cell) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            out += cell[i];
            continue;
        }
        const char next = cell[++i];
        if (next == 'n') {
            out += '\n';
        } else if (next == 't') {
            // Parse treats an empty cell as missing and falls back to English, so a text meant to
            // be blank is written \e: the cell is not empty, but unescapes to nothing.
            out += '\t';
        } else if (next == 'e') {
            // a present empty text
        } else {
            out += next;
        }
    }
    return out;
}

}  // namespace

ConsentFormTexts ConsentFormTexts::Parse(std::string_view table, std::string_view language) {
    ConsentFormTexts texts;
    int column = -1;
    int english = -1;
    bool header = true;
    std::size_t start = 0;
    // With <= the last line is read even without a newline after it. At the end of the table,
    // start becomes size + 1 and the loop stops; a final newline only adds an empty line, which is
    // skipped.
    while (start <= table.size()) {
        std::size_t end = table.find('\n', start);
        if (end == std::string_view::npos) end = table.size();
        std::string_view line = table.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Comments and blank lines are dropped before the header test, so they may also stand
        // above the header.
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string> cells = split_tabs(line);
        if (header) {
            header = false;
            // Cell 0 holds the row names, so languages start at 1.
            for (std::size_t i = 1; i < cells.size(); ++i) {
                if (cells[i] == language) column = static_cast<int>(i);
                if (cells[i] == "en") english = static_cast<int>(i);
            }
            // An unknown language reads the English column. If there is no "en" column either,
            // both stay -1, no row is stored and get() returns row names.
            if (column < 0) column = english;
            continue;
        }
        // Gives nullptr for an unset column, a row shorter than the header or an empty cell, so
        // all three take the English fallback.
        auto cell = [&cells](int i) -> const std::string* {
            return i > 0 && static_cast<std::size_t>(i) < cells.size() && !cells[static_cast<std::size_t>(i)].empty()
                       ? &cells[static_cast<std::size_t>(i)]
                       : nullptr;
        };
        const std::string* text = cell(column);
        if (!text) text = cell(english);
        // If a row name occurs twice, the later row that has a text wins.
        if (text) texts.texts_[cells[0]] = unescape(*text);
    }
    return texts;
}

// A file that cannot be opened leaves the buffer empty, so the form still opens and shows row
// names instead of texts.
ConsentFormTexts ConsentFormTexts::Load(std::string_view language) {
    std::string dir = asset_dir();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::ifstream in(dir + "text/consent_form.tsv", std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), language);
}

std::string ConsentFormTexts::get(const std::string& row) const {
    const auto it = texts_.find(row);
    return it == texts_.end() ? row : it->second;
}

// ---- the look: a plain sheet of the service's own, not the game's windows ----

namespace {

constexpr Color kSheet = Color::rgb(0xffffff);
constexpr Color kInk = Color::rgb(0x202124);
constexpr Color kSoftInk = Color::rgb(0x4a4f57);
constexpr Color kFaintInk = Color::rgb(0x6f747c);
constexpr Color kAccent = Color::rgb(0x2f62d8);
constexpr Color kRule = Color::rgb(0xdadce0);

FontFace face_of(const std::string& language) {
    if (language == "ko") return FontFace::Korean;
    if (language == "zh-Hans") return FontFace::SimplifiedChinese;
    if (language == "zh-Hant") return FontFace::TraditionalChinese;
    return FontFace::Japanese;  // Japanese, and the Latin languages
}

Object* add_box(Object* parent, const char* name, Vec2 pos, Vec2 size, Color color) {
    Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    auto* img = o->add<UiImage>();
    img->color = color;
    img->raycast_target = false;
    img->rect()->size = size;
    return o;
}

// A rounded box: rectangles stacked along a quarter circle at each corner.
Object* add_round_box(Object* parent, const char* name, Vec2 pos, Vec2 size, Color fill, float radius,
                      float border = 0.0f, Color line = kRule) {
    Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    UiRect::ensure(*o)->size = size;
    // Draws one filled rounded shape from concentric rectangles, shrunk by inset on every side. A
    // border is a full-size shape in the line colour with the fill laid over it.
    auto layer = [&](float inset, Color c) {
        const Vec2 s{size.x - 2 * inset, size.y - 2 * inset};
        const float r = std::max(0.0f, radius - inset);
        // About one band per 3 units of radius: 32 gives 10 bands, 52 is capped at 16. A radius of
        // 0 still gets one band, a plain rectangle.
        const int bands = std::clamp(static_cast<int>(r / 3.0f), 1, 16);
        for (int i = 0; i < bands; ++i) {
            // Samples the middle of each band's share of the quarter circle. For the 720 x 1080
            // panel with radius 32, the first band is about 720 x 1021 and the last about 661 x
            // 1080; together they step round the corner.
            const float a = (static_cast<float>(i) + 0.5f) / static_cast<float>(bands) * 1.5707963f;
            add_box(o, "Shape", {0, 0}, {s.x - 2 * r * (1.0f - std::cos(a)), s.y - 2 * r * (1.0f - std::sin(a))}, c);
        }
    };
    if (border > 0.0f) layer(0.0f, line);
    layer(border, fill);
    return o;
}

Object* add_label(Object* parent, const char* name, const std::string& text, Vec2 pos, Vec2 size, float px, Color color,
                  FontFace face, bool bold = false, HAlign halign = HAlign::Center) {
    Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    auto* t = o->add<UiText>();
    t->set_text(text);
    // Sizes below the readable minimum are raised, so a label may come out larger than asked for.
    t->font_px = std::max(px, kMinReadablePx);
    t->color = color;
    t->bold = bold;
    t->wrap = true;
    t->halign = halign;
    t->face = face;
    t->raycast_target = false;
    t->rect()->size = size;
    return o;
}

}  // namespace

// Steps the service with the world's frame time.
class StandinConsentClock : public Component {
public:
    // Cleared by whichever side goes first, the service's destructor or on_destroy, so the clock
    // doesn't call a service that has gone.
    StandinConsent* service = nullptr;
    int step_group() const override { return -2000; }
    void on_step(float dt) override {
        if (service) service->advance(dt);
    }
    void on_destroy() override {
        if (service) service->world_gone();
        service = nullptr;
    }
};

// ---- the service ----

StandinConsent::StandinConsent(World& world) : world_(world) {
    // Must be read before set_consent(), or the service would remember itself as the previous one.
    previous_ = world.consent();
    world.set_consent(this);
    Object* o = world.create("StandinConsent");
    o->set_persistent(true);
    auto* clock = o->add<StandinConsentClock>();
    clock->service = this;
    clock_object_ = o;
    clock_ = clock;
}

StandinConsent::~StandinConsent() {
    // Detach the clock before destroying its object; otherwise its on_destroy would call
    // world_gone() on a service in the middle of destruction.
    if (auto* c = clock_.get()) c->service = nullptr;
    if (auto* o = clock_object_.get()) o->destroy();
    if (auto* o = form_root_.get()) o->destroy();
    // Restores the previous service only while this one is still installed, so a service set later
    // stays in place. After world_gone() the world is not touched again.
    if (!dead_ && world_.consent() == this) world_.set_consent(previous_);
}

StandinConsent* StandinConsent::Instance() {
    return dynamic_cast<StandinConsent*>(ConsentService::current());
}

// Queued callbacks and the open form's callback are dropped without being called. dead_ is never
// reset, so schedule() and open_form() do nothing from here on.
void StandinConsent::world_gone() {
    if (dead_) return;
    dead_ = true;
    pending_.clear();
    form_done_ = nullptr;
    if (world_.consent() == this) world_.set_consent(previous_);
}

bool StandinConsent::world_alive() const {
    return !dead_ && clock_object_.get() != nullptr;
}

void StandinConsent::set_language(std::string code) {
    language_ = code.empty() ? std::string("en") : std::move(code);
}

// A negative delay counts as zero. The sequence number keeps entries with the same due time in the
// order they were queued.
void StandinConsent::schedule(float delay, std::function<void()> fn) {
    if (dead_) return;
    pending_.push_back({now_ + std::max(0.0f, delay), seq_++, std::move(fn)});
}

// Time moves by the whole step before any entry runs, so delays queued by a callback count from
// the end of the step. With one step of 0.5 from 0, an update due at 0.3 runs at 0.5, and a form
// it asks for with form_delay 0.2 is due at 0.7.
void StandinConsent::advance(float dt) {
    now_ += std::max(0.0f, dt);
    for (;;) {
        // Searched afresh on each pass because a callback may queue more; an entry it adds with
        // zero delay still runs in this same call.
        auto it = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        // The small margin absorbs rounding in summed frame times.
        if (it == pending_.end() || it->due > now_ + 1e-9) break;
        // Moved out and erased before the call, since a callback that queues or clears entries
        // would invalidate the iterator.
        std::function<void()> fn = std::move(it->fn);
        pending_.erase(it);
        fn();
    }
    // Runs after the queue, so the step that opens a form already counts towards its answer. With
    // answer_delay 0.6 and steps of 0.25 the remainder goes 0.35, 0.10, -0.15, and the third step
    // answers.
    if (auto_answer_left_ >= 0.0f && form_object()) {
        auto_answer_left_ -= dt;
        if (auto_answer_left_ < 0.0f) answer_form(auto_answer_);
    }
}

ConsentStatus StandinConsent::consent_status() const {
    if (!informed_) return ConsentStatus::Unknown;
    if (!regulated_) return ConsentStatus::NotRequired;
    // Tests whether there is an answer, not which one: a remembered refusal is Obtained too.
    return remembered_ ? ConsentStatus::Obtained : ConsentStatus::Required;
}

PrivacyOptionsStatus StandinConsent::privacy_options_status() const {
    if (!informed_) return PrivacyOptionsStatus::Unknown;
    return regulated_ ? PrivacyOptionsStatus::Required : PrivacyOptionsStatus::NotRequired;
}

// The scripted outcome is taken at the time of the request, not when the answer falls due. Never
// uses up its script and drops the callback, though the request is still counted.
void StandinConsent::request_info_update(const ConsentRequestParameters& params, ConsentDone done) {
    ++info_requests_;
    last_params_ = params;
    ConsentInfoOutcome outcome = ConsentInfoOutcome::Ok;
    if (!info_scripts_.empty()) {
        outcome = info_scripts_.front();
        info_scripts_.pop_front();
    }
    if (outcome == ConsentInfoOutcome::Never) return;
    schedule(info_delay, [this, outcome, done = std::move(done)] {
        // A failed update leaves informed_ alone, so statuses known from an earlier success stay
        // known.
        if (outcome == ConsentInfoOutcome::Ok) informed_ = true;
        if (done) done(outcome == ConsentInfoOutcome::Ok ? "" : "The consent information could not be updated");
    });
}

void StandinConsent::load_and_show_form_if_required(ConsentDone done) {
    if (form_object()) {
        schedule(0.0f, [done = std::move(done)] {
            if (done) done("A consent form is already on screen");
        });
        return;
    }
    // Neither early return takes a scripted outcome; it waits for a request that really needs a
    // form.
    if (consent_status() != ConsentStatus::Required) {
        // Nothing to ask: the answer is known, or none is needed.
        schedule(0.0f, [done = std::move(done)] {
            if (done) done("");
        });
        return;
    }
    ConsentFormOutcome outcome = ConsentFormOutcome::Player;
    if (!form_scripts_.empty()) {
        outcome = form_scripts_.front();
        form_scripts_.pop_front();
    }
    if (outcome == ConsentFormOutcome::Error) {
        schedule(form_delay, [done = std::move(done)] {
            if (done) done("The consent form could not be loaded");
        });
        return;
    }
    // The lambda is mutable so that the callback can be moved on into open_form().
    schedule(form_delay, [this, outcome, done = std::move(done)]() mutable { open_form(outcome, std::move(done)); });
}

// Unlike the form above, this one opens even when an answer is remembered, so the player can
// change it. Where that form reports success because nothing is needed, this one reports an error.
void StandinConsent::show_privacy_options_form(ConsentDone done) {
    if (privacy_options_status() != PrivacyOptionsStatus::Required || form_object()) {
        schedule(0.0f, [done = std::move(done)] {
            if (done) done("The privacy options cannot be shown now");
        });
        return;
    }
    ConsentFormOutcome outcome = ConsentFormOutcome::Player;
    if (!form_scripts_.empty()) {
        outcome = form_scripts_.front();
        form_scripts_.pop_front();
    }
    if (outcome == ConsentFormOutcome::Error) {
        schedule(form_delay, [done = std::move(done)] {
            if (done) done("The privacy options could not be loaded");
        });
        return;
    }
    schedule(form_delay, [this, outcome, done = std::move(done)]() mutable { open_form(outcome, std::move(done)); });
}

Object* StandinConsent::form_object() const {
    return form_root_.live();
}

// The one path for taps, scripted answers and tests. A refusal also reports success; callers learn
// the choice from personalised_ads_consent(). The callback is queued, so it runs from advance()
// and not inside the button's click handler.
bool StandinConsent::answer_form(bool agree) {
    if (!form_object()) return false;
    remembered_ = agree;
    auto_answer_left_ = -1.0f;
    close_form();
    ConsentDone done = std::move(form_done_);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    form_done_ = nullptr;
    schedule(0.0f, [done = std::move(done)] {
        if (done) done("");
    });
    return true;
}

void StandinConsent::close_form() {
    if (Object* o = form_root_.get()) o->destroy();
    form_root_.reset();
}

void StandinConsent::open_form(ConsentFormOutcome outcome, ConsentDone done) {
    if (dead_) return;
    ++forms_shown_;
    form_done_ = std::move(done);
    // A negative value means no scripted answer is pending, which leaves the form to the player.
    auto_answer_left_ = outcome == ConsentFormOutcome::Player ? -1.0f : answer_delay;
    auto_answer_ = outcome == ConsentFormOutcome::Agree;

    // Read again for each form, so a language set earlier applies from the next form on.
    const ConsentFormTexts texts = ConsentFormTexts::Load(language_);
    const FontFace face = face_of(language_);
    Object* root = world_.create("ConsentForm");
    root->set_persistent(true);
    root->add<Canvas>()->sorting_order = kFormSortingOrder;
    form_root_ = root;
    // Nothing under the form can be reached until it is answered.
    root->create_child("Blocker")->add<TouchBlocker>(Color(0.08f, 0.09f, 0.11f, 0.55f));

    Object* panel = add_round_box(root, "Panel", {0, 0}, {720, 1080}, kSheet, 32.0f);
    Object* icon = add_box(panel, "Icon", {0, 418}, {132, 132}, Color::white());
    icon->get<UiImage>()->set_image("logo/app_icon");
    add_label(panel, "Title", texts.get("CONSENT_TITLE"), {0, 270}, {640, 130}, 44, kInk, face, true);
    add_label(panel, "Body", texts.get("CONSENT_BODY"), {0, 120}, {640, 150}, 31, kSoftInk, face);
    add_box(panel, "Rule", {0, 28}, {640, 3}, kRule);
    add_label(panel, "Purposes", texts.get("CONSENT_PURPOSES"), {0, -90}, {620, 210}, 30, kInk, face, false,
              HAlign::Left);
    add_box(panel, "Rule", {0, -210}, {640, 3}, kRule);
    add_label(panel, "Note", texts.get("CONSENT_NOTE"), {0, -265}, {640, 70}, 27, kFaintInk, face);

    Object* buttons = panel->create_child("Buttons");
    buttons->set_local_position({0, -410, 0});
    // The buttons are 310 wide and centred at -168 and 168, which leaves a gap of 26 between them.
    // A corner radius of 52, half the height, makes them pills; the unfilled one gets its outline
    // from a 4-unit border.
    auto make_button = [&](const char* name, const std::string& label, float x, bool filled, bool agree) {
        Object* b = add_round_box(buttons, name, {x, 0}, {310, 104}, filled ? kAccent : kSheet, 52.0f,
                                  filled ? 0.0f : 4.0f, kAccent);
        // The whole pill catches the tap.
        auto* hit = b->add<UiImage>();
        hit->color = Color::clear();
        auto* button = b->add<Button>();
        // The click handler belongs to the button, not the service, so it checks the token that
        // dies with the service before using this.
        button->on_click.add([this, alive = std::weak_ptr<char>(alive_), agree] {
            if (!alive.expired()) answer_form(agree);
        });
        add_label(b, "Label", label, {0, 2}, {290, 90}, 34, filled ? Color::white() : kAccent, face, true);
    };
    make_button("RefuseButton", texts.get("CONSENT_REFUSE"), -168, false, false);
    make_button("AgreeButton", texts.get("CONSENT_AGREE"), 168, true, true);
    EventSystem::ensure(world_);
}

}  // namespace rt

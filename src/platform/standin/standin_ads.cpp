/*
 * Runs an ads service inside the game world: loads are answered after set delays, full-screen ads
 * open as a card built from UI objects, and results can be scripted beforehand. Delayed work goes
 * through schedule() into pending_, and a clock component calls advance() on each world step to
 * deliver what is due and then tick the open card. The ad and banner handles given to the game
 * share a state record with the service, which links back to them weakly. Handles test
 * service_alive before calling the service, so they may outlive it. At most one full-screen ad
 * holds card_ad_ at a time.
 */
#include "platform/standin/standin_ads.h"

#include <algorithm>
#include <cmath>

#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace rt {

// ---- names ----

std::optional<StandinOutcome> standin_outcome_from_name(std::string_view name) {
    // These spellings must stay in step with standin_outcome_name(), so that a name survives the
    // trip both ways. The match is exact and case-sensitive, and an unknown name gives nullopt
    // rather than a default.
    if (name == "ok") return StandinOutcome::Ok;
    if (name == "fail") return StandinOutcome::Fail;
    if (name == "never") return StandinOutcome::Never;
    if (name == "show_fail") return StandinOutcome::ShowFail;
    if (name == "skip") return StandinOutcome::Skip;
    return std::nullopt;
}

const char* standin_outcome_name(StandinOutcome outcome) {
    switch (outcome) {
        case StandinOutcome::Ok:
            return "ok";
        case StandinOutcome::Fail:
            return "fail";
        case StandinOutcome::Never:
            return "never";
        case StandinOutcome::ShowFail:
            return "show_fail";
        case StandinOutcome::Skip:
            return "skip";
    }
    // Reached only by a value outside the enum, such as one cast from an integer; the switch
    // covers the named outcomes.
    return "ok";
}

std::optional<AdFormat> ad_format_from_name(std::string_view name) {
    if (name == "banner") return AdFormat::Banner;
    if (name == "interstitial") return AdFormat::Interstitial;
    // Two spellings are accepted but ad_format_name() gives back only "reward", so text that is
    // parsed and printed again may change from "rewarded" to "reward".
    if (name == "reward" || name == "rewarded") return AdFormat::Rewarded;
    return std::nullopt;
}

const char* ad_format_name(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "reward";
    }
    return "banner";
}

namespace {

// Splits the outcomes by when they take effect. Fail and Never are settled while loading, so no ad
// comes of them; the others let a full-screen load succeed and matter only when the ad is shown.
// script() relies on this split.
bool is_load_phase(StandinOutcome o) {
    return o == StandinOutcome::Fail || o == StandinOutcome::Never;
}

// ---- the look: soft pastel shapes with cocoa outlines ----
constexpr Color kCocoa = Color::rgb(0x5b3f3c);
constexpr Color kSoftLine = Color::rgb(0x8a6660);
constexpr Color kCream = Color::rgb(0xfff8ef);
constexpr Color kGold = Color::rgb(0xffd45c);
constexpr Color kGoldDeep = Color::rgb(0xf0a830);
constexpr Color kPeach = Color::rgb(0xfbefe2);
constexpr Color kPink = Color::rgb(0xff9fb0);

Object* add_box(Object* parent, const char* name, Vec2 pos, Vec2 size, Color color) {
    Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    auto* img = o->add<UiImage>();
    img->color = color;
    // Decoration must not take touches. The parts that should react switch this on for themselves.
    img->raycast_target = false;
    img->rect()->size = size;
    return o;
}

Object* add_art(Object* parent, const char* name, const char* art, Vec2 pos, Vec2 size) {
    Object* o = add_box(parent, name, pos, size, Color::white());
    o->get<UiImage>()->set_image(art);
    return o;
}

// A rounded box: rectangles stacked along a quarter circle at each corner, a
// fill inside an outline of `border` in `line`.
Object* add_soft_box(Object* parent, const char* name, Vec2 pos, Vec2 size, Color fill, Color line, float border,
                     float radius) {
    Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    UiRect::ensure(*o)->size = size;
    auto layer = [&](const char* n, float inset, Color c) {
        const Vec2 s{size.x - 2 * inset, size.y - 2 * inset};
        // The radius shrinks with the inset so that the fill's corners stay concentric with the
        // outline's. A radius no larger than the inset gives r = 0, hence one band with no cuts: a
        // plain rectangle.
        const float r = std::max(0.0f, radius - inset);
        const int bands = std::clamp(static_cast<int>(r / 3.0f), 1, 24);
        for (int i = 0; i < bands; ++i) {
            // Each band samples the middle of its slice of the quarter circle, from wide and short
            // to narrow and tall, and their union looks round. For a 700 x 1120 box with radius 60
            // the outline has 20 bands: the first is about 699.9 x 1004.7, the last about 584.7 x
            // 1119.9.
            const float a = (static_cast<float>(i) + 0.5f) / static_cast<float>(bands) * 1.5707963f;
            const float cut_x = r * (1.0f - std::cos(a));
            const float cut_y = r * (1.0f - std::sin(a));
            add_box(o, n, {0, 0}, {s.x - 2 * cut_x, s.y - 2 * cut_y}, c);
        }
    };
    // With no border the outline layer is left out, and whatever was passed as `line` has no
    // effect.
    if (border > 0.0f) layer("Line", 0.0f, line);
    layer("Fill", border, fill);
    return o;
}

Object* add_label(Object* parent, const char* name, const std::string& text, Vec2 pos, Vec2 size, float px, Color color,
                  bool bold = false) {
    Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    auto* t = o->add<UiText>();
    t->set_text(text);
    // Sizes below kMinReadablePx are raised to it, so a caller's px is a wish and the text may
    // need more room than planned.
    t->font_px = std::max(px, kMinReadablePx);
    t->color = color;
    t->bold = bold;
    t->wrap = true;
    t->raycast_target = false;
    t->rect()->size = size;
    return o;
}

}  // namespace

// ---- the pieces the service hands out ----

struct StandinAds::AdState {
    // One record per loaded full-screen ad, shared by the handle the game holds, the service's
    // queued callbacks and the open card. It therefore outlives the handle when an event is still
    // on its way.
    StandinAds* service = nullptr;
    // Expires together with the service. The raw pointer above may be used only after this test,
    // which live_service() performs.
    std::weak_ptr<char> service_alive;
    AdFormat format = AdFormat::Interstitial;
    std::optional<StandinOutcome> outcome;  // nullopt: wait for the player
    bool shown = false;
    // Set by withdraw_loaded() on an ad that was loaded but not yet shown; a later show() then
    // reports a failure instead of opening a card.
    bool expired = false;
    bool destroyed = false;
    std::function<void(const std::string&, double)> on_earned;
    // Weak because the ad object owns this record; a strong link back would form a cycle and
    // neither would ever be freed.
    std::weak_ptr<FullScreenAd> ad;

    StandinAds* live_service() const { return service_alive.expired() ? nullptr : service; }
};

namespace {

class StandinFullScreenAd : public FullScreenAd {
public:
    explicit StandinFullScreenAd(std::shared_ptr<StandinAds::AdState> state) : state_(std::move(state)) {}
    // Dropping the last reference releases the ad just as destroy() does, but without counting
    // misuse when destroy() was already called.
    ~StandinFullScreenAd() override { release(); }

    void show(std::function<void(const std::string&, double)> on_earned) override {
        StandinAds* service = state_->live_service();
        if (!service) return;
        service->show_ad(state_, std::move(on_earned));
    }
    void destroy() override {
        // A second explicit destroy() is counted as misuse, and only while the service still
        // exists to count it.
        if (state_->destroyed) {
            if (StandinAds* s = state_->live_service()) s->count_misuse();
            return;
        }
        // The handlers go first, so nothing of the game's is called for this ad afterwards. A card
        // already on screen stays up until it finishes; its reward is skipped and its closed event
        // counts as dropped.
        clear_events();
        release();
    }
    std::string response_info() const override {
        return std::string("stand-in ") + ad_format_name(state_->format) + " response";
    }

private:
    void release() {
        // The flag makes this run once per ad, so ad_released() is reported a single time whether
        // the end came from destroy(), the destructor or both.
        if (state_->destroyed) return;
        state_->destroyed = true;
        if (StandinAds* s = state_->live_service()) s->ad_released();
    }
    std::shared_ptr<StandinAds::AdState> state_;
};

}  // namespace

struct StandinAds::BannerState {
    StandinAds* service = nullptr;
    std::weak_ptr<char> service_alive;
    std::string unit_id;
    AdBannerPosition position = AdBannerPosition::Bottom;
    bool loaded = false;
    bool visible = false;
    bool destroyed = false;
    std::weak_ptr<BannerView> view;
    StandinAds* live_service() const { return service_alive.expired() ? nullptr : service; }
};

namespace {

class StandinBannerView : public BannerView {
public:
    explicit StandinBannerView(std::shared_ptr<StandinAds::BannerState> state) : state_(std::move(state)) {}
    ~StandinBannerView() override {
        // Marking the record before refreshing matters: refresh_banner() picks from the records,
        // and this one must no longer qualify. A load still in flight sees the flag too, or finds
        // the record gone.
        state_->destroyed = true;
        if (StandinAds* s = state_->live_service()) s->refresh_banner();
    }

    void load(const AdRequest& request) override;
    void show() override { set_visible(true); }
    void hide() override { set_visible(false); }
    void set_position(AdBannerPosition position) override {
        if (!usable()) return;
        state_->position = position;
        state_->live_service()->refresh_banner();
    }
    void destroy() override {
        if (!usable()) return;
        // The flag is set before the refresh so that the strip disappears, or passes to another
        // banner, within this call.
        state_->destroyed = true;
        state_->visible = false;
        clear_events();
        state_->live_service()->refresh_banner();
    }

private:
    // Gate for the calls the game makes on a banner. It is false once the service is gone,
    // silently, and false after destroy(), which counts as misuse. When it returns true
    // live_service() is not null, so callers use it without a second test.
    bool usable() {
        StandinAds* s = state_->live_service();
        if (!s) return false;
        if (state_->destroyed) {
            s->count_misuse();
            return false;
        }
        return true;
    }
    void set_visible(bool on) {
        if (!usable()) return;
        // Only the wish is stored here. A banner shown before its load has succeeded stays off
        // screen, because refresh_banner() also requires `loaded`.
        state_->visible = on;
        state_->live_service()->refresh_banner();
    }
    std::shared_ptr<StandinAds::BannerState> state_;
};

}  // namespace

// Steps the service with the world's frame time.
class StandinAdsClock : public Component {
public:
    StandinAds* service = nullptr;
    int step_group() const override { return -2000; }
    void on_step(float dt) override {
        if (service) service->advance(dt);
    }
    void on_destroy() override {
        // The world is taking the clock away, so the service must stop using it. The service's own
        // destructor clears `service` first, which keeps this call from running then.
        if (service) service->world_gone();
        service = nullptr;
    }
};

// The full-screen card: counts down, earns, shows its close button.
class StandinAdCard : public Component {
public:
    // Player leaves closing to the close button. AutoOk closes by itself: after a fixed time for
    // an interstitial, some time after the reward for a rewarded card. AutoSkip closes on its own
    // timer, which on a rewarded card may run out before the reward.
    enum class Mode { Player, AutoOk, AutoSkip };
    StandinAds* service = nullptr;
    std::shared_ptr<StandinAds::AdState> ad;
    Mode mode = Mode::Player;
    bool rewarded = false;
    float left = 0.0f;         // countdown of a rewarded card
    float auto_close = -1.0f;  // seconds until it closes by itself; < 0: never
    bool earned = false;
    bool finished = false;
    Handle<UiText> count_text;
    Handle<UiText> count_caption;
    Handle<UiText> notice_text;
    Handle<Object> close_group;

    // A rewarded card first runs its countdown and returns early; only once it has earned, or if
    // it is not rewarded, does the second half handle closing by timer.
    void tick(float dt) {
        if (finished || !service) return;
        if (rewarded && !earned) {
            left -= dt;
            // The skip timer is tested before the countdown, so a tie goes to skipping without a
            // reward. With left = 5 and auto_close = 2 the card closes after 2 seconds unearned;
            // with 5 and 7 it earns first and closes about 2 seconds later.
            if (mode == Mode::AutoSkip) {
                auto_close -= dt;
                if (auto_close <= 0.0f) {
                    finish();
                    return;
                }
            }
            if (left <= 0.0f) {
                left = 0.0f;
                // Set before the callback so the reward is granted once per card; later ticks skip
                // this whole branch.
                earned = true;
                service->card_earned(*ad);
                // The closing timer starts only now, counted from the reward. Until this point
                // auto_close is negative for an AutoOk rewarded card.
                if (mode == Mode::AutoOk) auto_close = service->close_after;
                show_close();
            }
            refresh_count();
            return;
        }
        if (auto_close >= 0.0f) {
            auto_close -= dt;
            if (auto_close <= 0.0f) finish();
        }
    }
    void show_close() {
        if (auto* g = close_group.get()) g->set_active(true);
    }
    void refresh_count() {
        auto* t = count_text.get();
        if (!t) return;
        if (earned) {
            t->set_text("\u2713");
            if (auto* c = count_caption.get()) c->set_text("Earned!");
            if (auto* n = notice_text.get()) n->set_text("Thanks for watching! Your reward is ready.");
        } else {
            // Rounding up keeps the last second visible: 4.2 left shows 5 and 0.3 shows 1, so 0 is
            // not shown ahead of the tick mark.
            t->set_text(std::to_string(static_cast<int>(std::ceil(left))));
        }
    }
    void finish() {
        // A timer, the button and press_card_close() can all end the card. The flag lets only the
        // first through, so the service hears of it once.
        if (finished) return;
        finished = true;
        if (service) service->card_finished(*ad);
    }
};

void StandinBannerView::load(const AdRequest& request) {
    if (!usable()) return;
    state_->live_service()->load_banner(state_, request);
}

// ---- the service ----

StandinAds::StandinAds(World& world) : world_(world) {
    // Read before set_ads(), or the service would remember itself. The saved one is put back by
    // the destructor or by world_gone().
    previous_ = world.ads();
    world.set_ads(this);
    Object* o = world.create("StandinAds");
    o->set_persistent(true);
    auto* clock = o->add<StandinAdsClock>();
    clock->service = this;
    clock_object_ = o;
    clock_ = clock;
}

StandinAds::~StandinAds() {
    // Both components lose their pointer before any object is destroyed; otherwise the clock's
    // on_destroy would call world_gone() on a service halfway through its own destruction.
    if (auto* c = clock_.get()) c->service = nullptr;
    if (auto* card = card_.get()) card->service = nullptr;
    if (auto* o = clock_object_.get()) o->destroy();
    if (auto* o = card_root_.get()) o->destroy();
    if (auto* o = banner_root_.get()) o->destroy();
    // Once dead_ is set the world may no longer exist, so it is not touched. The identity test
    // leaves alone a service installed after this one.
    if (!dead_ && world_.ads() == this) world_.set_ads(previous_);
}

StandinAds* StandinAds::Instance() {
    // Null when another kind of service is current, in which case the static Script() does
    // nothing.
    return dynamic_cast<StandinAds*>(AdsService::current());
}

void StandinAds::world_gone() {
    if (dead_) return;
    // From here schedule() and refresh_banner() do nothing. Clearing the queue drops callbacks
    // without running them, so loads still in flight get no answer.
    dead_ = true;
    pending_.clear();
    card_ad_.reset();
    if (world_.ads() == this) world_.set_ads(previous_);
}

bool StandinAds::world_alive() const {
    return !dead_ && clock_object_.get() != nullptr;
}

void StandinAds::Script(AdFormat format, StandinOutcome outcome) {
    if (StandinAds* s = Instance()) s->script(format, outcome);
}

// Sets the result of the next `times` ads of a format. A load-phase outcome withdraws ads already
// waiting, so the game has to load again and meet it; a show outcome goes to a waiting ad first
// and is queued otherwise. With one undecided ad waiting, Skip twice marks that ad and queues one
// Skip for the next load.
void StandinAds::script(AdFormat format, StandinOutcome outcome, int times) {
    const int f = static_cast<int>(format);
    for (int i = 0; i < times; ++i) {
        if (format != AdFormat::Banner) {
            if (is_load_phase(outcome)) {
                withdraw_loaded(format);
            } else {
                // An ad already waiting to be shown takes a show outcome at once.
                bool applied = false;
                for (auto& w : unshown_[f]) {
                    auto ad = w.lock();
                    // Ads that already carry an outcome are passed over, so repeated calls spread
                    // over several waiting ads instead of overwriting one.
                    if (ad && !ad->destroyed && !ad->shown && !ad->expired && !ad->outcome) {
                        ad->outcome = outcome;
                        applied = true;
                        break;
                    }
                }
                if (applied) continue;
            }
        }
        scripts_[f].push_back(outcome);
    }
}

void StandinAds::clear_scripts() {
    for (auto& q : scripts_)
        q.clear();
}

std::size_t StandinAds::scripted_left(AdFormat format) const {
    return scripts_[static_cast<int>(format)].size();
}

// Makes loaded but unshown ads unusable. The game keeps its handles, and show() on them then fails
// with "The ad has expired".
void StandinAds::withdraw_loaded(AdFormat format) {
    for (auto& w : unshown_[static_cast<int>(format)]) {
        if (auto ad = w.lock(); ad && !ad->shown) ad->expired = true;
    }
    unshown_[static_cast<int>(format)].clear();
}

// A queued script entry is used up first, then the standing default for the format, which is not
// used up. With neither the load succeeds and `scripted` stays false, which later leaves the card
// to the player.
StandinOutcome StandinAds::take_outcome(AdFormat format, bool& scripted) {
    auto& q = scripts_[static_cast<int>(format)];
    scripted = false;
    if (!q.empty()) {
        const StandinOutcome o = q.front();
        q.pop_front();
        scripted = true;
        return o;
    }
    if (const auto& d = default_outcome[static_cast<int>(format)]) {
        scripted = true;
        return *d;
    }
    return StandinOutcome::Ok;
}

void StandinAds::schedule(float delay, std::function<void()> fn) {
    if (dead_) return;
    // The sequence number keeps entries with equal due times in the order they were scheduled.
    // Negative delays count as zero.
    pending_.push_back({now_ + std::max(0.0f, delay), seq_++, std::move(fn)});
}

void StandinAds::advance(float dt) {
    now_ += std::max(0.0f, dt);
    // Deliver everything that is due, oldest first; what a callback schedules for
    // now is delivered in the same pass.
    for (;;) {
        auto it = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        // The small tolerance lets an entry through when rounding in the summed frame times leaves
        // the clock a hair short of its due time.
        if (it == pending_.end() || it->due > now_ + 1e-9) break;
        // The callback is moved out and its entry erased before the call, because it may schedule
        // more work or clear the queue, either of which invalidates the iterator.
        std::function<void()> fn = std::move(it->fn);
        pending_.erase(it);
        fn();
    }
    // Ticking comes after delivery, so a card opened in this pass already counts this frame, while
    // a closed event scheduled by the tick waits for the next one.
    if (auto* card = card_.get()) card->tick(dt);
}

void StandinAds::initialize(std::function<void()> on_done) {
    ++initialize_calls_;
    // The call is still counted, but on_done is not called and initialized_ is left as it was.
    if (init_never) return;
    schedule(init_delay, [this, on_done = std::move(on_done)] {
        // Set before on_done, so code run from the callback already sees the service as
        // initialized.
        initialized_ = true;
        if (on_done) on_done();
    });
}

int StandinAds::load_count(AdFormat format) const {
    return static_cast<int>(
        std::count_if(loads_.begin(), loads_.end(), [format](const LoadRecord& r) { return r.format == format; }));
}

void StandinAds::load_interstitial(const std::string& unit_id, const AdRequest& request, FullScreenAdLoaded done) {
    load_full_screen(AdFormat::Interstitial, unit_id, request, std::move(done));
}

void StandinAds::load_rewarded(const std::string& unit_id, const AdRequest& request, FullScreenAdLoaded done) {
    load_full_screen(AdFormat::Rewarded, unit_id, request, std::move(done));
}

void StandinAds::load_banner(const std::shared_ptr<BannerState>& banner, const AdRequest& request) {
    const int f = static_cast<int>(AdFormat::Banner);
    loads_.push_back({AdFormat::Banner, now_, banner->unit_id, request});
    // Raised for each load and lowered when its answer is delivered. A Never load has no answer,
    // so it stays counted as in flight; max_in_flight_ keeps the peak.
    ++in_flight_[f];
    max_in_flight_[f] = std::max(max_in_flight_[f], in_flight_[f]);
    bool scripted = false;
    const StandinOutcome outcome = take_outcome(AdFormat::Banner, scripted);
    if (outcome == StandinOutcome::Never) return;
    const bool ok = !banner->unit_id.empty() && outcome != StandinOutcome::Fail;
    // Weak, so that a pending load does not keep a banner alive that the game has let go. Such a
    // load still lowers the in-flight count and its event is counted as dropped.
    std::weak_ptr<BannerState> weak = banner;
    schedule(load_delay, [this, f, ok, weak] {
        --in_flight_[f];
        auto b = weak.lock();
        if (!b || b->destroyed) {
            ++dropped_events_;
            return;
        }
        auto view = b->view.lock();
        if (ok) {
            // A loaded banner shows itself; the game hides it again when it must not show.
            b->loaded = true;
            b->visible = true;
            // The strip is put up before on_loaded runs, so a handler that calls hide() has the
            // last word.
            refresh_banner();
            if (view && view->on_loaded) {
                const auto fn = view->on_loaded;
                fn("stand-in banner response");
            } else {
                ++dropped_events_;
            }
        } else if (view && view->on_failed_to_load) {
            // On failure the banner's state is left alone, so one that loaded earlier stays on
            // screen. The handler is copied before the call because it may clear or replace
            // itself.
            const auto fn = view->on_failed_to_load;
            fn(b->unit_id.empty() ? "Invalid ad unit" : "No fill");
        } else {
            ++dropped_events_;
        }
    });
}

void StandinAds::load_full_screen(AdFormat format, const std::string& unit_id, const AdRequest& request,
                                  FullScreenAdLoaded done) {
    const int f = static_cast<int>(format);
    loads_.push_back({format, now_, unit_id, request});
    ++in_flight_[f];
    max_in_flight_[f] = std::max(max_in_flight_[f], in_flight_[f]);
    bool scripted = false;
    const StandinOutcome outcome = take_outcome(format, scripted);
    if (outcome == StandinOutcome::Never) return;
    // An empty unit id fails whatever was scripted, though the scripted outcome has already been
    // taken from the queue, and its message wins over "No fill".
    if (unit_id.empty() || outcome == StandinOutcome::Fail) {
        const std::string error = unit_id.empty() ? "Invalid ad unit" : "No fill";
        schedule(load_delay, [this, f, error, done = std::move(done)] {
            --in_flight_[f];
            if (done) done(nullptr, error);
        });
        return;
    }
    schedule(load_delay, [this, f, format, scripted, outcome, done = std::move(done)] {
        --in_flight_[f];
        auto state = std::make_shared<AdState>();
        state->service = this;
        state->service_alive = alive_;
        state->format = format;
        // An unscripted load leaves the outcome empty, which lets the player decide and lets
        // script() still assign one while the ad waits.
        if (scripted) state->outcome = outcome;
        auto ad = std::make_shared<StandinFullScreenAd>(state);
        state->ad = ad;
        ++live_ads_;
        // Listed before `done` runs, so a handler that shows the ad at once finds it here and
        // takes it off the list again.
        unshown_[f].push_back(state);
        if (done) {
            done(ad, "");
        }
    });
}

namespace {

// Delivers one event of an ad, or counts it as dropped when nobody listens.
template <class Slot, class... Args>
void fire(StandinAds& service, const std::shared_ptr<StandinAds::AdState>& state, Slot FullScreenAd::*slot,
          Args... args) {
    // The lock keeps the ad alive during the call, and the handler is copied below, so a handler
    // may drop or destroy its own ad.
    auto ad = state->ad.lock();
    if (!ad || state->destroyed || !((*ad).*slot)) {
        service.count_dropped();
        return;
    }
    const auto fn = (*ad).*slot;
    fn(args...);
}

}  // namespace

// Checks run from misuse to conflict, and the order decides what is used up. An ad refused as
// already shown or expired is not counted as a show. One that fails after `shown` is set, by
// script or because another ad holds the screen, is spent and must be loaded anew.
void StandinAds::show_ad(const std::shared_ptr<AdState>& ad,
                         std::function<void(const std::string&, double)> on_earned) {
    if (ad->destroyed) {
        ++misuse_;
        return;
    }
    const int f = static_cast<int>(ad->format);
    auto failed = [this, ad](const std::string& error) {
        // Failures are reported after the open delay, not from inside show(), so a handler never
        // runs while the game is still in that call.
        schedule(open_delay, [this, ad, error] { fire(*this, ad, &FullScreenAd::on_failed_to_show, error); });
    };
    if (ad->shown) return failed("The ad has already been shown");
    if (ad->expired) return failed("The ad has expired");
    ad->shown = true;
    ad->on_earned = std::move(on_earned);
    ++shows_[f];
    auto& list = unshown_[f];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::weak_ptr<AdState>& w) {
                                  auto p = w.lock();
                                  return !p || p == ad;
                              }),
               list.end());
    if (ad->outcome == StandinOutcome::ShowFail) return failed("The ad could not be shown");
    if (card_ad_) return failed("Another ad is on screen");
    // Claimed now rather than when the card appears, so a second show() during the open delay is
    // refused.
    card_ad_ = ad;
    schedule(open_delay, [this, ad] {
        if (ad->destroyed) {
            // Destroyed during the delay: the claim is given up so that another ad can be shown,
            // and no opened or closed event follows.
            if (card_ad_ == ad) card_ad_.reset();
            return;
        }
        open_card(ad);
        fire(*this, ad, &FullScreenAd::on_opened);
    });
}

void StandinAds::card_earned(AdState& ad) {
    if (ad.on_earned && !ad.destroyed) {
        // Copied first, because the reward handler may destroy the ad. A destroyed ad grants
        // nothing even though its card still counts down.
        const auto fn = ad.on_earned;
        fn("coins", 1.0);
    }
}

void StandinAds::card_finished(AdState& /*ad*/) {
    close_card();
    // The closed event follows on the service's next delivery pass.
    auto held = card_ad_;
    card_ad_.reset();
    if (!held) return;
    schedule(0.0f, [this, held] { fire(*this, held, &FullScreenAd::on_closed); });
}

void StandinAds::close_card() {
    // Cut off before the object is destroyed, so a late tick or press on the old card cannot reach
    // the service.
    if (auto* card = card_.get()) card->service = nullptr;
    if (auto* o = card_root_.get()) o->destroy();
    card_root_.reset();
    card_.reset();
}

Object* StandinAds::card_object() const {
    return card_root_.live();
}

// Stands in for a press on the close button and obeys the same rule: it returns false while the
// button is hidden, so a rewarded card cannot be closed this way before its countdown ends.
bool StandinAds::press_card_close() {
    auto* card = card_.get();
    if (!card || card->finished) return false;
    auto* group = card->close_group.get();
    if (!group || !group->active_self()) return false;
    card->finish();
    return true;
}

void StandinAds::open_card(const std::shared_ptr<AdState>& ad) {
    if (dead_) return;
    const bool rewarded = ad->format == AdFormat::Rewarded;
    Object* root = world_.create("StandinAdCard");
    root->set_persistent(true);
    auto* canvas = root->add<Canvas>();
    canvas->sorting_order = kCardSortingOrder;
    auto* card = root->add<StandinAdCard>();
    card->service = this;
    card->ad = ad;
    card->rewarded = rewarded;
    card->left = reward_seconds;
    // An empty outcome matches neither branch: the card stays in Player mode with auto_close
    // negative and waits for a press. ShowFail never gets here, since show_ad() turns it away.
    if (ad->outcome == StandinOutcome::Ok) {
        card->mode = StandinAdCard::Mode::AutoOk;
        if (!rewarded) card->auto_close = interstitial_seconds;
    } else if (ad->outcome == StandinOutcome::Skip) {
        card->mode = StandinAdCard::Mode::AutoSkip;
        card->auto_close = rewarded ? skip_after : interstitial_seconds;
    }
    card_root_ = root;
    card_ = card;

    // Everything under the card is out of reach while it is up.
    Object* block = root->create_child("Blocker");
    block->add<TouchBlocker>(Color::rgb(0x2b1d1b, 0.55f));

    Object* bg = add_art(root, "Background", "board/bg_stage1", {0, 0}, {828, 1792});
    bg->get<UiImage>()->rect()->set_stretch();

    // The card itself.
    Object* panel = add_soft_box(root, "Panel", {0, -10}, {700, 1120}, kCream, kCocoa, 8.0f, 60.0f);
    add_soft_box(panel, "Sky", {0, 250}, {620, 560}, Color::rgb(0xdcf4ff), kSoftLine, 5.0f, 44.0f);
    add_soft_box(panel, "Hill", {0, 45}, {610, 140}, Color::rgb(0xd6fbee), kSoftLine, 0.0f, 39.0f);
    add_art(panel, "PanelA", "board/pnl_face_05", {-210, 360}, {120, 120});
    add_art(panel, "PanelB", "board/pnl_face_02", {215, 420}, {100, 100});
    add_art(panel, "PanelC", "board/pnl_face_09", {210, 150}, {110, 110});
    add_art(panel, "Kitten", "board/cat_r", {-20, 210}, {330, 330});

    // The "advertisement" tag at the top left of the card.
    Object* tag = add_soft_box(panel, "Tag", {-245, 525}, {170, 58}, kGold, kCocoa, 4.0f, 18.0f);
    add_label(tag, "Text", "AD", {0, 0}, {160, 50}, 30, kCocoa, true);

    add_label(panel, "Headline", "Cosy Cat Caf\u00e9", {0, -80}, {620, 90}, 64, kCocoa, true);
    add_label(panel, "Body", "Warm drinks, soft cushions\nand plenty of naps.", {0, -185}, {600, 120}, 36, kSoftLine);
    Object* cta = add_soft_box(panel, "Button", {0, -335}, {400, 100}, kGoldDeep, kCocoa, 6.0f, 34.0f);
    add_soft_box(cta, "Gloss", {0, 30}, {350, 16}, Color(1, 1, 1, 0.35f), kCocoa, 0.0f, 8.0f);
    add_label(cta, "Text", "Learn more", {0, 0}, {380, 90}, 40, Color::white(), true);
    Object* notice = add_label(panel, "Notice",
                               rewarded ? "Watch to the end to get your reward." : "A short message from our friends.",
                               {0, -470}, {620, 60}, 28, kSoftLine);
    card->notice_text = notice->get<UiText>();

    // Countdown bubble (rewarded) at the top left of the screen.
    if (rewarded) {
        Object* bubble = add_soft_box(root, "Countdown", {-230, 760}, {300, 110}, kCream, kCocoa, 6.0f, 50.0f);
        Object* cap = add_label(bubble, "Caption", "Reward in", {-35, 0}, {190, 90}, 32, kSoftLine, true);
        Object* num = add_label(bubble, "Count", "", {95, 0}, {80, 100}, 56, kPink, true);
        card->count_text = num->get<UiText>();
        card->count_caption = cap->get<UiText>();
        // The number label was created empty; this fills in the starting value before the first
        // tick.
        card->refresh_count();
    }

    // Close button at the top right: at once for interstitials, after the countdown
    // for rewarded cards.
    Object* close_group = root->create_child("Close");
    close_group->set_local_position({320, 760, 0});
    Object* btn = add_soft_box(close_group, "CloseButton", {0, 0}, {104, 104}, kCocoa, kCream, 6.0f, 52.0f);
    btn->get_in_children<UiImage>()->raycast_target = true;
    auto* button = btn->add<Button>();
    add_label(btn, "Text", "\u00d7", {0, 4}, {100, 100}, 64, kCream, true);
    // The button keeps a handle rather than a pointer, so a press that arrives after the card is
    // gone does nothing.
    button->on_click.add([h = Handle<StandinAdCard>(card)] {
        if (auto* c = h.get()) c->finish();
    });
    card->close_group = close_group;
    if (rewarded) close_group->set_active(false);
    EventSystem::ensure(world_);
}

// ---- banner ----

std::shared_ptr<BannerView> StandinAds::create_banner(const std::string& unit_id, AdBannerPosition position) {
    auto state = std::make_shared<BannerState>();
    state->unit_id = unit_id;
    state->service = this;
    state->service_alive = alive_;
    state->position = position;
    auto view = std::make_shared<StandinBannerView>(state);
    state->view = view;
    // The list holds banners weakly: the game owns the view, the view owns the record, and dead
    // entries are swept out by refresh_banner().
    banners_.push_back(state);
    return view;
}

void StandinAds::refresh_banner() {
    if (dead_) return;
    std::shared_ptr<BannerState> shown;
    for (auto& w : banners_) {
        auto b = w.lock();
        // No early exit, so when several banners qualify the last created one wins. They share a
        // single strip on screen.
        if (b && !b->destroyed && b->loaded && b->visible) shown = b;
    }
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(),
                                  [](const std::weak_ptr<BannerState>& w) {
                                      auto b = w.lock();
                                      return !b || b->destroyed;
                                  }),
                   banners_.end());
    if (!shown) {
        // The strip is hidden, not destroyed, and is reused by the next banner that becomes
        // visible.
        if (auto* o = banner_root_.get()) o->set_active(false);
        return;
    }
    Object* root = banner_root_.get();
    if (!root) {
        root = world_.create("StandinAdBanner");
        root->set_persistent(true);
        root->add<Canvas>()->sorting_order = kBannerSortingOrder;
        Object* strip = add_box(root, "Strip", {0, 0}, {828, 130}, kCocoa);
        add_box(strip, "Fill", {0, -3}, {828, 124}, kPeach);
        Object* tag = add_soft_box(strip, "Tag", {-350, 0}, {90, 46}, kGold, kCocoa, 3.0f, 14.0f);
        add_label(tag, "Text", "AD", {0, 0}, {84, 40}, 24, kCocoa, true);
        add_art(strip, "Kitten", "board/cat_r", {-250, 0}, {100, 100});
        add_label(strip, "Text", "Cosy Cat Caf\u00e9 \u2013 warm drinks & naps", {80, 0}, {560, 100}, 32, kCocoa, true);
        banner_root_ = root;
    }
    root->set_active(true);
    if (Object* strip = root->find("Strip")) {
        float y = 0.0f;
        switch (shown->position) {
            case AdBannerPosition::Top:
            case AdBannerPosition::TopLeft:
            case AdBannerPosition::TopRight:
                // The edge less half the strip's height: 896 - 65 = 831 puts a strip 130 high
                // flush with the top of a 1792-high layout. It spans the full 828 width, so the
                // left and right variants land in the same place.
                y = 896.0f - 65.0f;
                break;
            case AdBannerPosition::Center:
                y = 0.0f;
                break;
            default:
                y = -896.0f + 65.0f;
                break;
        }
        strip->set_local_position({0, y, 0});
    }
}

// Answers from the banner records with the same test refresh_banner() uses, not from the strip
// object.
bool StandinAds::banner_visible() const {
    for (auto& w : banners_) {
        auto b = w.lock();
        if (b && !b->destroyed && b->loaded && b->visible) return true;
    }
    return false;
}

std::optional<AdBannerPosition> StandinAds::banner_position() const {
    for (auto& w : banners_) {
        auto b = w.lock();
        // Takes the first banner not destroyed, loaded or not, so with several banners this need
        // not be the one on screen.
        if (b && !b->destroyed) return b->position;
    }
    return std::nullopt;
}

}  // namespace rt

// The stand-in advertising service: the game's own implementation of AdsService.
// It serves every format from within the game, with our own "advertisement" card:
// a full-screen card over everything for interstitials and rewarded videos and a
// strip at the bottom of the screen for the banner.
//
// Time: the service counts the world's frame time (a component on a persistent
// object advances it every frame), so every delay is frame time, and tests can also
// drive it directly through advance().
//
// By default a load succeeds after load_delay seconds and a shown ad waits for the
// player: an interstitial's close button is there at once; a rewarded card counts
// down reward_seconds, earns the reward and only then shows its close button.
//
// Scripted outcomes (Script / script) decide what the next load or show of a format
// does, one scripted outcome per load-and-show, oldest first:
//   Ok        the load succeeds; the show plays to its end and closes by itself
//             (a rewarded card earns its reward first)
//   Fail      the load answers with an error after load_delay
//   Never     the load never answers
//   ShowFail  the load succeeds; the show fails to open
//   Skip      the load succeeds; the show opens and closes before any reward
// Scripting Fail or Never also withdraws an ad of that format that is loaded and
// not shown yet (its show then fails as expired), so that the very next request of
// the format meets the scripted outcome.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ads_service.h"
#include "runtime/handle.h"

namespace rt {

class World;
class Object;
class StandinAdsClock;
class StandinAdCard;

enum class StandinOutcome { Ok, Fail, Never, ShowFail, Skip };

// "ok", "fail", "never", "show_fail", "skip"; nullopt for anything else.
std::optional<StandinOutcome> standin_outcome_from_name(std::string_view name);
const char* standin_outcome_name(StandinOutcome outcome);
// "banner", "interstitial", "reward" (also "rewarded"); nullopt for anything else.
std::optional<AdFormat> ad_format_from_name(std::string_view name);
const char* ad_format_name(AdFormat format);

class StandinAds : public AdsService {
public:
    // Sorting orders: the full-screen card covers everything, the banner lies just
    // under the screens' topmost strips.
    static constexpr int kCardSortingOrder = 32700;
    static constexpr int kBannerSortingOrder = 32100;

    // Becomes its world's service; the destructor puts the previous one back.
    explicit StandinAds(World& world);
    ~StandinAds() override;
    StandinAds(const StandinAds&) = delete;
    StandinAds& operator=(const StandinAds&) = delete;

    // The current world's service when it is a stand-in, or nullptr.
    static StandinAds* Instance();
    // Scripts the next load-and-show of a format on the current world's stand-in.
    static void Script(AdFormat format, StandinOutcome outcome);

    // ---- settings ----
    float init_delay = 0.1f;
    bool init_never = false;
    float load_delay = 0.5f;
    // Delay between show() and the opened event (or the failure to show).
    float open_delay = 0.1f;
    // A rewarded card's countdown before the reward is earned.
    float reward_seconds = 5.0f;
    // How long a scripted interstitial stays up before it closes by itself.
    float interstitial_seconds = 1.0f;
    // A scripted Skip closes the card after this many seconds, before any reward.
    float skip_after = 1.0f;
    // A scripted Ok closes the card this long after the end of the countdown.
    float close_after = 0.3f;
    // The outcome of loads that have nothing scripted; nullopt: the default
    // behaviour (load succeeds, the show waits for the player).
    std::optional<StandinOutcome> default_outcome[3];

    // ---- scripting ----
    void script(AdFormat format, StandinOutcome outcome, int times = 1);
    void clear_scripts();
    std::size_t scripted_left(AdFormat format) const;

    // ---- time ----
    void advance(float dt);
    double now() const { return now_; }

    // ---- AdsService ----
    void initialize(std::function<void()> on_done) override;
    void set_request_configuration(const AdRequestConfiguration& config) override { config_ = config; }
    void set_app_volume(float volume) override { app_volume_ = volume; }
    std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdBannerPosition position) override;
    void load_interstitial(const std::string& unit_id, const AdRequest& request, FullScreenAdLoaded done) override;
    void load_rewarded(const std::string& unit_id, const AdRequest& request, FullScreenAdLoaded done) override;
    void set_partner1_user_consent(const std::string& value) override { partner1_consent_ = value; }
    void set_partner2_consent(bool has_user_consent, bool age_restricted_user) override {
        partner2_consent_ = has_user_consent;
        partner2_age_restricted_ = age_restricted_user;
        partner2_set_ = true;
    }
    void set_partner3_metadata(const std::string& key, bool value) override {
        partner3_key_ = key;
        partner3_value_ = value;
    }

    // ---- what tests observe ----
    struct LoadRecord {
        AdFormat format;
        double time;
        std::string unit_id;
        AdRequest request;
    };
    bool initialized() const { return initialized_; }
    int initialize_calls() const { return initialize_calls_; }
    const AdRequestConfiguration& request_configuration() const { return config_; }
    float app_volume() const { return app_volume_; }
    const std::string& partner1_consent() const { return partner1_consent_; }
    bool partner2_consent() const { return partner2_consent_; }
    bool partner2_age_restricted() const { return partner2_age_restricted_; }
    bool partner2_set() const { return partner2_set_; }
    const std::string& partner3_key() const { return partner3_key_; }
    bool partner3_value() const { return partner3_value_; }
    const std::vector<LoadRecord>& loads() const { return loads_; }
    int load_count(AdFormat format) const;
    // Loads whose answer has not been delivered yet (Never counts until forever).
    int loads_in_flight(AdFormat format) const { return in_flight_[static_cast<int>(format)]; }
    int max_loads_in_flight(AdFormat format) const { return max_in_flight_[static_cast<int>(format)]; }
    int show_count(AdFormat format) const { return shows_[static_cast<int>(format)]; }
    // Full-screen ads handed out and not destroyed.
    int live_ads() const { return live_ads_; }
    // Events that found no subscriber, and calls on destroyed ads or views.
    int dropped_events() const { return dropped_events_; }
    int misuse_count() const { return misuse_; }
    bool banner_visible() const;
    std::optional<AdBannerPosition> banner_position() const;
    // The full-screen card now on screen (its root object), or nullptr.
    Object* card_object() const;
    // Presses the card's close button when it is there; false otherwise.
    bool press_card_close();

    // Internal, for the ads and the card.
    struct AdState;
    struct BannerState;
    void schedule(float delay, std::function<void()> fn);
    World& world() const { return world_; }
    void card_finished(AdState& ad);
    void card_earned(AdState& ad);
    void count_dropped() { ++dropped_events_; }
    void count_misuse() { ++misuse_; }
    void ad_released() { --live_ads_; }
    void show_ad(const std::shared_ptr<AdState>& ad, std::function<void(const std::string&, double)> on_earned);
    void refresh_banner();
    // The world went away: the stand-in answers nothing more and steps aside.
    void world_gone();
    bool world_alive() const;
    void load_banner(const std::shared_ptr<BannerState>& banner, const AdRequest& request);

private:
    struct Pending {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    void load_full_screen(AdFormat format, const std::string& unit_id, const AdRequest& request,
                          FullScreenAdLoaded done);
    StandinOutcome take_outcome(AdFormat format, bool& scripted);
    void withdraw_loaded(AdFormat format);
    void open_card(const std::shared_ptr<AdState>& ad);
    void close_card();

    World& world_;
    bool dead_ = false;
    AdsService* previous_ = nullptr;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    Handle<Object> clock_object_;
    Handle<StandinAdsClock> clock_;
    double now_ = 0.0;
    std::uint64_t seq_ = 0;
    std::vector<Pending> pending_;
    std::array<std::deque<StandinOutcome>, 3> scripts_;

    bool initialized_ = false;
    int initialize_calls_ = 0;
    AdRequestConfiguration config_;
    float app_volume_ = 1.0f;
    std::string partner1_consent_;
    bool partner2_consent_ = false;
    bool partner2_age_restricted_ = false;
    bool partner2_set_ = false;
    std::string partner3_key_;
    bool partner3_value_ = false;

    std::vector<LoadRecord> loads_;
    std::array<int, 3> in_flight_{};
    std::array<int, 3> max_in_flight_{};
    std::array<int, 3> shows_{};
    int live_ads_ = 0;
    int dropped_events_ = 0;
    int misuse_ = 0;

    // Ads loaded and not yet shown, per format (to withdraw them when scripted).
    std::array<std::vector<std::weak_ptr<AdState>>, 3> unshown_;
    std::shared_ptr<AdState> card_ad_;
    Handle<Object> card_root_;
    Handle<StandinAdCard> card_;
    std::vector<std::weak_ptr<BannerState>> banners_;
    Handle<Object> banner_root_;
};

}  // namespace rt

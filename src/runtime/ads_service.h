// The advertising service as the game sees it: banner, interstitial and rewarded
// formats, the request configuration, and the consent switches of the mediation
// partners behind the service.
//
// Every answer of the service (a finished start, a loaded or failed ad, the events
// of a shown ad) arrives later on the frame thread, never inside the call that
// caused it. Events are plain callback slots on the ad: setting a slot subscribes
// to the event, clearing it unsubscribes; an event whose slot is empty is dropped.
//
// The game reaches the service its world was given (World::set_ads); without one
// it runs as if the service never started.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };

// Where a banner sits on the screen.
enum class AdBannerPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// What one load asks for: string extras such as "npa" = "1".
struct AdRequest {
    std::map<std::string, std::string> extras;
};

// Settings that hold for every request from now on.
struct AdRequestConfiguration {
    bool child_directed = false;
    std::vector<std::string> test_device_ids;
};

// A loaded interstitial or rewarded ad. It can be shown once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    std::function<void()> on_opened;
    std::function<void()> on_closed;
    std::function<void(const std::string& error)> on_failed_to_show;

    // Shows the ad over everything. A rewarded ad calls on_earned (reward type and
    // amount) when the player has earned the reward.
    virtual void show(std::function<void(const std::string& type, double amount)> on_earned = {}) = 0;
    // Releases the ad; its events stop.
    virtual void destroy() = 0;
    // The service's description of the response that delivered the ad.
    virtual std::string response_info() const = 0;

    void clear_events() {
        on_opened = nullptr;
        on_closed = nullptr;
        on_failed_to_show = nullptr;
    }
};

// The answer to a load: the ad, or none and an error text.
using FullScreenAdLoaded = std::function<void(std::shared_ptr<FullScreenAd> ad, const std::string& error)>;

// A banner strip of the standard size.
class BannerView {
public:
    virtual ~BannerView() = default;

    std::function<void(const std::string& response)> on_loaded;
    std::function<void(const std::string& message)> on_failed_to_load;
    std::function<void()> on_opened;
    std::function<void()> on_closed;

    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void set_position(AdBannerPosition position) = 0;
    // Releases the view; it is never shown again and its events stop.
    virtual void destroy() = 0;

    void clear_events() {
        on_loaded = nullptr;
        on_failed_to_load = nullptr;
        on_opened = nullptr;
        on_closed = nullptr;
    }
};

class AdsService {
public:
    virtual ~AdsService() = default;

    // Starts the service; on_done follows once it is ready.
    virtual void initialize(std::function<void()> on_done) = 0;
    virtual void set_request_configuration(const AdRequestConfiguration& config) = 0;
    // Volume of the advertisements' own sound, 0 ... 1.
    virtual void set_app_volume(float volume) = 0;

    virtual std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdBannerPosition position) = 0;
    virtual void load_interstitial(const std::string& unit_id, const AdRequest& request, FullScreenAdLoaded done) = 0;
    virtual void load_rewarded(const std::string& unit_id, const AdRequest& request, FullScreenAdLoaded done) = 0;

    // Consent switches of the three mediation partners.
    // First partner: its user-consent text, "1" or "0".
    virtual void set_partner1_user_consent(const std::string& value) = 0;
    // Second partner: whether the user consented, and whether the user is age-restricted.
    virtual void set_partner2_consent(bool has_user_consent, bool age_restricted_user) = 0;
    // Third partner: a boolean consent metadata entry ("gdpr.consent").
    virtual void set_partner3_metadata(const std::string& key, bool value) = 0;

    // The service of the current world (World::ads), or nullptr.
    static AdsService* current();
};

}  // namespace rt

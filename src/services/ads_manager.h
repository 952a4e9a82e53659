// AdsManager: the one place where the game talks to the advertising service.
//
// It waits for the player's consent answer before it starts the service, keeps
// that answer in the save store ("ADS_GDPR"), applies it to every request and to
// the mediation partners, keeps its three loaders filled in the background and
// answers every show request with exactly one result:
//   RewardShow()       -> m_RewardEventCallback(SHOW | SKIP | FAIL)
//   InterstitialShow() -> m_InterstitialEventCallback(CLOSE | FAIL)
// A request made while one of the same format is running joins it: the running
// show's one result answers both. Results of loads nobody asked for (a background
// give-up) are not passed on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/scene_singleton.h"
#include "runtime/handle.h"
#include "runtime/ui/rect.h"
#include "runtime/ui/text.h"
#include "services/ads_loaders.h"

class AdsManager : public SceneSingleton<AdsManager> {
public:
    enum class eSTEP_LIST { NONE = 0, AGREE_WAIT = 1, START = 2, MAIN = 3, nMax = 4 };
    enum class eREWARD_RESULT { NONE = 0, SHOW = 1, SKIP = 2, FAIL = 3, nMax = 4 };
    enum class eINTERSTATIAL_RESULT { NONE = 0, CLOSE = 1, FAIL = 2, nMax = 3 };
    enum class eNATIVE_LIST { NONE = 0, PRIMARY = 1, SECONDARY = 2, nMax = 3 };
    // Consent countries in the order of the country list; the position encodes the
    // age of digital consent (the OVER markers open each age band).
    enum class eCOUNTRY_LIST {
        ETC = 0,
        USA,
        BRAZIL,
        BELGIUM,
        DENMARK,
        ESTONIA,
        FINLAND,
        IRELAND,
        LATVIA,
        POLAND,
        PORTUAL,
        SPAIN,
        SWEDEN,
        UK,
        ICELAND,
        NORWAY,
        AUSTRIA,
        BULGARIA,
        CYPRUS,
        ITALY,
        CZECH,
        GREECE,
        SLOVENIA,
        CROATIA,
        GERMANY,
        HUNGARY,
        LITHUANIA,
        FRANCE,
        LUXEMBOURG,
        NETHERLANDS,
        MALTA,
        ROMANIA,
        SLOVAKIA,
        LIECHTENSTEIN,
        SWITZERLAND,
        OVER13 = 16,
        OVER14 = 20,
        OVER15 = 23,
        OVER16 = 34,
        OVER18 = 35,
        nMax = 35
    };

    static constexpr const char* PREFSKEY_ADS_GDPR = "ADS_GDPR";

    AdsManager();
    ~AdsManager() override;

    // ---- settings of the scene that holds the manager ----
    std::vector<std::string> m_TestDeviceList;
    bool m_IsUseBanner = true;
    bool m_IsUseReward = true;
    bool m_IsUseInterstitial = true;
    std::string m_BannerID_iOS = "quillory-banner-ios";
    std::string m_BannerID_android = "quillory-banner";
    std::string m_RewardID_iOS = "quillory-reward-ios";
    std::string m_RewardID_android = "quillory-reward";
    std::string m_InterstitialID_iOS = "quillory-interstitial-ios";
    std::string m_InterstitialID_android = "quillory-interstitial";
    // A video-interstitial format that this build never loads.
    std::string m_InterstitialMovID_iOS;
    std::string m_InterstitialMovID_android;
    std::function<void()> m_InterstitialMovClosedEvent;
    std::function<void()> m_InterstitialMovFailEvent;
    AdsBanner::ePOS_LIST m_eBannerPos = AdsBanner::ePOS_LIST::Bottom;
    rt::Handle<rt::UiRect> m_BannerBackBg;
    // Optional on-screen debug log.
    rt::Handle<rt::UiText> m_Text;

    // ---- state ----
    // How long a show request may wait for its ad to load, in seconds.
    float m_TimeoutCount = 60.0f;
    std::function<void(eREWARD_RESULT)> m_RewardEventCallback;
    std::function<void(eINTERSTATIAL_RESULT)> m_InterstitialEventCallback;
    bool m_IsRewardShowEnd = false;
    bool m_IsInit = false;
    bool m_IsRequestBanner = false;
    bool m_IsGdprAgree = false;
    bool m_IsChild = false;
    eSTEP_LIST m_eStep = eSTEP_LIST::NONE;

    // ---- operations ----
    // Records a consent answer; starts the service when it was waiting for one.
    void SetSetting(bool isAgree, int eCountry, int age);
    // Shows the banner, or remembers the wish until the service has started.
    void BannerShow();
    void BannerHide();
    void RewardShow();
    void InterstitialShow();
    void SetVolume(float vol);
    AdsBanner* GetAdsBanner() { return m_AdsBanner.get(); }
    AdsReward* GetAdsReward() { return m_AdsReward.get(); }
    AdsInterstitial* GetAdsInterstitial() { return m_AdsInterstitial.get(); }
    void* GetAdsInterstitialMov() { return nullptr; }
    void DispDebugInfo(const std::string& msg);
    void ChangeNativeAd() {}
    void Test() {}

    // True while a show request of the format waits for its result.
    bool IsRewardRunning() const { return m_IsRewardRunning; }
    bool IsInterstitialRunning() const { return m_IsInterstitialRunning; }

    // The child rule of the consent answer.
    static bool IsChildOf(int eCountry, int age);
    // The stored form of an answer: 1, 3, 5 or 7.
    static int ConsentRecord(bool isAgree, bool isChild);
    static const char* RewardResultName(eREWARD_RESULT result);
    static const char* InterstitialResultName(eINTERSTATIAL_RESULT result);

    // The world's manager; created (persistent, every format in use, with a banner
    // background strip) when there is none.
    static AdsManager* Ensure(rt::World& world);

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void SetGDPRSetting();
    void StartService();
    void OnMobileAdsInitialized();
    void RewardEventCallback(AdsReward::eEVENT_LIST ev);
    void InterstitialEventCallback(AdsInterstitial::eEVENT_LIST ev);
    void DeliverReward(eREWARD_RESULT result);
    void DeliverInterstitial(eINTERSTATIAL_RESULT result);

    std::unique_ptr<AdsBanner> m_AdsBanner;
    std::unique_ptr<AdsReward> m_AdsReward;
    std::unique_ptr<AdsInterstitial> m_AdsInterstitial;
    bool m_IsRewardRunning = false;
    bool m_IsInterstitialRunning = false;
    bool m_IsServiceRequested = false;
};

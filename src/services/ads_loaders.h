// The three loaders of the ads manager, one per format the game shows: the banner
// strip, the interstitial and the rewarded video. Each keeps its format filled from
// the advertising service in the background, with timed retries, and reports to
// the manager from its per-frame step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ads_service.h"
#include "runtime/handle.h"
#include "runtime/ui/rect.h"

namespace rt {
class World;
}

// The extras of a load request: without consent a non-personalised request
// ("npa" = "1"); a child's request is tagged as under the age of consent.
rt::AdRequest BuildAdRequest(bool isGdpr, bool isChild);
// "True" / "False", as the debug log writes flags.
const char* FlagText(bool flag);

// What the manager tells every loader: its ad unit, the test devices, the consent
// flags of its requests and where its debug lines go.
class AdsLoaderSettings {
public:
    std::string m_iOSId;
    std::string m_AndroidId;
    std::vector<std::string> m_TestDeviceList;
    bool m_IsGdpr = true;
    bool m_IsChild = false;
    std::function<void(const std::string&)> m_DebugPrint;

protected:
    void Log(const std::string& msg) const {
        if (m_DebugPrint) m_DebugPrint(msg);
    }
};

// What the two full-screen loaders share: load, retry, time out, show.
class AdsFullScreenLoader : public AdsLoaderSettings {
public:
    enum class eSTEP_LIST { NONE = 0, LOADING = 1, LOADEND = 2, SHOW = 3, WAIT = 4, RELOAD = 5, FAIL = 6, nMax = 7 };
    static constexpr int kRetryMax = 5;
    static constexpr float kRetryInterval = 10.0f;

    AdsFullScreenLoader();
    virtual ~AdsFullScreenLoader();
    AdsFullScreenLoader(const AdsFullScreenLoader&) = delete;
    AdsFullScreenLoader& operator=(const AdsFullScreenLoader&) = delete;

    eSTEP_LIST m_eStep = eSTEP_LIST::NONE;
    int m_RetryNum = 0;
    float m_RetryTime = 0.0f;
    // A show was requested and waits for its ad.
    bool m_IsShowStart = false;
    // Seconds the waiting show has waited.
    float m_TimeoutCount = 0.0f;
    // The ad was closed; reported on the next step.
    bool m_IsClosed = false;
    // How long a show may wait for its load (the manager's m_TimeoutCount).
    float m_TimeoutLimit = 60.0f;

    // Starts a load unless one is running or an ad is ready.
    void RequestStart();
    // Requests a show: at once when an ad is ready, else as soon as one loads.
    void Show();
    void Step(float dt);
    // Drops the ad held, with its events.
    void DestroyAd();

    bool HasAd() const { return m_Ad != nullptr; }
    bool IsLoadInFlight() const { return m_IsLoadInFlight; }
    static const char* StepName(eSTEP_LIST step);

protected:
    virtual bool IsReward() const = 0;
    virtual void LoadFromService(rt::AdsService& service, const rt::AdRequest& request,
                                 rt::FullScreenAdLoaded done) = 0;
    // Shows the ad held (the rewarded ad with its earned-reward callback).
    virtual void ShowAd() = 0;
    virtual void OnOpened() = 0;
    // A load gave up, a waiting show timed out, or the show failed.
    virtual void OnGiveUp() = 0;
    virtual void OnFailStep() {}
    virtual void OnAfterStep() {}
    virtual void ReportClosed() = 0;

    void OnLoadAnswer(std::shared_ptr<rt::FullScreenAd> ad, const std::string& error);
    void OnAdFailedToShow(const std::string& error);

    std::shared_ptr<rt::FullScreenAd> m_Ad;
    bool m_IsLoadInFlight = false;
    // Callbacks handed to the service hold this weakly: they do nothing once the
    // loader is gone.
    std::shared_ptr<char> m_Alive = std::make_shared<char>(0);
};

class AdsInterstitial : public AdsFullScreenLoader {
public:
    enum class eEVENT_LIST { NONE = 0, START = 1, CLOSED = 2, FAIL = 3, nMax = 4 };
    std::function<void(eEVENT_LIST)> m_EventCallback;

protected:
    bool IsReward() const override { return false; }
    void LoadFromService(rt::AdsService& service, const rt::AdRequest& request, rt::FullScreenAdLoaded done) override;
    void ShowAd() override;
    void OnOpened() override;
    void OnGiveUp() override {}
    void OnFailStep() override;
    void ReportClosed() override;
    void Report(eEVENT_LIST ev) const {
        if (m_EventCallback) m_EventCallback(ev);
    }
};

class AdsReward : public AdsFullScreenLoader {
public:
    enum class eEVENT_LIST { NONE = 0, SHOW_END = 1, CLOSED = 2, FAIL = 3, nMax = 4 };
    std::function<void(eEVENT_LIST)> m_EventCallback;
    // A failure to report on the next step.
    bool m_IsFail = false;

protected:
    bool IsReward() const override { return true; }
    void LoadFromService(rt::AdsService& service, const rt::AdRequest& request, rt::FullScreenAdLoaded done) override;
    void ShowAd() override;
    void OnOpened() override;
    void OnGiveUp() override { m_IsFail = true; }
    void OnAfterStep() override;
    void ReportClosed() override;
    void Report(eEVENT_LIST ev) const {
        if (m_EventCallback) m_EventCallback(ev);
    }
};

class AdsBanner : public AdsLoaderSettings {
public:
    enum class eSTEP_LIST { NONE = 0, WAIT = 1, RELOAD = 2, FAIL = 3, nMax = 4 };
    enum class ePOS_LIST {
        Top = 0,
        Bottom = 1,
        TopLeft = 2,
        TopRight = 3,
        BottomLeft = 4,
        BottomRight = 5,
        Center = 6,
        nMax = 7
    };
    static constexpr int kRetryMax = 3;
    static constexpr float kRetryInterval = 10.0f;

    AdsBanner() = default;
    ~AdsBanner();
    AdsBanner(const AdsBanner&) = delete;
    AdsBanner& operator=(const AdsBanner&) = delete;

    eSTEP_LIST m_eStep = eSTEP_LIST::NONE;
    int m_RetryNum = 0;
    float m_RetryTime = 0.0f;
    ePOS_LIST m_AdPosition = ePOS_LIST::Bottom;
    bool m_IsVisible = false;
    // An ad is loaded.
    bool m_IsInit = false;
    // The banner is switched off; never set in this build.
    bool m_IsAdRelease = false;
    // The background strip behind the banner, and the world whose screen it fits.
    rt::Handle<rt::UiRect> m_BannerBackBg;
    rt::World* m_World = nullptr;

    void RequestStart();
    void Step(float dt);
    void Show();
    void HideBanner();
    void SetPos(int ePos);
    int GetPos() const;
    bool HasView() const { return m_View != nullptr; }
    static const char* StepName(eSTEP_LIST step);

private:
    void DestroyView();
    void OnLoaded(const std::string& response);
    void OnFailed(const std::string& message);
    void PlaceBackStrip();

    std::shared_ptr<rt::BannerView> m_View;
    std::shared_ptr<char> m_Alive = std::make_shared<char>(0);
};

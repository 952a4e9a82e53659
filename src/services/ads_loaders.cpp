/*
 * Drives the loading and showing of ads as state machines that advance in Step. For full-screen
 * ads, RequestStart asks the service for one, OnLoadAnswer keeps it or plans a retry, and Show
 * raises a flag that Step acts on once the state is LOADEND. Closing an ad also only raises a
 * flag, which Step reports before it requests the next ad. The derived classes supply the service
 * calls and the events. The banner has a shorter machine of its own, with retries but no time
 * limit on showing.
 */
#include "services/ads_loaders.h"

#include <algorithm>
#include <span>

#include "runtime/world.h"

rt::AdRequest BuildAdRequest(bool isGdpr, bool isChild) {
    rt::AdRequest request;
    // The two extras are independent: without consent and for a child both are set, with consent
    // and for an adult the request carries neither.
    if (!isGdpr) request.extras["npa"] = "1";
    if (isChild) request.extras["tag_for_under_age_of_consent"] = "true";
    return request;
}

const char* FlagText(bool flag) {
    return flag ? "True" : "False";
}

namespace {

// The name of a step; anything past the named ones reads as "nMax".
const char* NameOf(std::span<const char* const> names, int index) {
    const auto i = static_cast<std::size_t>(index);
    return index >= 0 && i < names.size() ? names[i] : "nMax";
}

// Lets go of an ad or a banner view: its events first, so that none arrives while it goes.
template <class T>
void Discard(std::shared_ptr<T>& ad) {
    // An empty pointer is accepted, so callers can discard without checking what they hold.
    if (!ad) return;
    ad->clear_events();
    ad->destroy();
    ad.reset();
}

}  // namespace

// ---- full-screen loaders ----

AdsFullScreenLoader::AdsFullScreenLoader() = default;

AdsFullScreenLoader::~AdsFullScreenLoader() {
    DestroyAd();
}

const char* AdsFullScreenLoader::StepName(eSTEP_LIST step) {
    // Indexed by the enum's value, so the order here must follow eSTEP_LIST.
    static constexpr const char* kNames[] = {"NONE", "LOADING", "LOADEND", "SHOW", "WAIT", "RELOAD", "FAIL"};
    return NameOf(kNames, static_cast<int>(step));
}

void AdsFullScreenLoader::DestroyAd() {
    Discard(m_Ad);
}

void AdsFullScreenLoader::RequestStart() {
    // WAIT is not listed here, so a show requested during the retry pause loads at once instead of
    // sitting out the rest of the 10 seconds.
    if (m_eStep == eSTEP_LIST::LOADING || m_eStep == eSTEP_LIST::LOADEND) return;
    // One load at a time: an answer still on its way serves this request too.
    if (m_IsLoadInFlight) {
        // This is reached after a timed-out show, for example: the state has left LOADING while
        // the service has yet to answer. Going back to LOADING lets Step time the new wait.
        m_eStep = eSTEP_LIST::LOADING;
        return;
    }
    rt::AdsService* service = rt::AdsService::current();
    // The state is left as it was. In RELOAD this means that Step asks again on its next call.
    if (!service) return;
    DestroyAd();
    const std::string flags = std::string(FlagText(m_IsGdpr)) + ":" + FlagText(m_IsChild);
    Log((IsReward() ? "RequestReward:" : "RequestInterstatial:") + flags);
    if (IsReward()) Log("Loading the rewarded ad.");
    const rt::AdRequest request = BuildAdRequest(m_IsGdpr, m_IsChild);
    // The state changes before the call, so that an answer given inside it is not
    // overwritten afterwards.
    m_eStep = eSTEP_LIST::LOADING;
    m_IsLoadInFlight = true;
    // The callback captures a plain this, so the weak token has to be tested before any member is
    // touched.
    std::weak_ptr<char> alive = m_Alive;
    LoadFromService(*service, request, [this, alive](std::shared_ptr<rt::FullScreenAd> ad, const std::string& error) {
        if (alive.expired()) {
            // With the loader gone nobody would own this ad, so it is destroyed on arrival.
            if (ad) ad->destroy();
            return;
        }
        OnLoadAnswer(std::move(ad), error);
    });
}

void AdsFullScreenLoader::OnLoadAnswer(std::shared_ptr<rt::FullScreenAd> ad, const std::string& error) {
    // Cleared for success and failure alike, because RequestStart starts no new load while it is
    // set.
    m_IsLoadInFlight = false;
    if (ad) {
        DestroyAd();
        m_Ad = std::move(ad);
        m_RetryNum = 0;
        m_eStep = eSTEP_LIST::LOADEND;
        std::weak_ptr<char> alive = m_Alive;
        m_Ad->on_opened = [this, alive] {
            if (!alive.expired()) OnOpened();
        };
        m_Ad->on_closed = [this, alive] {
            if (alive.expired()) return;
            Log(IsReward() ? "Rewarded ad full screen content closed." : "HandleAdClosed event received");
            // Only noted here. Step reports the close and requests the next ad, so the ad is not
            // replaced during its own event.
            m_IsClosed = true;
        };
        // Both formats listen for a failed show, so that a show that cannot open
        // still ends in a result.
        m_Ad->on_failed_to_show = [this, alive](const std::string& err) {
            if (alive.expired()) return;
            OnAdFailedToShow(err);
        };
        Log((IsReward() ? "Rewarded ad loaded with response : " : "Interstitial ad loaded with response : ") +
            m_Ad->response_info());
        return;
    }
    Log((IsReward() ? "Rewarded ad failed to load an ad with error : "
                    : "interstitial ad failed to load an ad with error : ") +
        error);
    if (m_IsShowStart) {
        // A player is waiting: answer now rather than after retries.
        m_IsShowStart = false;
        // The two formats report FAIL by different routes. The interstitial ignores OnGiveUp and
        // reports from OnFailStep when Step next meets this state; the rewarded ad sets m_IsFail
        // in OnGiveUp and reports it from OnAfterStep.
        m_eStep = eSTEP_LIST::FAIL;
        OnGiveUp();
        return;
    }
    // The old value is compared: failures one to five see 0 to 4 and wait, the sixth sees 5 and
    // gives up. Only a successful load resets the counter, so after giving up, a further failed
    // load gives up at once.
    const int before = m_RetryNum++;
    if (before < kRetryMax) {
        m_RetryTime = kRetryInterval;
        m_eStep = eSTEP_LIST::WAIT;
    } else {
        m_eStep = eSTEP_LIST::FAIL;
        OnGiveUp();
    }
}

void AdsFullScreenLoader::OnAdFailedToShow(const std::string& error) {
    Log((IsReward() ? "Rewarded ad failed to open full screen content with error : "
                    : "Interstitial ad failed to open full screen content with error : ") +
        error);
    // The ad is not kept for another try; the next Show finds neither LOADING nor LOADEND and
    // requests a new one.
    DestroyAd();
    m_eStep = eSTEP_LIST::FAIL;
    OnGiveUp();
}

void AdsFullScreenLoader::Show() {
    // Raised before RequestStart, so that a failure answered inside the load call already finds a
    // show waiting and ends it without retries.
    m_IsShowStart = true;
    // The counter also runs during background loads. Zeroing it makes the limit cover this show's
    // own wait: with a limit of 60 and a load already 50 seconds old, the show may still wait 60
    // seconds, not 10.
    m_TimeoutCount = 0.0f;
    if (!IsReward()) Log("Interstitial show start");
    if (m_eStep != eSTEP_LIST::LOADING && m_eStep != eSTEP_LIST::LOADEND) RequestStart();
}

void AdsFullScreenLoader::Step(float dt) {
    switch (m_eStep) {
        case eSTEP_LIST::LOADING:
            m_TimeoutCount += dt;
            // A load that no show is waiting for has no time limit here. The load itself is not
            // cancelled on timeout, so m_IsLoadInFlight stays set until the service answers.
            if (m_IsShowStart && m_TimeoutCount > m_TimeoutLimit) {
                DestroyAd();
                Log(IsReward() ? "TimeOut" : "TimeOut:inst");
                // The request is answered now; an ad that loads later stays for the
                // next request instead of popping up unasked.
                m_IsShowStart = false;
                m_TimeoutCount = 0.0f;
                m_eStep = eSTEP_LIST::FAIL;
                OnGiveUp();
            }
            break;
        case eSTEP_LIST::LOADEND:
            if (m_IsShowStart) {
                m_IsShowStart = false;
                m_TimeoutCount = 0.0f;
                Log(IsReward() ? "AdLoaded:show" : "AdIntLoaded:show");
                if (!m_Ad) {
                    m_eStep = eSTEP_LIST::FAIL;
                    OnGiveUp();
                    break;
                }
                // Set before the call, so that a show failing inside ShowAd leaves its FAIL state
                // standing.
                m_eStep = eSTEP_LIST::SHOW;
                ShowAd();
            }
            break;
        case eSTEP_LIST::WAIT:
            m_RetryTime -= dt;
            // RELOAD is carried out by the next Step, not by this one.
            if (m_RetryTime < 0.0f) m_eStep = eSTEP_LIST::RELOAD;
            break;
        case eSTEP_LIST::RELOAD:
            RequestStart();
            break;
        case eSTEP_LIST::FAIL:
            OnFailStep();
            break;
        default:
            break;
    }
    if (m_IsClosed) {
        m_IsClosed = false;
        // Reported before the reload. If the callback asks for another show, that call begins the
        // load, and the request below then finds it running and returns.
        ReportClosed();
        RequestStart();
    }
    // Runs last, so a rewarded ad's failure raised earlier in this step is reported in the same
    // step.
    OnAfterStep();
}

// ---- interstitial ----

void AdsInterstitial::LoadFromService(rt::AdsService& service, const rt::AdRequest& request,
                                      rt::FullScreenAdLoaded done) {
    service.load_interstitial(m_AndroidId, request, std::move(done));
}

void AdsInterstitial::ShowAd() {
    m_Ad->show();
}

void AdsInterstitial::OnOpened() {
    Log("HandleAdOpened event received");
    Report(eEVENT_LIST::START);
}

void AdsInterstitial::OnFailStep() {
    // Leaving FAIL makes the report happen once instead of on each step. The state changes first,
    // so a Show made from the callback keeps the state it sets.
    m_eStep = eSTEP_LIST::NONE;
    Report(eEVENT_LIST::FAIL);
}

void AdsInterstitial::ReportClosed() {
    Report(eEVENT_LIST::CLOSED);
}

// ---- rewarded ----

void AdsReward::LoadFromService(rt::AdsService& service, const rt::AdRequest& request, rt::FullScreenAdLoaded done) {
    service.load_rewarded(m_AndroidId, request, std::move(done));
}

void AdsReward::ShowAd() {
    std::weak_ptr<char> alive = m_Alive;
    m_Ad->show([this, alive](const std::string& type, double amount) {
        if (alive.expired()) return;
        Log("Rewarded ad rewarded the user. Type: " + type + ", amount: " + std::to_string(amount) + ".");
        // Sent straight from the service's callback, while CLOSED waits for Step. A reward that
        // arrives just after the close event, but before the next Step, is therefore still
        // reported ahead of CLOSED.
        Report(eEVENT_LIST::SHOW_END);
    });
}

void AdsReward::OnOpened() {
    Log("Rewarded ad full screen content opened.");
}

void AdsReward::OnAfterStep() {
    if (m_IsFail) {
        // Cleared before the report, so a new failure raised from within the callback is kept for
        // a later step.
        m_IsFail = false;
        Report(eEVENT_LIST::FAIL);
    }
}

void AdsReward::ReportClosed() {
    Report(eEVENT_LIST::CLOSED);
}

// ---- banner ----

AdsBanner::~AdsBanner() {
    DestroyView();
}

const char* AdsBanner::StepName(eSTEP_LIST step) {
    static constexpr const char* kNames[] = {"NONE", "WAIT", "RELOAD", "FAIL"};
    return NameOf(kNames, static_cast<int>(step));
}

void AdsBanner::DestroyView() {
    Discard(m_View);
}

void AdsBanner::RequestStart() {
    Log(std::string("RequestBanner:") + FlagText(m_IsGdpr) + ":" + FlagText(m_IsChild));
    rt::AdsService* service = rt::AdsService::current();
    if (!service) return;
    // The old view goes together with its events, so a late answer from it cannot change the state
    // of the new one.
    DestroyView();
    m_View = service->create_banner(m_AndroidId, static_cast<rt::AdBannerPosition>(m_AdPosition));
    if (!m_View) return;
    std::weak_ptr<char> alive = m_Alive;
    m_View->on_loaded = [this, alive](const std::string& response) {
        if (!alive.expired()) OnLoaded(response);
    };
    m_View->on_failed_to_load = [this, alive](const std::string& message) {
        if (!alive.expired()) OnFailed(message);
    };
    m_View->on_opened = [] {};
    m_View->on_closed = [] {};
    // Hidden before the load, so that an answer given at once is not undone.
    m_View->hide();
    m_View->load(BuildAdRequest(m_IsGdpr, m_IsChild));
    Log("start");
}

void AdsBanner::OnLoaded(const std::string& response) {
    Log("Banner view loaded an ad with response : " + response);
    m_IsInit = true;
    // An ad loaded in the background stays hidden until Show is called.
    if (!m_IsVisible && m_View) m_View->hide();
    m_RetryNum = 0;
}

void AdsBanner::OnFailed(const std::string& message) {
    Log("HandleFailedToReceiveAd event received with message: " + message);
    DestroyView();
    m_IsInit = false;
    ++m_RetryNum;
    // The counter is raised before the test, so failures one to three each wait 10 seconds and the
    // fourth ends in FAIL. The banner then stays there until Show starts a new load.
    if (m_RetryNum <= kRetryMax) {
        m_RetryTime = kRetryInterval;
        m_eStep = eSTEP_LIST::WAIT;
    } else {
        m_eStep = eSTEP_LIST::FAIL;
    }
}

void AdsBanner::Step(float dt) {
    switch (m_eStep) {
        case eSTEP_LIST::RELOAD:
            RequestStart();
            m_RetryTime = kRetryInterval;
            m_eStep = eSTEP_LIST::NONE;
            break;
        case eSTEP_LIST::WAIT:
            m_RetryTime -= dt;
            // An ad that has loaded in the meantime needs no reload, so the wait then ends in
            // NONE.
            if (m_RetryTime < 0.0f) m_eStep = m_IsInit ? eSTEP_LIST::NONE : eSTEP_LIST::RELOAD;
            break;
        default:
            break;
    }
}

void AdsBanner::Show() {
    m_IsVisible = true;
    Log(std::string("show:") + StepName(m_eStep));
    // A failed load leaves no view; the fresh load below brings one.
    if (m_View) m_View->show();
    if (auto* strip = m_BannerBackBg.get()) strip->object()->set_active(true);
    // In WAIT the running timer brings the reload, so only FAIL needs a request from here.
    if (m_eStep == eSTEP_LIST::FAIL) {
        RequestStart();
        m_eStep = eSTEP_LIST::NONE;
    }
}

void AdsBanner::HideBanner() {
    m_IsVisible = false;
    Log("hide");
    if (m_View) m_View->hide();
    if (auto* strip = m_BannerBackBg.get()) strip->object()->set_active(false);
}

void AdsBanner::SetPos(int ePos) {
    // A value outside the enum, such as -1 or 7, is ignored and the former position stays in
    // force; the view and the strip are still placed again.
    if (ePos >= 0 && ePos <= static_cast<int>(ePOS_LIST::Center)) m_AdPosition = static_cast<ePOS_LIST>(ePos);
    if (m_View) m_View->set_position(static_cast<rt::AdBannerPosition>(m_AdPosition));
    PlaceBackStrip();
}

int AdsBanner::GetPos() const {
    const int p = static_cast<int>(m_AdPosition);
    return p >= 1 && p <= 6 ? p : 0;
}

void AdsBanner::PlaceBackStrip() {
    auto* strip = m_BannerBackBg.get();
    // A centred banner leaves the strip at its last place and height.
    if (!strip || m_AdPosition == ePOS_LIST::Center) return;
    rt::Object* obj = strip->object();
    const rt::IntSize screen = m_World ? m_World->screen_size() : rt::IntSize{828, 1792};
    // The strip's height is a share of the screen height in pixels; the canvas lays
    // it out in its reference pixels.
    rt::Object* parent = obj->parent();
    rt::Canvas* canvas = parent ? parent->get<rt::Canvas>() : nullptr;
    const float scale = canvas ? canvas->scale(screen) : 1.0f;
    const float height_px = static_cast<float>(screen.h) * 160.0f / 1080.0f;
    // On a screen 1792 pixels high the share is about 265 pixels; at a canvas scale of 2 that
    // becomes about 133 reference units. A scale of zero or less would make the division
    // meaningless, so the pixel height is used as it is.
    const float height = scale > 0.0f ? height_px / scale : height_px;
    strip->size.y = height;
    const bool top =
        m_AdPosition == ePOS_LIST::Top || m_AdPosition == ePOS_LIST::TopLeft || m_AdPosition == ePOS_LIST::TopRight;
    // Against the top or the bottom edge of the visible area, keeping x.
    float half_h = static_cast<float>(screen.h) * 0.5f;
    if (canvas) half_h = rt::ui_canvas_rect(*canvas, screen).h * 0.5f;
    const float pivot_y = strip->pivot.y;
    // y is measured from the centre of the canvas, and the pivot decides how much of the strip
    // lies on either side of it. With half_h 896, height 100 and pivot 0.5, the result is 846 at
    // the top and -846 at the bottom, so the strip's outer side meets the edge.
    const float y = top ? half_h - height * (1.0f - pivot_y) : -half_h + height * pivot_y;
    rt::Vec3 p = obj->local_position();
    p.y = y;
    obj->set_local_position(p);
    if (canvas) canvas->sorting_order = top ? 900 : 32000;
}

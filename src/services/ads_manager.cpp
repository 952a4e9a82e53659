/*
 * Ties consent, service start-up and the three loaders together, and turns loader events into a
 * single result for a show request. on_start looks for a stored consent record and otherwise waits
 * for SetSetting; StartService then initialises the service, and on_step holds in START until
 * OnMobileAdsInitialized sets m_IsInit. The first loads begin on the way into MAIN, and from then
 * on each step drives the loaders in use. A full-screen request sets a running flag, which the
 * Deliver methods clear before they call back.
 */
#include "services/ads_manager.h"

#include "base/debug_log.h"
#include "runtime/ui/image.h"
#include "runtime/world.h"

AdsManager::AdsManager()
    : m_AdsBanner(std::make_unique<AdsBanner>()),
      m_AdsReward(std::make_unique<AdsReward>()),
      m_AdsInterstitial(std::make_unique<AdsInterstitial>()) {
    m_TimeoutCount = 60.0f;
}

AdsManager::~AdsManager() = default;

// Under 13 is a child everywhere and 18 or over nowhere; between them the limit depends on the
// country's number, so renumbering the countries changes the answers. Country 22, for example,
// counts as a child's at 13 and 14, but not at 15, where the number must be above 22.
bool AdsManager::IsChildOf(int eCountry, int age) {
    if (age < 13) return true;
    if (age == 13) return eCountry > 15;
    if (age == 14) return eCountry >= 20;
    if (age == 15) return eCountry > 22;
    if (age == 16 || age == 17) return eCountry > 33;
    return false;
}

int AdsManager::ConsentRecord(bool isAgree, bool isChild) {
    // Bit 0 is set in each record, so a refusal by an adult is stored as 1 and stays distinct from
    // 0, which on_start reads as not yet answered. Consent given for a child is stored as 7.
    return 1 | (isAgree ? 2 : 0) | (isChild ? 4 : 0);
}

const char* AdsManager::RewardResultName(eREWARD_RESULT result) {
    switch (result) {
        case eREWARD_RESULT::NONE:
            return "NONE";
        case eREWARD_RESULT::SHOW:
            return "SHOW";
        case eREWARD_RESULT::SKIP:
            return "SKIP";
        case eREWARD_RESULT::FAIL:
            return "FAIL";
        default:
            return "nMax";
    }
}

const char* AdsManager::InterstitialResultName(eINTERSTATIAL_RESULT result) {
    switch (result) {
        case eINTERSTATIAL_RESULT::NONE:
            return "NONE";
        case eINTERSTATIAL_RESULT::CLOSE:
            return "CLOSE";
        case eINTERSTATIAL_RESULT::FAIL:
            return "FAIL";
        default:
            return "nMax";
    }
}

AdsManager* AdsManager::Ensure(rt::World& world) {
    if (auto* m = InstanceHandle(world).live()) return m;
    rt::Object* root = world.create("AdsManager");
    root->set_persistent(true);
    auto* manager = root->add<AdsManager>();
    // A manager that finds itself a duplicate is not handed out, so callers must be ready for
    // null.
    if (manager->IsDuplicate()) return nullptr;
    // The strip behind the banner, on a canvas of its own.
    rt::Object* canvas_obj = root->create_child("BannerBackCanvas");
    canvas_obj->add<rt::Canvas>();
    rt::Object* strip = canvas_obj->create_child("BannerBackBg");
    auto* image = strip->add<rt::UiImage>();
    image->color = rt::Color::rgb(0xfbefe2);
    image->raycast_target = false;
    image->rect()->size = {828, 130};
    // Hidden until the banner is shown. The height given above is provisional: the loader's SetPos
    // works it out again from the screen and keeps the width.
    strip->set_active(false);
    manager->m_BannerBackBg = image->rect();
    return manager;
}

void AdsManager::DispDebugInfo(const std::string& msg) {
    DebugLog::Log("{0}", msg);
    if (auto* text = m_Text.get()) text->set_text(text->text() + msg + "\n");
}

void AdsManager::on_start() {
    // The callbacks below hold a handle instead of this, so one that arrives after the manager is
    // gone finds null and does nothing.
    const rt::Handle<AdsManager> self(this);
    auto debug = [self](const std::string& msg) {
        if (auto* m = self.get()) m->DispDebugInfo(msg);
    };
    m_AdsBanner->m_World = world();
    m_AdsBanner->m_BannerBackBg = m_BannerBackBg;
    m_AdsBanner->m_DebugPrint = debug;
    auto set_unit = [this](AdsLoaderSettings& loader, const std::string& android, const std::string& ios) {
        loader.m_AndroidId = android;
        loader.m_iOSId = ios;
        loader.m_TestDeviceList = m_TestDeviceList;
    };
    if (m_IsUseBanner) set_unit(*m_AdsBanner, m_BannerID_android, m_BannerID_iOS);
    if (m_IsUseReward) {
        set_unit(*m_AdsReward, m_RewardID_android, m_RewardID_iOS);
        m_AdsReward->m_EventCallback = [self](AdsReward::eEVENT_LIST ev) {
            if (auto* m = self.get()) m->RewardEventCallback(ev);
        };
        m_AdsReward->m_DebugPrint = debug;
    }
    if (m_IsUseInterstitial) {
        set_unit(*m_AdsInterstitial, m_InterstitialID_android, m_InterstitialID_iOS);
        m_AdsInterstitial->m_EventCallback = [self](AdsInterstitial::eEVENT_LIST ev) {
            if (auto* m = self.get()) m->InterstitialEventCallback(ev);
        };
        m_AdsInterstitial->m_DebugPrint = debug;
    }

    const int record = world()->prefs().get_int(PREFSKEY_ADS_GDPR, 0);
    if (record != 0) {
        m_IsGdprAgree = (record & 2) != 0;
        m_IsChild = (record & 4) != 0;
        // The flags reach the loaders before the service starts, so that the first requests
        // already carry the stored consent.
        SetGDPRSetting();
        StartService();
    } else {
        m_eStep = eSTEP_LIST::AGREE_WAIT;
    }
    m_AdsReward->DestroyAd();
}

void AdsManager::StartService() {
    // The state moves on even without a service; on_step then stays in START, because m_IsInit is
    // never set.
    m_eStep = eSTEP_LIST::START;
    // The service is initialised at most once, however often this method is called.
    if (m_IsServiceRequested) return;
    rt::AdsService* service = rt::AdsService::current();
    if (!service) return;
    m_IsServiceRequested = true;
    service->initialize([self = rt::Handle<AdsManager>(this)] {
        if (auto* m = self.get()) m->OnMobileAdsInitialized();
    });
}

void AdsManager::OnMobileAdsInitialized() {
    DispDebugInfo("===========================OnMobileAdsInitialized");
    m_IsInit = true;
    // Done before control returns to on_step, which starts the loads, so the configuration is in
    // place ahead of the first request.
    if (rt::AdsService* service = rt::AdsService::current()) {
        rt::AdRequestConfiguration config;
        config.child_directed = m_IsChild;
        config.test_device_ids = m_TestDeviceList;
        service->set_request_configuration(config);
    }
}

void AdsManager::SetSetting(bool isAgree, int eCountry, int age) {
    m_IsGdprAgree = isAgree;
    m_IsChild = IsChildOf(eCountry, age);
    SetGDPRSetting();
    rt::PreferenceStore& prefs = world()->prefs();
    // Only the two resulting flags are stored. Country and age are not, so a later start reuses
    // the child flag instead of working it out again.
    prefs.set_int(PREFSKEY_ADS_GDPR, ConsentRecord(m_IsGdprAgree, m_IsChild));
    prefs.save();
    DispDebugInfo(std::string("==========================================SetGDPRSetting") + FlagText(m_IsGdprAgree) +
                  ":" + FlagText(m_IsChild));
    // Only the first answer starts the service. A later change reaches the loaders through
    // SetGDPRSetting and applies from their next request, since an ad request is built from the
    // flags at that moment.
    if (m_eStep == eSTEP_LIST::AGREE_WAIT) StartService();
}

void AdsManager::SetGDPRSetting() {
    const std::initializer_list<AdsLoaderSettings*> loaders = {m_AdsBanner.get(), m_AdsReward.get(),
                                                               m_AdsInterstitial.get()};
    for (AdsLoaderSettings* loader : loaders) {
        loader->m_IsGdpr = m_IsGdprAgree;
        loader->m_IsChild = m_IsChild;
    }
    if (rt::AdsService* service = rt::AdsService::current()) {
        // Two partners get consent and age merged into one value, while the second gets both
        // flags. A child with consent gives "0", then true and true, then false.
        const bool personal = m_IsGdprAgree && !m_IsChild;
        service->set_partner1_user_consent(personal ? "1" : "0");
        service->set_partner2_consent(m_IsGdprAgree, m_IsChild);
        service->set_partner3_metadata("gdpr.consent", personal);
    }
}

void AdsManager::on_step(float dt) {
    if (m_eStep == eSTEP_LIST::START) {
        if (!m_IsInit) return;
        if (m_IsUseBanner) {
            // The position comes first, because RequestStart creates the view at the position
            // stored in the loader.
            m_AdsBanner->SetPos(static_cast<int>(m_eBannerPos));
            m_AdsBanner->RequestStart();
            if (m_IsRequestBanner) {
                // Catches up on a BannerShow made before MAIN. It follows RequestStart, so that
                // there can be a view to show.
                m_AdsBanner->Show();
                m_IsRequestBanner = false;
            }
        }
        if (m_IsUseReward) m_AdsReward->RequestStart();
        if (m_IsUseInterstitial) m_AdsInterstitial->RequestStart();
        m_eStep = eSTEP_LIST::MAIN;
    } else if (m_eStep == eSTEP_LIST::MAIN) {
        if (m_IsUseBanner) m_AdsBanner->Step(dt);
        if (m_IsUseReward) {
            // Copied on each step, so a change to m_TimeoutCount also affects a show that is
            // already waiting.
            m_AdsReward->m_TimeoutLimit = m_TimeoutCount;
            m_AdsReward->Step(dt);
        }
        if (m_IsUseInterstitial) {
            m_AdsInterstitial->m_TimeoutLimit = m_TimeoutCount;
            m_AdsInterstitial->Step(dt);
        }
    }
}

void AdsManager::BannerShow() {
    if (!m_IsUseBanner) return;
    if (m_eStep != eSTEP_LIST::MAIN) {
        m_IsRequestBanner = true;
        return;
    }
    m_AdsBanner->Show();
}

void AdsManager::BannerHide() {
    // Also withdraws a show that was put off until MAIN, which would otherwise bring the banner up
    // after it was hidden.
    m_IsRequestBanner = false;
    if (m_IsUseBanner) m_AdsBanner->HideBanner();
}

void AdsManager::RewardShow() {
    // A second request while one runs joins it.
    if (m_IsRewardRunning) return;
    m_IsRewardShowEnd = false;
    // Set before the checks below, because DeliverReward drops a result when no request is
    // running. In the failing case the callback therefore runs before this method returns.
    m_IsRewardRunning = true;
    // Without a started service, or with the format switched off, nothing can be shown.
    if (!m_IsInit || !m_IsUseReward || !rt::AdsService::current()) {
        DeliverReward(eREWARD_RESULT::FAIL);
        return;
    }
    // The service can be ready before on_step has reached MAIN. The request then waits in the
    // loader and is served once the loader is being stepped.
    m_AdsReward->m_TimeoutLimit = m_TimeoutCount;
    m_AdsReward->Show();
}

void AdsManager::InterstitialShow() {
    if (m_IsInterstitialRunning) return;
    // As with the rewarded ad, the flag must be up before a failure can be delivered.
    m_IsInterstitialRunning = true;
    if (!m_IsInit || !m_IsUseInterstitial || !rt::AdsService::current()) {
        DeliverInterstitial(eINTERSTATIAL_RESULT::FAIL);
        return;
    }
    m_AdsInterstitial->m_TimeoutLimit = m_TimeoutCount;
    m_AdsInterstitial->Show();
}

void AdsManager::SetVolume(float vol) {
    if (!m_IsInit) return;
    // The given volume is scaled down, so 1.0 reaches the service as 0.4. A call before
    // initialisation is dropped and not remembered for later.
    if (rt::AdsService* service = rt::AdsService::current()) service->set_app_volume(vol * 0.4f);
    DispDebugInfo("広告ボリューム変更");
}

void AdsManager::RewardEventCallback(AdsReward::eEVENT_LIST ev) {
    static const char* const names[] = {"NONE", "SHOW_END", "CLOSED", "FAIL"};
    const int i = static_cast<int>(ev);
    DispDebugInfo(std::string("RewardEventCallback:") + (i >= 0 && i < 4 ? names[i] : "nMax"));
    switch (ev) {
        case AdsReward::eEVENT_LIST::SHOW_END:
            // Earning the reward is only remembered here; the result goes out when the ad closes.
            m_IsRewardShowEnd = true;
            break;
        case AdsReward::eEVENT_LIST::CLOSED:
            // Closing without an earned reward counts as SKIP, so a caller should grant the reward
            // on SHOW alone.
            DeliverReward(m_IsRewardShowEnd ? eREWARD_RESULT::SHOW : eREWARD_RESULT::SKIP);
            break;
        case AdsReward::eEVENT_LIST::FAIL:
            DeliverReward(eREWARD_RESULT::FAIL);
            break;
        default:
            break;
    }
}

void AdsManager::InterstitialEventCallback(AdsInterstitial::eEVENT_LIST ev) {
    static const char* const names[] = {"NONE", "START", "CLOSED", "FAIL"};
    const int i = static_cast<int>(ev);
    DispDebugInfo(std::string("InterstitialEventCallback:") + (i >= 0 && i < 4 ? names[i] : "nMax"));
    switch (ev) {
        case AdsInterstitial::eEVENT_LIST::CLOSED:
            DeliverInterstitial(eINTERSTATIAL_RESULT::CLOSE);
            break;
        case AdsInterstitial::eEVENT_LIST::FAIL:
            DeliverInterstitial(eINTERSTATIAL_RESULT::FAIL);
            break;
        // START ends up here: it is logged above but does not end the request, which waits for
        // CLOSED or FAIL.
        default:
            break;
    }
}

void AdsManager::DeliverReward(eREWARD_RESULT result) {
    // Only a running request gets a result, and only one.
    if (!m_IsRewardRunning) return;
    // Both flags are reset before the callback, so it can start the next rewarded ad at once
    // without being taken for a second request.
    m_IsRewardRunning = false;
    m_IsRewardShowEnd = false;
    if (m_RewardEventCallback) {
        // Calling a copy keeps the function alive even if the callback assigns a new
        // m_RewardEventCallback.
        const auto callback = m_RewardEventCallback;
        callback(result);
    }
}

void AdsManager::DeliverInterstitial(eINTERSTATIAL_RESULT result) {
    if (!m_IsInterstitialRunning) return;
    // Cleared first for the same reason as in DeliverReward: the callback may request the next
    // interstitial.
    m_IsInterstitialRunning = false;
    if (m_InterstitialEventCallback) {
        const auto callback = m_InterstitialEventCallback;
        callback(result);
    }
}

void AdsManager::expose(rt::Exposed& out) const {
    static const char* const steps[] = {"NONE", "AGREE_WAIT", "START", "MAIN"};
    out.add("m_eStep", steps[static_cast<int>(m_eStep)]);
    out.add("m_IsInit", m_IsInit);
    out.add("m_IsGdprAgree", m_IsGdprAgree);
    out.add("m_IsChild", m_IsChild);
    // The loader states are read through StepName, which answers "nMax" for a value outside its
    // table.
    out.add("reward", AdsFullScreenLoader::StepName(m_AdsReward->m_eStep));
    out.add("interstitial", AdsFullScreenLoader::StepName(m_AdsInterstitial->m_eStep));
    out.add("banner", AdsBanner::StepName(m_AdsBanner->m_eStep));
    out.add("rewardRunning", m_IsRewardRunning);
    out.add("interstitialRunning", m_IsInterstitialRunning);
}

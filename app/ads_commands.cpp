#include "app/ads_commands.h"

#include <charconv>
#include <memory>

#include "app/driver.h"
#include "platform/standin/standin_ads.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "services/utils_reward.h"
#include "windows/msg_window_templates.h"
#include "windows/pup_msg_bg.h"

namespace app {

namespace {

using eREWARD_AREA = AnalyticsController::eREWARD_AREA;

// The world's stand-in, owned by the world.
struct StandinAdsSlot {
    std::unique_ptr<rt::StandinAds> ads;
};

// Indexed by the number of an eREWARD_AREA: AreaFromText reads the entries below nMax and the
// reward command prints one, so the names must follow the order of the enumerators and reach up to
// nMax.
const char* const kAreaNames[] = {"None",      "Gallery", "Shop",     "Daily",   "Login",
                                  "MainBoost", "Ufo",     "Roulatte", "PnlReset"};

// Tries the names first, letter case included, then a number that fills the whole text: Ufo and 6
// give the same area, while ufo, 6x and -1 are refused.
eREWARD_AREA AreaFromText(const std::string& text) {
    for (int i = 0; i < static_cast<int>(eREWARD_AREA::nMax); ++i) {
        if (text == kAreaNames[i]) return static_cast<eREWARD_AREA>(i);
    }
    int v = -1;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && p == text.data() + text.size() && v >= 0 && v < static_cast<int>(eREWARD_AREA::nMax)) {
        return static_cast<eREWARD_AREA>(v);
    }
    throw AutomationDriver::CommandError("unknown reward area '" + text + "'");
}

// from_chars has to use up the text: 12 passes, but 12a, an empty text and a number too large for
// an int throw. The message calls the value by the name in what.
int WholeNumber(const std::string& text, const char* what) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) {
        throw AutomationDriver::CommandError(std::string("bad ") + what + " '" + text + "'");
    }
    return v;
}

// What a rewarded request needs: the utilities, the ads manager, the backdrop and
// the dialog templates.
UtilsControl& EnsureRewardManagers(rt::World& world) {
    AdsManager::Ensure(world);
    PupMsgBG::Ensure(world);
    RegisterMsgWindowTemplates(world);
    UtilsControl* utils = UtilsControl::Instance(world);
    if (!utils) {
        rt::Object* root = world.create("UtilsControl");
        root->set_persistent(true);
        utils = root->add<UtilsControl>();
    }
    return *utils;
}

Json Status(rt::World& world) {
    Json j = Json::object();
    if (auto* ads = AdsManager::Instance(world)) {
        rt::Exposed e;
        ads->expose(e);
        for (const auto& [key, value] : e.fields()) {
            std::visit([&j, &key](const auto& x) { j[key] = x; }, value);
        }
    }
    if (auto* standin = dynamic_cast<rt::StandinAds*>(world.ads())) {
        j["card"] = standin->card_object() != nullptr;
        j["banner_visible"] = standin->banner_visible();
        j["live_ads"] = standin->live_ads();
    }
    return j;
}

}  // namespace

rt::StandinAds& InstallStandinAds(rt::World& world) {
    auto& slot = world.services().get<StandinAdsSlot>().ads;
    if (!slot || !slot->world_alive()) {
        slot.reset();
        slot = std::make_unique<rt::StandinAds>(world);
    }
    return *slot;
}

void ReleaseStandinAds(rt::World& world) {
    world.services().get<StandinAdsSlot>().ads.reset();
}

void AddAdsCommands(rt::World& world, AutomationDriver& driver) {
    InstallStandinAds(world);
    driver.add_command("ads", [&world](const std::vector<std::string>& args) -> Json {
        if (args.empty()) throw AutomationDriver::CommandError("ads wants FORMAT OUTCOME, consent or status");
        if (args[0] == "status") return Status(world);
        if (args[0] == "consent") {
            if (args.size() < 2 || (args[1] != "yes" && args[1] != "no")) {
                throw AutomationDriver::CommandError("ads consent wants yes or no");
            }
            // Both numbers are read before the manager is touched, so a bad one changes no
            // setting. With yes or no alone, country is 0 and age is 20.
            const int country = args.size() > 2 ? WholeNumber(args[2], "country") : 0;
            const int age = args.size() > 3 ? WholeNumber(args[3], "age") : 20;
            AdsManager* ads = AdsManager::Ensure(world);
            if (!ads) throw AutomationDriver::CommandError("no ads manager");
            ads->SetSetting(args[1] == "yes", country, age);
            return {{"record", world.prefs().get_int(AdsManager::PREFSKEY_ADS_GDPR, 0)}, {"child", ads->m_IsChild}};
        }
        const auto format = rt::ad_format_from_name(args[0]);
        if (!format) throw AutomationDriver::CommandError("unknown ad format '" + args[0] + "'");
        if (args.size() < 2) throw AutomationDriver::CommandError("ads wants an outcome");
        const auto outcome = rt::standin_outcome_from_name(args[1]);
        if (!outcome) throw AutomationDriver::CommandError("unknown outcome '" + args[1] + "'");
        InstallStandinAds(world).script(*format, *outcome);
        return {{"format", rt::ad_format_name(*format)}, {"outcome", rt::standin_outcome_name(*outcome)}};
    });
    driver.add_command("reward", [&world](const std::vector<std::string>& args) -> Json {
        if (args.empty()) throw AutomationDriver::CommandError("reward wants an area");
        // Read before the managers are made, so an unknown area fails without adding anything to
        // the world.
        const eREWARD_AREA area = AreaFromText(args[0]);
        UtilsControl& utils = EnsureRewardManagers(world);
        AnalyticsController::AdsReward(area);
        // The result goes to the shared results log.
        UtilsReward::SetOnEndRewardEventCallback(utils, [](AdsManager::eREWARD_RESULT) {});
        UtilsReward::ReqCallReward(utils);
        return {{"reward", "requested"}, {"area", kAreaNames[static_cast<int>(area)]}};
    });
}

}  // namespace app

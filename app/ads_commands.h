// The advertising stand-in of the application and its driver commands:
//   ads FORMAT OUTCOME        scripts the next load-and-show of a format
//                             (FORMAT banner | interstitial | reward;
//                              OUTCOME ok | fail | never | show_fail | skip)
//   ads consent yes|no [COUNTRY AGE]
//                             answers the consent question (country index, age)
//   ads status                the manager's and the stand-in's state
//   reward AREA               a rewarded-video request for an eREWARD_AREA (name or
//                             number); answers "requested" at once, the result
//                             arrives later in `results` as ("Reward", ...)
#pragma once

namespace rt {
class World;
class StandinAds;
}  // namespace rt

namespace app {

class AutomationDriver;

// The world's stand-in advertising service, created on first use and owned by
// the world.
rt::StandinAds& InstallStandinAds(rt::World& world);
// Removes that stand-in before its world goes.
void ReleaseStandinAds(rt::World& world);
void AddAdsCommands(rt::World& world, AutomationDriver& driver);

}  // namespace app

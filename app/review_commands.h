// The review stand-in of the application and its driver command:
//   review                                 what the service was asked: requests, launches, reviews
//                                          shown, scripted outcomes left
//   review ok|request_fail|launch_fail     what the next review flow does
#pragma once

namespace rt {
class World;
class StandinReview;
}  // namespace rt

namespace app {

class AutomationDriver;

// The process's stand-in review service for this world, created and installed on first use.
rt::StandinReview& InstallStandinReview(rt::World& world);
void AddReviewCommands(rt::World& world, AutomationDriver& driver);

}  // namespace app

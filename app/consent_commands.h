// The consent stand-in of the application and its driver command:
//   consent                         the service's state
//   consent status required         the player lives where consent is needed and has not
//                                   answered the service's form
//   consent status obtained [yes|no] ... and answered it before (yes: consent given)
//   consent status not_required     consent is not needed where the player lives
//   consent info ok|fail|never      what the next information update does
//   consent form player|agree|refuse|error
//                                   what the next form does (player: waits for a tap)
//   consent answer agree|refuse     answers the form on screen as its buttons would
// Every form answers with the service's state.
#pragma once

namespace rt {
class World;
class StandinConsent;
}  // namespace rt

namespace app {

class AutomationDriver;

// The world's stand-in consent service, created on first use and owned by the world; its form
// speaks the game's language.
rt::StandinConsent& InstallStandinConsent(rt::World& world);
// Removes that stand-in before its world goes.
void ReleaseStandinConsent(rt::World& world);
void AddConsentCommands(rt::World& world, AutomationDriver& driver);

}  // namespace app

// Automation commands that play what a player does beyond taps and swipes:
//   choose PATH INDEX   opens the drop-down list at PATH and picks entry INDEX (counted from 0),
//                       scrolling the list to it as a player would; answers the chosen option
//   type PATH TEXT      taps the text field at PATH, erases what it holds, types TEXT and presses
//                       Enter; answers the text the field ends with
//   pause               the application goes to the background
//   resume SECONDS      it comes back after that much device time (real time and the device's
//                       clock move on; no frames run in between)
#pragma once

namespace rt {
class World;
}

namespace app {

class AutomationDriver;

void AddInputCommands(rt::World& world, AutomationDriver& driver);

}  // namespace app

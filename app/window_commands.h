// Automation commands for the message windows:
//   window KIND   opens ShowMsgWindow_KIND over the current scene; answers the
//                 window's path and the paths of its shown buttons
//   results       the results delivered since the last `results`
//   text ID       the text of an identifier in the current language
#pragma once

namespace rt {
class World;
}

namespace app {

class AutomationDriver;

void AddWindowCommands(rt::World& world, AutomationDriver& driver);

}  // namespace app

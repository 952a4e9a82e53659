// Automation commands for the message windows:
//   window KIND   opens ShowMsgWindow_KIND over the current scene; answers the
//                 window's path and the paths of its shown buttons
//   windows       the open windows, top first: each one's kind, path, title and body text,
//                 its buttons (path, label) and its fields (drop-down lists, text fields);
//                 the consent service's own form is among them as "ConsentForm"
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

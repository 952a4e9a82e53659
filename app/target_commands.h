// The driver's `targets` command: every control a tap at its centre reaches now (on the screen,
// active, interactable and not covered by anything drawn over it), with the point to tap. A random
// player picks its taps from it, and a screen that answers an empty list offers no button at all.
#pragma once

namespace rt {
class World;
}  // namespace rt

namespace app {

class AutomationDriver;

void AddTargetCommands(rt::World& world, AutomationDriver& driver);

}  // namespace app

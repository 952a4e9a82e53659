// The home scene "scn_01_00_home", built in code: a camera, the room (normal, or the winter room
// with the advent stamps on the event home), the home cat on its rug, the five stage buttons, the
// daily and refill buttons, the coin view, the event switch button, the menu bar, and the home
// controller that runs it all. Home's windows (stage select) are registered with the scene.
#pragma once

namespace rt {
class World;
}

class scr_01_00_HomeControl;

// Builds the scene into the world now and returns its controller.
scr_01_00_HomeControl* BuildHomeScene(rt::World& world);
// The windows home fills in: registers the stage select template (idempotent).
void RegisterHomeWindows(rt::World& world);
// The home controller of the scene now loaded, or none.
scr_01_00_HomeControl* FindHomeControl(const rt::World& world);

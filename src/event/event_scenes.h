// The two event stage scenes: the refill stage ("scn_02_10_stage") and the winter stage
// ("scn_02_10_stage_21_xmas"): a camera, the scenery, the event board with its two paws, the white
// cat beside the board, the swipe recogniser, the event controller, its display and the result
// display.
#pragma once

#include "runtime/world.h"

class scr_02_10_ExBaseControl;

// Builds the refill scene (winter false) or the winter scene now and returns its controller.
scr_02_10_ExBaseControl* BuildEventScene(rt::World& world, bool winter);
// The controller of the event scene now loaded, or none.
scr_02_10_ExBaseControl* FindEventControl(const rt::World& world);

// The five daily scenes (Stage1Daily ... Stage5Daily) and the first-play tutorial scene
// (StageTuto): a camera, the scene's scenery, the daily and tutorial board, the swipe
// recogniser, the stage controller, its display and the result display. The tutorial scene adds
// its prompt line, tap mark, step arrows and see-through backdrop, and has no menu bar.
#pragma once

#include "runtime/world.h"

class scr_02_11_FieldTutoDailyControl;

// Builds daily scene 0 ... 4 (garden, beach, night, snow, sweets) now and returns its controller.
scr_02_11_FieldTutoDailyControl* BuildDailyScene(rt::World& world, int dailyIndex);
scr_02_11_FieldTutoDailyControl* BuildTutoScene(rt::World& world);
// The controller of the daily or tutorial scene now loaded, or none.
scr_02_11_FieldTutoDailyControl* FindTutoDailyControl(const rt::World& world);

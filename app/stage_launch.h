// Opening a normal stage straight from the command line, and the automation command that reports
// the stage's state.
#pragma once

#include "data/save_data_control.h"

namespace rt {
class World;
}

namespace app {

class AutomationDriver;

// Makes sure the persistent managers a stage needs exist (the game data hub started on the world's
// preference store, the utilities, the pointer event system, the swipe recogniser), makes
// (stage, substage, difficulty) the hub's last play and loads that stage's scene. Stage and
// substage count from 1, difficulty is 0 Easy, 1 Normal, 2 Hard; values outside are brought into
// range. A substage or difficulty that is still locked is opened (and saved) first.
//
// storeState tells the hub what the application got when it opened the store; it is used only
// when the store has not been handed to the save wrapper yet. Without withSkillTutorial a substage
// of stage 1 whose skill tutorial has not been done starts as if it had been (the flag is set for
// this run, not written).
//
// Each launch with load false makes everything ready and leaves the scene to be asked for (through
// the system root, as the screen before it would have asked).
void LaunchStage(rt::World& world, int stage, int substage, int difficulty,
                 SaveDataControl::eSTORE_STATE storeState = SaveDataControl::eSTORE_STATE::Ready,
                 bool withSkillTutorial = false, bool load = true);

// Makes sure the same managers exist and loads the refill stage's scene (winter false) or the
// winter stage's.
void LaunchEventStage(rt::World& world, bool winter,
                      SaveDataControl::eSTORE_STATE storeState = SaveDataControl::eSTORE_STATE::Ready,
                      bool load = true);

// Makes sure the same managers exist and loads daily scene `dailyIndex` (0 ... 4, the scenes
// Stage1Daily ... Stage5Daily) as home's daily prompt would, or with -1 the first-play tutorial's
// scene. The quest and the tutorial's progress are what the hub loaded from the store.
void LaunchTutoDailyStage(rt::World& world, int dailyIndex,
                          SaveDataControl::eSTORE_STATE storeState = SaveDataControl::eSTORE_STATE::Ready,
                          bool load = true);

// Asks the clip library ahead of time for the sounds stage `stage` (from 1) plays from its first
// frame on: the board's effects, then the stage music. In the background they are made while the
// window opens and the scene is built.
void PrepareStageSounds(int stage);

// Adds the command `state`: {"scene", "state", "cells" (16 levels in cell order, 0 for empty),
// "cat" (the cell carrying the cat, or -1), "score", "boot" (the system root's boot state),
// "fade" (a scene change runs)}. On the system scene "state" is the boot state, on the company
// logo scene the logo's state. On home "state" is home's step and "home" holds {"step", "home_state",
// "coins", "login" (the day's login check: None, Login, Already_Login), "bonus_cycle" (the login bonus
// cycle position 0 .. 3), "bonus_taken", "skills" (the stock of Back, Change, Clean, LvUp), "menu_enabled",
// "advent_home"}. On an event stage "cells" and "cat" are its board's and "event" holds {"winter", "state", "score"
// (the run score), "best", "eventTotal", "advItemNo", "pawQueue" (the cells waiting for a paw, in the order made),
// "pawCell", "pawOut", "resultGrade", "coinBonus"}.
void AddStageCommands(rt::World& world, AutomationDriver& driver);

}  // namespace app

// The five normal stage scenes, "scn_02_01_stage" ... "scn_02_05_stage": a camera, the stage's
// background, the board, the swipe recogniser, the stage controller, the stage display and the
// result display.
#pragma once

#include <string>

#include "runtime/world.h"

namespace rt {
class Camera;
}

class scr_02_00_FieldBaseControl;

// Scene name of stage index 0 ... 4; "" outside.
std::string StageSceneName(int stageIndex);
// Registers the five scenes with world.scenes().
void RegisterStageScenes(rt::World& world);
// Builds the scene of stage index 0 ... 4 into the world now and returns its controller.
scr_02_00_FieldBaseControl* BuildStageScene(rt::World& world, int stageIndex);
// Makes the menu windows (options, shop, gallery) hold a running stage: its visitor stops and the
// stage waits in OPTION until the window's handler calls EndOption.
void InstallStageMenuHook();
// The camera every stage-like scene uses (normal, daily, tutorial and event stages): fitted to the
// screen for the 828 x 1792 reference, handed to UtilsControl for its fit and zoom.
rt::Camera* BuildStageCamera(rt::World& world, rt::Color sky);
// A backdrop drawn for the reference screen, grown evenly to cover the camera's view.
void BuildStageScenery(rt::World& world, const std::string& art, const rt::Camera& camera);
// The controller of the stage scene now loaded, or none.
scr_02_00_FieldBaseControl* FindStageControl(const rt::World& world);

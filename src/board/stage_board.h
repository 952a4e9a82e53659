// The board of a normal stage, built in code: 16 cells with their neighbour links, the panel parent,
// the cat effect, the board's sound output, the shared phase animator, the panel templates
// "pnl_01" ... "pnl_14" and the board manager wired to all of it.
//
// Geometry. Cell index = column * 4 + row; row 0 lies against the Up wall, column 0 against the Left
// wall. In the board's own space columns run along +x and rows along -y, 1.1 units apart, centred
// on the board's origin. The board stands turned 45 degrees counter-clockwise, so the Right wall
// faces the upper-right diagonal of the screen, Up the upper-left, Left the lower-left and Down the
// lower-right: a swipe toward a diagonal moves the panels toward the wall it faces.
#pragma once

#include <functional>
#include <string>

#include "runtime/object.h"
#include "runtime/world.h"

class scr_02_00_PnlManager;

namespace stage_board {

constexpr float kCellPitch = 1.1f;
constexpr float kBoardRotation = 45.0f;

// "pnl_01" ... "pnl_14".
std::string PanelTemplateName(int level);
// Registers the panel templates in world.templates() (again: replaces them).
void RegisterPanelTemplates(rt::World& world);
// The centre of a cell in the board's own (unrotated) space.
rt::Vec3 CellLocalPosition(int index);

}  // namespace stage_board

// Builds the board under parent (a scene root when null) and returns its manager, which sits on
// the board's root object "Board". A board of another kind brings its manager: makeManager adds it
// to the root object given.
scr_02_00_PnlManager* BuildStageBoard(rt::World& world, rt::Object* parent,
                                      const std::function<scr_02_00_PnlManager*(rt::Object&)>& makeManager = {});

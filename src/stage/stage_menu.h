// The stage menu: what the stage's back (its menu button) opens while the stage takes moves.
//
// The menu offers the way home and a fresh start of the substage; each asks first. Declining a
// question comes back to the menu; closing the menu returns to play.
#pragma once

class scr_02_00_FieldBaseControl;

class StageMenu {
public:
    // What the player confirmed in the menu.
    enum class eMSG_TYPE : int { None = 0, GoHome = 1, ReStart = 2, End = 3, nMax = 4 };

    // Opens the menu over `control`'s stage.
    static void Open(scr_02_00_FieldBaseControl& control);
};

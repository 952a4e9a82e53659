// scr_02_00_FieldPushActObject: the tap area of one board cell. A tap (a press and its release
// without a drag, not taken by anything on screen above the board) inside the cell's square
// reaches the cell's PanelClickCallBack, which the board uses to pick panels for a skill (a cell under
// a tutorial's lock takes none). As a tap area the cell is reached from the keyboard too: the focus
// walks the cells with the buttons, and Enter on a cell is a tap on it.
#pragma once

#include "board/step_groups.h"
#include "runtime/component.h"
#include "runtime/math.h"
#include "runtime/ui/focus.h"

class scr_02_00_FieldPushActObject : public rt::Component, public rt::TapArea {
public:
    // Half the side of the square that takes taps, in the cell's own space.
    float m_HalfSize = 0.55f;
    // A press that moved further than this (screen pixels) is a swipe, not a tap.
    float m_TapSlop = 24.0f;

    // Whether a screen point (y up) lies on this cell.
    bool IsOnCell(rt::Vec2 screen) const;

    // A tap reaches the cell where its centre is on its square and nothing drawn over the board takes it.
    bool tap_spot(rt::Vec2& point, rt::Vec2 (&outline)[4]) const override;
    void tap() override;
    std::string tap_kind() const override { return "Cell"; }

    int step_group() const override { return kStepBoard; }
    void on_step(float dt) override;

private:
    bool m_IsPressed = false;
    rt::Vec2 m_PressPos{};
};

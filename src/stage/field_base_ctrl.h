// scr_02_00_FieldBaseCtrl: the common base of every stage controller (the normal stages, the event
// stages, the daily and tutorial stage). The operations below are called by the windows opened
// from the menu bar and by debug tools; the base versions do nothing.
#pragma once

#include "board/step_groups.h"
#include "runtime/component.h"

class scr_02_00_FieldBaseCtrl : public rt::Component {
public:
    // Virtual operations, in slot order.
    // An options, shop or gallery window opened from the menu bar.
    virtual void CallOption() {}
    // That window closed.
    virtual void EndOption() {}
    // The UFO visitor's speed: 0 holds it, 1 lets it fly.
    virtual void SetUfoSpeed(float /*speed*/) {}
    // Debug: adds points to the stage score.
    virtual void ScoreUp() {}

    int step_group() const override { return kStepController; }
};

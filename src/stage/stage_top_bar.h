// A plain bar across the top of a stage: which substage this is, the value of the panel that
// clears it, and the score. It reads the stage controller every frame.
#pragma once

#include "board/step_groups.h"
#include "runtime/handle.h"
#include "runtime/ui/text.h"

class scr_02_00_FieldBaseControl;

class StageTopBar : public rt::Component {
public:
    rt::Handle<scr_02_00_FieldBaseControl> m_Field;
    rt::Handle<rt::UiText> m_StageText;
    rt::Handle<rt::UiText> m_GoalText;
    rt::Handle<rt::UiText> m_ScoreText;

    // Builds the bar on a new canvas root and returns it.
    static StageTopBar* Build(rt::World& world, scr_02_00_FieldBaseControl* field);

    int step_group() const override { return kStepDisplay; }
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void Refresh();
    int m_ShownScore = -1;
    int m_ShownGoal = -1;
    int m_ShownStage = -1;
};

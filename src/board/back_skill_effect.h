// BackSkillEffect: what the Back skill shows over the board while it winds the board back: a
// rewind mark that swirls backwards, grows and fades, restarted each time its object is switched
// on, and switched off once it has played.
#pragma once

#include "board/step_groups.h"
#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/sprite.h"

class BackSkillEffect : public rt::Component {
public:
    float m_Duration = 0.933333f;
    rt::Handle<rt::SpriteRenderer> m_Mark;
    rt::Handle<rt::SpriteRenderer> m_Ring;

    // Builds the effect (switched off) under the board's root.
    static BackSkillEffect* Build(rt::Object* parent);
    // Shows the effect at a point of its play, 0 ... 1.
    void ShowAt(float t);

    int step_group() const override { return kStepPieces; }
    void on_enable() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    float m_Time = 0.0f;
};

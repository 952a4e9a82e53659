/*
 * Builds a ring with a mark just in front of it and drives both sprites from one play fraction.
 * Switching the object on sets the clock to zero, each step hands elapsed time over duration to
 * ShowAt, and the step that reaches the duration switches the object off. ShowAt works out the
 * whole pose from t alone, so it can show a point without the steps before it.
 */
#include "board/back_skill_effect.h"

#include <algorithm>
#include <cmath>

#include "data/motion_setting.h"
#include "runtime/object.h"

BackSkillEffect* BackSkillEffect::Build(rt::Object* parent) {
    rt::Object* root = parent->create_child("BackSkillEff");
    // In front of every panel; upright whatever the board's turn.
    root->set_local_position({0, 0, -0.6f});
    // Cancels the parent's turn as it is now: a parent at 90 gives -90 here.
    root->set_local_rotation(-parent->local_rotation());
    auto* eff = root->add<BackSkillEffect>();
    rt::Object* ring = root->create_child("Ring");
    eff->m_Ring = ring->add<rt::SpriteRenderer>("board/cat_effect", rt::Vec2{5.2f, 5.2f});
    rt::Object* mark = root->create_child("Mark");
    mark->set_local_position({0, 0, -0.01f});
    eff->m_Mark = mark->add<rt::SpriteRenderer>("ui/skill_back", rt::Vec2{2.6f, 2.6f});
    root->set_active(false);
    return eff;
}

void BackSkillEffect::ShowAt(float t) {
    // The alpha is full from t = 0.2 to 0.75; at 0.9 it is 0.1 * 4 = 0.4.
    t = std::clamp(t, 0.0f, 1.0f);
    // In quickly, hold, then out.
    const float alpha = std::min({1.0f, t * 5.0f, (1.0f - t) * 4.0f});
    // With reduced motion the marks hold their size and do not turn: only the fade.
    const float ease = MotionSetting::IsReduced() ? 0.5f : 1.0f - (1.0f - t) * (1.0f - t);
    // At t = 0.5 the ease is 0.75, so the mark has turned 270 degrees at scale 1.075.
    const float turn = MotionSetting::IsReduced() ? 0.0f : ease;
    if (rt::SpriteRenderer* mark = m_Mark.get()) {
        mark->color.a = alpha;
        const float s = 0.7f + 0.5f * ease;
        mark->object()->set_local_scale({s, s, 1});
        // A full turn backwards: the board winds back.
        mark->object()->set_local_rotation(360.0f * turn);
    }
    if (rt::SpriteRenderer* ring = m_Ring.get()) {
        ring->color.a = alpha * 0.8f;
        const float s = 0.5f + 0.9f * ease;
        ring->object()->set_local_scale({s, s, 1});
        ring->object()->set_local_rotation(540.0f * turn);
    }
}

void BackSkillEffect::on_enable() {
    m_Time = 0.0f;
    ShowAt(0.0f);
}

void BackSkillEffect::on_step(float dt) {
    m_Time += dt;
    // A zero duration counts as finished, which avoids the division.
    ShowAt(m_Duration > 0.0f ? m_Time / m_Duration : 1.0f);
    if (m_Time >= m_Duration) object()->set_active(false);
}

void BackSkillEffect::expose(rt::Exposed& out) const {
    out.add("time", m_Time);
}

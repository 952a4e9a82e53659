// One-off motions without a state machine.
//
// Tween: moves, scales, turns or fades one object from a start to an end value
// over a duration, eased by a curve evaluated at the elapsed fraction 0..1. The
// tween lives on the object it moves and removes itself when done (or when its
// object goes away).
//
//   rt::Tween::move(*panel, from, to, 0.2f, rt::AnimationCurve::ease_in_out(0, 0, 1, 1))
//       ->on_done = [] { ... };
//
// AnimationPlayer: plays one clip on its object, once or looping, without a
// controller.
#pragma once

#include <functional>
#include <memory>

#include "runtime/anim/clip.h"
#include "runtime/component.h"

namespace rt {

class Tween : public Component {
public:
    enum class Kind { Position, Scale, Rotation, Alpha };

    Tween(Kind kind, Vec3 from, Vec3 to, float duration, AnimationCurve ease);

    // Adds a tween to target. Like any new component it starts before the next
    // picture (at the end of the frame it was made in, when made during a step):
    // the start value is written then, and its first step moves on.
    static Tween* move(Object& target, Vec3 from, Vec3 to, float duration, AnimationCurve ease = linear01());
    static Tween* scale(Object& target, Vec3 from, Vec3 to, float duration, AnimationCurve ease = linear01());
    static Tween* rotate(Object& target, float from_deg, float to_deg, float duration,
                         AnimationCurve ease = linear01());
    // The colour alpha of the first component with an animated colour.
    static Tween* fade(Object& target, float from, float to, float duration, AnimationCurve ease = linear01());
    static AnimationCurve linear01() { return AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f); }

    // Called once, after the end value has been written.
    std::function<void()> on_done;

    float elapsed() const { return elapsed_; }
    float duration() const { return duration_; }
    bool done() const { return done_; }
    // Stops where it is, without on_done.
    void cancel();
    // Jumps to the end value and finishes (on_done runs).
    void finish();

    int step_group() const override { return 1000; }
    void on_start() override { write(0.0f); }
    void on_step(float dt) override;

private:
    void write(float fraction);
    Kind kind_;
    Vec3 from_;
    Vec3 to_;
    float duration_;
    AnimationCurve ease_;
    float elapsed_ = 0.0f;
    bool done_ = false;
};

class AnimationPlayer : public Component {
public:
    // Plays clip from the start (speed 1); nullptr stops.
    void play(std::shared_ptr<const AnimationClip> clip, float start_time = 0.0f);
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }
    float time() const { return time_; }
    const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
    float speed = 1.0f;
    // Called once when a clip that does not loop has reached its end.
    std::function<void()> on_finished;

    int step_group() const override { return 1000; }
    void on_step(float dt) override;

private:
    std::shared_ptr<const AnimationClip> clip_;
    float time_ = 0.0f;
    bool playing_ = false;
};

}  // namespace rt

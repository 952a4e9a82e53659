/*
 * Animates an object over time without a controller. A tween turns elapsed time into a fraction,
 * eases it and writes the blended value at each step, until finishing or cancelling sets a flag
 * that makes later calls return early. A player instead advances its own clock and samples a
 * shared clip onto its object at that time.
 */
#include "runtime/anim/tween.h"

#include <algorithm>
#include <cmath>

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

Tween::Tween(Kind kind, Vec3 from, Vec3 to, float duration, AnimationCurve ease)
    : kind_(kind), from_(from), to_(to), duration_(duration > 0.0f ? duration : 0.0f), ease_(std::move(ease)) {}

Tween* Tween::move(Object& target, Vec3 from, Vec3 to, float duration, AnimationCurve ease) {
    return target.add<Tween>(Kind::Position, from, to, duration, std::move(ease));
}

Tween* Tween::scale(Object& target, Vec3 from, Vec3 to, float duration, AnimationCurve ease) {
    return target.add<Tween>(Kind::Scale, from, to, duration, std::move(ease));
}

Tween* Tween::rotate(Object& target, float from_deg, float to_deg, float duration, AnimationCurve ease) {
    return target.add<Tween>(Kind::Rotation, Vec3{from_deg, 0, 0}, Vec3{to_deg, 0, 0}, duration, std::move(ease));
}

Tween* Tween::fade(Object& target, float from, float to, float duration, AnimationCurve ease) {
    return target.add<Tween>(Kind::Alpha, Vec3{from, 0, 0}, Vec3{to, 0, 0}, duration, std::move(ease));
}

void Tween::write(float fraction) {
    Object* o = object();
    if (!o) return;
    const float e = ease_.empty() ? fraction : ease_.evaluate(fraction);
    // The eased fraction is not clamped, so a curve may carry the value past its end: from 10 to
    // 20 at 1.2 gives 22. Rotation and alpha use only x.
    const Vec3 v = from_ + (to_ - from_) * e;
    switch (kind_) {
        case Kind::Position:
            o->set_local_position(v);
            break;
        case Kind::Scale:
            o->set_local_scale(v);
            break;
        case Kind::Rotation:
            o->set_local_rotation(v.x);
            break;
        case Kind::Alpha:
            anim_detail::write_value(*o, AnimProperty::Alpha, v.x);
            break;
    }
}

void Tween::cancel() {
    if (done_) return;
    done_ = true;
    if (world()) world()->destroy(this);
}

void Tween::finish() {
    if (done_) return;
    // Set first, so a finish() or cancel() called from on_done returns at once.
    done_ = true;
    write(1.0f);
    if (world()) world()->destroy(this);
    if (on_done) {
        // Moved to a local so the running function stays alive even if it assigns on_done.
        auto cb = std::move(on_done);
        on_done = nullptr;
        cb();
    }
}

void Tween::on_step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    // A zero duration finishes here on the first step, before the division below.
    if (duration_ <= 0.0f || elapsed_ >= duration_) {
        finish();
        return;
    }
    write(elapsed_ / duration_);
}

void AnimationPlayer::play(std::shared_ptr<const AnimationClip> clip, float start_time) {
    clip_ = std::move(clip);
    time_ = start_time;
    playing_ = clip_ != nullptr;
    // Samples at once, so the starting pose does not wait for a step.
    if (playing_ && object()) clip_->sample(*object(), clip_->local_time(time_));
}

void AnimationPlayer::on_step(float dt) {
    if (!playing_ || !clip_) return;
    time_ += dt * speed;
    const auto clip = clip_;  // on_finished may start another clip
    clip->sample(*object(), clip->local_time(time_));
    if (!clip->loop() && time_ >= clip->length()) {
        // Cleared before the callback, so a play() made there is not undone.
        playing_ = false;
        if (on_finished) on_finished();
    }
}

}  // namespace rt

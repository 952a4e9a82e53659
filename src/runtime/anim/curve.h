// Animation curves: keyframed float functions of time.
//
// Between two keys the value follows a cubic Hermite segment built from the
// keys' values and tangents (slopes in value per second). Outside the key range
// the curve holds the first or last value. A key whose out tangent (or the next
// key's in tangent) is infinite makes a step: the value holds until the next key.
// Curves double as easing functions: a curve over 0..1 evaluated at a fraction.
#pragma once

#include <initializer_list>
#include <limits>
#include <vector>

#include "runtime/math.h"

namespace rt {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float in_tangent = 0.0f;
    float out_tangent = 0.0f;
};

inline constexpr float kStepTangent = std::numeric_limits<float>::infinity();

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys sharing a time keep their given order.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // A polyline through the points.
    static AnimationCurve linear_points(const std::vector<Vec2>& points);
    // The same value at every time.
    static AnimationCurve constant(float value);
    // Holds each point's value until the next point's time.
    static AnimationCurve step(const std::vector<Vec2>& points);
    // From (t0, v0) to (t1, v1) with flat tangents at both ends (smoothstep).
    static AnimationCurve ease_in_out(float t0, float v0, float t1, float v1);
    // A smooth curve through the points: inner tangents are the slope between
    // the neighbours (flat at a local peak or dip), end tangents the slope of
    // the end segment.
    static AnimationCurve from_points(const std::vector<Vec2>& points);

    float evaluate(float time) const;
    float operator()(float time) const { return evaluate(time); }

    void add_key(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    float start_time() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float end_time() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace rt

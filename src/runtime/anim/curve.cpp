/*
 * Builds keyframed curves and reads values from them. Every factory passes its keys through the
 * constructor that sorts them by time, and those that need slopes fill in the tangents afterwards,
 * when neighbours in the vector are also neighbours in time. Evaluation finds its segment by
 * binary search, so code that touches the keys has to keep them sorted.
 */
#include "runtime/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace rt {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    return linear_points({{t0, v0}, {t1, v1}});
}

AnimationCurve AnimationCurve::linear_points(const std::vector<Vec2>& points) {
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (const Vec2& p : points)
        keys.push_back({p.x, p.y, 0.0f, 0.0f});
    AnimationCurve c(std::move(keys));
    auto& k = c.keys_;
    for (std::size_t i = 0; i + 1 < k.size(); ++i) {
        const float dt = k[i + 1].time - k[i].time;
        // Points sharing a time would divide by zero, so their slope is 0. Points (0, 0) and (2,
        // 4) give slope 2 at both ends, which reduces the cubic to a straight line.
        const float slope = dt > 0.0f ? (k[i + 1].value - k[i].value) / dt : 0.0f;
        k[i].out_tangent = slope;
        k[i + 1].in_tangent = slope;
    }
    return c;
}

AnimationCurve AnimationCurve::constant(float value) {
    return AnimationCurve({Keyframe{0.0f, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::step(const std::vector<Vec2>& points) {
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (const Vec2& p : points)
        keys.push_back({p.x, p.y, kStepTangent, kStepTangent});
    return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::ease_in_out(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::from_points(const std::vector<Vec2>& points) {
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (const Vec2& p : points)
        keys.push_back({p.x, p.y, 0.0f, 0.0f});
    AnimationCurve c(std::move(keys));
    auto& k = c.keys_;
    const std::size_t n = k.size();
    auto slope = [&k](std::size_t a, std::size_t b) {
        const float dt = k[b].time - k[a].time;
        return dt > 0.0f ? (k[b].value - k[a].value) / dt : 0.0f;
    };
    // The n >= 2 test keeps a lone point from reading a neighbour that does not exist; its
    // tangents stay 0.
    for (std::size_t i = 0; i < n && n >= 2; ++i) {
        float m = 0.0f;
        if (i == 0) {
            m = slope(0, 1);
        } else if (i == n - 1) {
            m = slope(n - 2, n - 1);
        } else {
            // Values 0, 3, 1 give 3 * -2 = -6, so a flat key; 0, 1, 4 at times 0, 1, 2 give (4 -
            // 0) / 2 = 2.
            const float before = k[i].value - k[i - 1].value;
            const float after = k[i + 1].value - k[i].value;
            // A peak or dip stays flat so the curve does not overshoot it.
            m = (before * after <= 0.0f) ? 0.0f : slope(i - 1, i + 1);
        }
        k[i].in_tangent = m;
        k[i].out_tangent = m;
    }
    return c;
}

void AnimationCurve::add_key(Keyframe key) {
    // A key sharing its time with existing ones goes in after them, as in the constructor's stable
    // sort. Neighbouring tangents are not recomputed.
    auto it =
        std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(it, key);
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails both range checks below, and the search would then return end(), which must not be
    // dereferenced.
    if (std::isnan(time)) time = keys_.front().time;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The segment [k0, k1] with k0.time <= time < k1.time.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    if (!std::isfinite(k0.out_tangent) || !std::isfinite(k1.in_tangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per second while s runs over 0..1, hence the factor dt. From 0 to 1 with flat
    // tangents, s = 0.25 gives 0.15625.
    return h00 * k0.value + h10 * dt * k0.out_tangent + h01 * k1.value + h11 * dt * k1.in_tangent;
}

}  // namespace rt

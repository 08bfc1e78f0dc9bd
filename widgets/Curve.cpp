/*
 * Builds key lists sorted by time and blends between the two keys around a given time; both the
 * constructor and AddKey keep the order that Evaluate's binary search relies on.
 */
#include "widgets/Curve.h"

#include <algorithm>

namespace widgets {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // From (0, 0) to (2, 6) the slope is 3, and Evaluate(1) gives 0.75 + 3 - 0.75 = 3.
    const float d = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, d}, {t1, v1, d, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe k) {
    // A key with a time already present goes after the others of that time.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& e) { return t < e.time; });
    keys_.insert(it, k);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (!(t > keys_.front().time)) return keys_.front().value;  // NaN holds the first key too
    if (t >= keys_.back().time) return keys_.back().value;
    // The time is strictly inside the range here, so there is a key on both sides.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& e) { return v < e.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float d = k1.time - k0.time;
    if (d <= 0) return k1.value;
    const float s = (t - k0.time) / d;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so they are scaled by the key distance d to fit s,
    // which runs from 0 to 1.
    return h00 * k0.value + h10 * d * k0.outTangent + h01 * k1.value + h11 * d * k1.inTangent;
}

}  // namespace widgets

/*
 * Keeps keys sorted by time and reads values between them by cubic Hermite interpolation. The
 * constructor and factories build through addKey, so the ordering that evaluate's binary search
 * relies on is kept in one place.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>

namespace rc {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) addKey(k);
}

// With t0 equal to t1 the second key replaces the first, leaving a constant v1.
AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    AnimationCurve curve;
    curve.addKey(t0, v0);
    curve.addKey(t1, v1);
    curve.makeLinear();
    return curve;
}

// The zero tangents from addKey reduce the segment to 3s² - 2s³: going from 0 to 1, a quarter of
// the way reads 0.15625.
AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    AnimationCurve curve;
    curve.addKey(t0, v0);
    curve.addKey(t1, v1);
    return curve;
}

AnimationCurve AnimationCurve::constant(float value) {
    AnimationCurve curve;
    curve.addKey(0.f, value);
    return curve;
}

int AnimationCurve::addKey(Keyframe key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) {
        *at = key;
        return static_cast<int>(at - keys_.begin());
    }
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::makeLinear() {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys_[i].inTangent = 0.f;
        keys_[i].outTangent = 0.f;
    }
    // A segment's slope goes to both of its ends, so an inner key can arrive and leave at
    // different slopes.
    for (std::size_t i = 0; i + 1 < keys_.size(); ++i) {
        const float dt = keys_[i + 1].time - keys_[i].time;
        const float slope = dt > 0.f ? (keys_[i + 1].value - keys_[i].value) / dt : 0.f;
        keys_[i].outTangent = slope;
        keys_[i + 1].inTangent = slope;
    }
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The end checks above leave time strictly inside the range, so a key exists on both sides.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *right;
    const Keyframe& a = *(right - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.f) return b.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time while s runs 0 to 1, hence the factor dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace rc

#pragma once
// AnimationCurve: a value keyed over time, as authors shape a fall-off or a response.
//
// Between two keys the value follows a cubic Hermite segment through the keys' values with their
// slopes (`outTangent` of the left key, `inTangent` of the right key, in value per unit of time).
// Before the first key and after the last the curve holds the end values. A curve with no keys
// reads 0.
#include <initializer_list>
#include <vector>

namespace rc {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;   // slope arriving at the key
    float outTangent = 0.f;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time (a later key at an equal time replaces).
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1), flat outside.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // Eases in and out between the two points (zero slope at both ends).
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float value);

    // Adds a key; returns its index in the sorted list.
    int addKey(Keyframe key);
    int addKey(float time, float value) { return addKey(Keyframe{time, value, 0.f, 0.f}); }
    // Sets the tangents of every key so each segment is a straight line between its keys
    // (the first key's in-slope and the last key's out-slope are zero).
    void makeLinear();

    float evaluate(float time) const;
    float operator()(float time) const { return evaluate(time); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace rc

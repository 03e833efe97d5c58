#pragma once
// The rotation rate the unit animators follow: the unit's first wheel, in rpm (signed; 0 without one).
#include "platform/core/Node.h"
#include "platform/physics/WheelCollider.h"
#include "train/trainUnit.h"

namespace rc {

inline float firstWheelRpm(const trainUnit* unit) {
    const WheelCollider* wc = unit && !unit->wheels.empty() ? unit->wheels.front().wc.get() : nullptr;
    return wc ? wc->rpm() : 0.f;
}

}  // namespace rc

#pragma once
// trainWheel: one wheel of a unit, the wheel collider its drive and brake act on.
#include "platform/core/Object.h"

namespace rc {

class WheelCollider;

struct trainWheel {
    Ref<WheelCollider> wc;
};

}  // namespace rc

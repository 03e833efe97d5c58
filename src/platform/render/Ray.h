#pragma once
// A half line in world space, as cameras cast it from a screen point.
#include "platform/math/Math.h"

namespace rc {

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};  // normalised
    Vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace rc

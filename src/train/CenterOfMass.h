#pragma once
// CenterOfMass: moves a body's centre of mass away from where the physics engine computed it from
// the colliders (a loaded wagon's weight sits low, an engine's over its frame).
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rc {

class CenterOfMass : public Component {
public:
    Vec3 centerOfMassOffset{0.f};  // metres, body axes
    bool showCOM = false;          // a marker sphere, in development builds only

    void onCreate() override;  // records the computed centre of mass
    void onStart() override;   // sets it to the recorded point plus the offset

    Vec3 computedCenter() const { return computed_; }

private:
    Vec3 computed_{0.f};
};

}  // namespace rc

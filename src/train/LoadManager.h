#pragma once
// LoadManager: the load of a freight wagon, 0 (empty) to 1 (full). The load is real mass: it is
// shared over the wagon's bodies and stiffens its wheel suspension, so a loaded train is heavier to
// pull and to stop. Bulk wagons change it through their CoalLoad; the scene file restores it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/WheelCollider.h"

namespace rc {

class trainUnit;
class RigidBody;

class LoadManager : public Component {
public:
    static constexpr float kStep = 0.01f;           // load moved per physics step in a loader, fraction
    static constexpr float kSpringPerEmptyKg = 133.3f;  // N/m of suspension per kg of empty wagon
    static constexpr float kDamperPerEmptyKg = 13.3f;   // N s/m of damping per kg of empty wagon
    static constexpr float kStillSpeed = 1.f;       // mph: loading only below it

    Ref<trainUnit> tu;
    std::vector<Ref<RigidBody>> rb;  // the bodies that carry the mass, equally shared
    float emptyWeight = 0.f;         // kg, the empty wagon (all of rb)
    float maxLoadWeight = 0.f;       // kg, a full load
    float load = 0.f;                // 0..1
    WheelFrictionCurve wfc;          // given to every wheel at start

    void onStart() override;
    // Applies `load` to the masses and the suspension (also after the scene file set `load`).
    void Initialise();
    // One loading / unloading increment; nothing while the unit moves or at the limit.
    void LoadFreight();
    void UnloadFreight();
    void setWheelFriction();

    // Mass of every body in rb together, kg.
    float totalMass() const { return emptyWeight + maxLoadWeight * load; }

private:
    JointSpring wcSpring;
    bool stillEnough() const;
};

}  // namespace rc

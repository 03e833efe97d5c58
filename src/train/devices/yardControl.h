#pragma once
// yardControl: a yard's trigger volume. A freight car whose destination marker names this yard
// counts as delivered while it is inside (the level's `yardLoads` goes up on entry, down on exit).
// A car has many colliders (body, bogie frames, coupler parts); it counts once, when its first
// collider enters, and leaves when its last one does.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class destAgent;

class yardControl : public Component {
public:
    int yardID = 0;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // Cars of this yard inside the volume now.
    int carsInside() const { return static_cast<int>(inside.size()); }

private:
    struct Occupant {
        Ref<destAgent> marker;
        int colliders = 0;  // of this car inside the volume
    };
    std::vector<Occupant> inside;
};

}  // namespace rc

#pragma once
// switchBox: a hand-thrown set of points. Each route has its own rail-guide collider; the bogies'
// rail grips follow whichever one is active, so throwing the switch is swapping the two. While a
// train stands in the switch (its occupancy box counts it in `load`) the switch refuses to move.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class switchSign;

class switchBox : public Component {
public:
    // Layer the rail-guide colliders of points are moved to (the grips still see them; the
    // conflict and selection tests of the editor do not).
    static constexpr int kRailguideLayer = 14;

    int pos = 0;                 // route set: 0 or 1 (the scene sets the starting route)
    Ref<Node> railgrabMC_0;      // rail-guide collider of route 0
    Ref<Node> railgrabMC_1;      // rail-guide collider of route 1
    int load = 0;                // objects inside the occupancy box
    Ref<Node> switchRail;        // the movable rail, turned 1 degree toward the set route
    Ref<switchSign> signScript;

    void onCreate() override;
    void onStart() override;

    // Throws the switch to the other route, unless something stands in it.
    void switchTrack();

private:
    void setRoute(int route);
};

}  // namespace rc

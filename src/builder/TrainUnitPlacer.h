#pragma once
// TrainUnitPlacer: lifts a unit out of the simulation and holds it at a target node. Requests are
// flags read in the next physics step: `_moveON` makes the unit's body kinematic, `_moveOFF` gives it
// back to physics, and `_doMove` (kept set to hold it) puts it one metre above `target`.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class trainUnit;

class TrainUnitPlacer : public Component {
public:
    Ref<trainUnit> TU;
    Ref<Node> target;
    bool _moveON = false;
    bool _moveOFF = false;
    bool _doMove = false;

    void onPhysicsStep() override;
};

}  // namespace rc

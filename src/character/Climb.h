#pragma once
// Climb: a climb spot on a unit. While the character's facing trigger ("PlayerFacingTrigger") is in
// its volume the spot is the character's, and a routine sets the climb panel's buttons each
// physics step: the door buttons while the spot's door is shut or open, the climb button of the
// spot's type once the door is open and still (or at once, without a door).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace rc {

class Collider;
class Node;
class RigidBody;
class trainDoorPart;

class Climb : public Component {
public:
    static constexpr int kUp = 0;        // from posDown to posUp
    static constexpr int kDown = 1;      // from posUp to posDown
    static constexpr int kDoorOnly = 2;  // a door, no climbing

    Ref<Node> posUp, posDown;
    Ref<trainDoorPart> door;  // may be empty
    int state = 0;            // 1 while the button routine runs
    int type = kUp;
    Ref<RigidBody> trainRB;   // the unit's body; filled at the first climb

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    // Opens the door if it is shut, shuts it if open.
    void OperateDoor();

private:
    Routine buttons();
};

}  // namespace rc

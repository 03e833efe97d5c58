#pragma once
// DoorController: an automatic door. It opens when the character's facing trigger or a passenger
// ("NPC") comes into its volume and closes when the last of them has left.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Collider;
class trainDoorPart;

class DoorController : public Component {
public:
    Ref<trainDoorPart> trainDoor;
    int personCount = 0;  // tagged colliders inside the volume

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace rc

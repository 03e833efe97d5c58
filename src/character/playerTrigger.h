#pragma once
// playerTrigger: a unit prompt. While the character ("Player") is in its volume the unit's tap
// target shows (never for an AI train's unit in a route level).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Collider;
class Node;

class playerTrigger : public Component {
public:
    Ref<Node> tapObj;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace rc

#pragma once
// coalUnloader: a pit between the rails. A hopper standing over it gives up 1 % of a full load
// every physics step, with its coal dust on while it empties.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class CoalLoad;

class coalUnloader : public Component {
public:
    Ref<CoalLoad> coalLoad;  // the wagon over the unloader, or none

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onPhysicsStep() override;
};

}  // namespace rc

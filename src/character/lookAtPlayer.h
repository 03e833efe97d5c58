#pragma once
// lookAtPlayer: turns its object every frame to face the gameplay camera (billboards in the world).
#include "platform/core/Component.h"

namespace rc {

class lookAtPlayer : public Component {
public:
    void onFrame() override;
};

}  // namespace rc

#pragma once
// lookAt_Y: aims a part at another, taking its own up direction as the up reference (a rod that
// swings in its own plane).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class lookAt_Y : public Component {
public:
    Ref<Node> lookAtPoint;

    void onFrame() override;
};

}  // namespace rc

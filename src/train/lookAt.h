#pragma once
// lookAt: keeps a part (a piston rod, a link) aimed at another.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class lookAt : public Component {
public:
    Ref<Node> lookAtPoint;

    void onFrame() override;
};

}  // namespace rc

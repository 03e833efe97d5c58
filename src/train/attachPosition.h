#pragma once
// attachPosition: keeps a part (a rod end) at the place of another (the crank pin it hangs on).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class attachPosition : public Component {
public:
    Ref<Node> attachPoint;

    void onFrame() override;
};

}  // namespace rc

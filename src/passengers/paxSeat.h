#pragma once
// paxSeat: one seat of a passenger car. The seat's own pose is the sitting pose; `rowWP` is the
// aisle point in front of it that passengers walk through.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class paxSeat : public Component {
public:
    Ref<Node> rowWP;
};

}  // namespace rc

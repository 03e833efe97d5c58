#pragma once
// randomizeCargo: a wagon that shows one of several cargo models, chosen at start.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class randomizeCargo : public Component {
public:
    std::vector<Ref<Node>> cargo;  // alternative cargo models, all inactive in the template

    // Activates one of `cargo`, uniformly at random.
    void onStart() override;
    int chosen = -1;  // index activated, -1 before start or without cargo
};

}  // namespace rc

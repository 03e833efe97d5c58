#pragma once
// yardControl: a yard's trigger volume. A freight car whose destination marker names this yard
// counts as delivered while it is inside (the level's `yardLoads` goes up on entry, down on exit).
#include "platform/core/Component.h"

namespace rc {

class yardControl : public Component {
public:
    int yardID = 0;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace rc

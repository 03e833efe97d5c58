#pragma once
// NightLight: marks its object (a lamp's light, its glow) as a night light. On its first frame it
// joins the effects manager's register and hides itself until the manager switches it on.
#include "platform/core/Component.h"

namespace rc {

class NightLight : public Component {
public:
    void onStart() override;
};

}  // namespace rc

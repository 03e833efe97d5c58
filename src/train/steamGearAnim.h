#pragma once
// steamGearAnim: sets the valve gear's "Speed" parameter to -1 at start; the gear's clip is drawn
// for the other sense of running.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class StateAnimator;

class steamGearAnim : public Component {
public:
    Ref<StateAnimator> anim;

    void onStart() override;
};

}  // namespace rc

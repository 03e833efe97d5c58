#pragma once
// slAnimator: a mechanism on a state animator (a steam engine's rods and valve gear) that runs with
// the unit's first wheel: its "direction" parameter follows the wheel's sense of turning and its
// speed the wheel's rate.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class StateAnimator;
class trainUnit;

class slAnimator : public Component {
public:
    static constexpr float kSpeedPerRpm = 0.013f;

    Ref<StateAnimator> anim;
    std::string animState;  // the state played from the start
    Ref<trainUnit> TU;

    void onStart() override;
    void onPhysicsStep() override;
};

}  // namespace rc

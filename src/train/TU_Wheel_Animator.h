#pragma once
// TU_Wheel_Animator: a looping legacy clip (rods, cranks) whose playback speed follows the unit's
// first wheel: `speed` clip-speed units per rpm.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Animation;
class trainUnit;

class TU_Wheel_Animator : public Component {
public:
    Ref<Animation> anim;
    Ref<trainUnit> TU;
    std::string animName;
    float speed = 0.f;  // playback speed per rpm of the first wheel

    void onStart() override;
    void onPhysicsStep() override;
};

}  // namespace rc

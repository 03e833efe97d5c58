#pragma once
// slAnimation: a looping legacy clip whose playback speed follows the unit's first wheel at a fixed
// factor of kSpeedPerRpm.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Animation;
class trainUnit;

class slAnimation : public Component {
public:
    Ref<Animation> anim;
    Ref<trainUnit> TU;
    std::string animName;
    static constexpr float kSpeedPerRpm = 0.013f;

    void onStart() override;
    void onPhysicsStep() override;
};

}  // namespace rc

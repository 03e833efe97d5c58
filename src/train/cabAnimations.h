#pragma once
// cabAnimations: the cab's throttle, brake and reverser levers, following the driving sliders while
// the player drives this engine. Each lever turns about the local axis its axis field names
// (0 x, 1 y, 2 z); any other value leaves it still.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class trainUnit;

class cabAnimations : public Component {
public:
    static constexpr float kThrottleDegrees = 10.f;  // per throttle step (slider 0..10)
    static constexpr float kBrakeDegrees = 100.f;    // per unit of brake (slider 0..1)
    static constexpr float kReverserDegrees = 25.f;  // per reverser position (slider -1..1)

    Ref<trainUnit> TU;
    Ref<Node> leverThrottle, leverBrake, leverRev;
    int axisLT = 0, axisLB = 0, axisLR = 0;
    float coefLT = 1.f, coefLB = 1.f, coefLR = 1.f;

    void onFrame() override;
};

}  // namespace rc

#pragma once
// switchSign: the points' position sign. It eases its node from the orientation it has toward the
// orientation of the marker for the route that is set.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;

class switchSign : public Component {
public:
    Ref<Node> go0, go1;   // orientations of the sign for route 0 and route 1
    float lTime = 0.f;    // seconds since the last change
    float speed = 0.001f; // easing rate (per second of lTime); the working value is set at start
    bool move = true;

    void onStart() override;
    void onFrame() override;

    // Turns the sign toward route `pos` (0 or non-zero for route 1).
    void setSign(int pos);
    Quat goal() const { return to; }

private:
    Quat to = math::identity();  // goal orientation
};

}  // namespace rc

#pragma once
// snowArea: the snowfall around the viewer. The snow object (a particle volume) stays only when the
// player chose snowy weather, and then follows the main camera, `x` metres above it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;

class snowArea : public Component {
public:
    int x = 0;  // metres above the camera

    void onCreate() override;
    void onFrame() override;

private:
    Ref<Node> target;
    Vec3 tmp{0.f};
};

}  // namespace rc

#pragma once
// snowArea: the snowfall around the viewer. It follows the main camera, `x` metres above it, and
// its node's particle volume falls only while the player's weather is snow: a change of weather
// starts the snow at once (the volume filled as if it had been falling a while) or stops it and
// clears the flakes.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;
class ParticleSystem;

class snowArea : public Component {
public:
    int x = 0;  // metres above the camera

    void onCreate() override;
    void onFrame() override;

    bool snowing() const { return snowing_; }

private:
    void follow();
    void apply(bool snow);

    Ref<Node> target;
    Vec3 tmp{0.f};
    bool snowing_ = false;
};

}  // namespace rc

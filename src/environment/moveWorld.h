#pragma once
// moveWorld: keeps a given object (the player, a driven train) near the origin: every physics step,
// once it is more than kReach metres out, the world is shifted back under it (WorldRelocation).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;

class moveWorld : public Component {
public:
    static constexpr float kReach = 200.f;  // metres from the origin before the world moves

    Ref<Node> playerTransform;  // the object that stays near the origin
    Vec3 shifted{0.f};          // metres the world has been moved by so far (sum of the offsets)

    void RelocateUpdate();
    void onPhysicsStep() override { RelocateUpdate(); }

private:
    Vec3 resetValue{0.f};
};

}  // namespace rc

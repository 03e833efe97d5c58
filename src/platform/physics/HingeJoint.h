#pragma once
// HingeJoint: holds the body of its node to `connectedBody` (or to the world when that is empty)
// at `anchor`, leaving one rotation free: about `axis`. Used for a bogie turning under its body.
// The joint is made when both bodies are in the world; changing the fields later re-makes it.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class RigidBody;
namespace physics_detail { class World; struct JointProxy; }

class HingeJoint : public Component {
public:
    ~HingeJoint() override;

    Ref<RigidBody> connectedBody;  // empty = the world
    Vec3 anchor{0.f};              // pivot in this node's frame, metres
    Vec3 axis{1.f, 0.f, 0.f};      // free rotation axis in this node's frame
    // The pivot on the connected body is taken where `anchor` lies when the joint is made.

    // Angle of this body about the axis relative to the connected body since the joint was made
    // (degrees, -180..180).
    float angle() const;
    bool isConnected() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class physics_detail::World;
    std::shared_ptr<physics_detail::World> world_;
    physics_detail::JointProxy* proxy_ = nullptr;
};

}  // namespace rc

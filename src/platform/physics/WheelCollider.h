#pragma once
// WheelCollider: a wheel on a suspension, cast as a ray down the body's up axis, with a tyre
// friction model along (forward) and across (sideways) the wheel.
//
// The wheel belongs to the rigid body of its node or nearest ancestor. Every physics step the world
// casts its ray from the suspension top (the node's position plus `center`) down the body's up axis
// over suspensionDistance + radius, against the colliders of `layerMask` (the rail heads by
// default). The suspension pushes with
//     spring * (suspensionDistance * (1 - targetPosition) - extension) - damper * extension rate
// (never pulling), plus a stiff bump stop beyond full compression. The tyre forces come from the
// slip of the wheel against the ground, solved implicitly for the end of the step together with the
// wheel's spin and the body's effective mass at the contact, so a stiff curve stays stable at 50 Hz;
// forward and sideways forces together never exceed what the curves allow (friction ellipse).
// Slip protection: the motor torque fades out while the wheel spins between one and two times the
// forward curve's extremum slip, so an over-powered wheel does not run away.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rc {

class Collider;
class RigidBody;
namespace physics_detail { class World; struct WheelState; }

// Tyre force coefficient (force / load) against slip, rising from 0 to the extremum and easing to
// the asymptote beyond. A value type: read it, change it, write it back.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.f;  // multiplies the whole curve (0 = no grip)

    // Coefficient at |slip|, stiffness included.
    float evaluate(float slip) const;
    // Largest coefficient of the curve, stiffness included.
    float peak() const;
    friend bool operator==(const WheelFrictionCurve&, const WheelFrictionCurve&) = default;
};

struct JointSpring {
    float spring = 35000.f;       // N/m
    float damper = 4500.f;        // N s/m
    float targetPosition = 0.5f;  // 0 = rest at full extension, 1 = rest at full compression
};

struct WheelHit {
    Vec3 point{0.f};   // contact point on the ground (world)
    Vec3 normal{0.f};  // ground normal
    Vec3 forwardDir{0.f};   // rolling direction on the ground
    Vec3 sidewaysDir{0.f};  // across the wheel on the ground
    float force = 0.f;         // suspension force, N
    float forwardSlip = 0.f;   // (wheel surface speed - ground speed) / ground speed, signed
    float sidewaysSlip = 0.f;  // sideways speed / ground speed, signed
    Collider* collider = nullptr;  // the ground collider
};

class WheelCollider : public Component {
public:
    ~WheelCollider() override;

    // ---- settings
    Vec3 center{0.f};  // suspension top in the node's frame, metres
    float radius = 0.5f;              // metres
    float mass = 20.f;                // kg (the spin inertia is mass * radius^2 / 2)
    float suspensionDistance = 0.3f;  // travel, metres
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.f, 0.8f, 0.5f, 1.f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.f, 0.5f, 0.75f, 1.f};
    float motorTorque = 0.f;  // N m, positive drives along the node's forward axis
    float brakeTorque = 0.f;  // N m, >= 0
    // Layers the wheel rolls on. 0 = the rail heads ("railCM").
    std::uint32_t layerMask = 0;

    // ---- state (as of the last step)
    // Signed rotation rate, revolutions per minute; negative while rolling backward.
    float rpm() const;
    bool isGrounded() const;
    // Fills `hit` and returns true when the wheel touched the ground in the last step.
    bool getGroundHit(WheelHit& hit) const;
    // Wheel centre and rotation (spin about the axle included) for the wheel's visual.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    RigidBody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class physics_detail::World;
    std::shared_ptr<physics_detail::World> world_;
    physics_detail::WheelState* state_ = nullptr;
};

}  // namespace rc

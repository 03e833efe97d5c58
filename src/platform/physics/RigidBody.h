#pragma once
// RigidBody: makes its node a body of the physics world. The colliders on its node and on child
// nodes (down to the next RigidBody) form its shape; its pose is the node's pose, written back
// after every step. Moving the node by hand teleports the body (a kinematic body is carried to the
// new pose in the next step, pushing what is in the way).
//
// Sleeping: a body that stays nearly still (below 0.05 m/s and 0.05 rad/s) for 2 s falls asleep and
// costs next to nothing until something wakes it: a force, a velocity change, a contact with a
// moving body, a wheel that drives (more than 1 N m), wheel brakes released for longer than 0.1 s
// (a shorter release pulse leaves it asleep), or `wakeUp`.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rc {

namespace physics_detail { class World; struct BodyProxy; }

enum class ForceMode {
    Force,           // N, continuous: applied over the step (mass dependent)
    Impulse,         // N s, at once (mass dependent)
    VelocityChange,  // m/s, at once (ignores mass)
    Acceleration,    // m/s^2, continuous over the step (ignores mass)
};

class RigidBody : public Component {
public:
    ~RigidBody() override;

    // ---- settings (read by the world before every step)
    float mass = 1.f;           // kg, > 0
    float drag = 0.f;           // linear damping, 1/s
    float angularDrag = 0.05f;  // angular damping, 1/s
    bool useGravity = true;
    // Highest rate the body may turn at (rad/s); 0 = no limit. A torque that would spin it faster
    // turns it at this rate instead, in the same step.
    float maxAngularVelocity = 0.f;
    // Kinematic bodies are moved only by their node and movePosition/moveRotation; forces do nothing.
    bool isKinematic = false;
    void setKinematic(bool kinematic) { isKinematic = kinematic; }

    // ---- state
    Vec3 velocity() const;         // m/s, world
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // rad/s, world
    void setAngularVelocity(Vec3 w);
    // Velocity of the body at a world point (m/s).
    Vec3 pointVelocity(Vec3 worldPoint) const;
    Vec3 position() const;  // the node's world position
    Quat rotation() const;  // the node's world rotation

    // Centre of mass in the node's frame (metres). Computed from the colliders (uniform density)
    // until set; setting it keeps the inertia.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    // Principal moments of inertia (kg m^2) about the centre of mass, in the node's axes.
    Vec3 inertiaTensor() const;

    // ---- forces. Continuous modes act over the next step; instant modes change the velocity now.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);   // in the body's axes
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);              // N m (or per mode)
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

    // ---- moves (for kinematic bodies: reached at the end of the next step, with the velocity
    // that takes it there; for dynamic bodies: a teleport)
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    // ---- sleeping
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class physics_detail::World;
    physics_detail::BodyProxy* ensureProxy() const;
    std::shared_ptr<physics_detail::World> world_;
    physics_detail::BodyProxy* proxy_ = nullptr;
    bool comSet_ = false;
    Vec3 com_{0.f};
};

}  // namespace rc

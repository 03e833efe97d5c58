#pragma once
// CharacterController: an upright capsule moved by `move`, which slides along what it meets, climbs
// steps up to stepOffset and walks slopes up to slopeLimit. Other bodies meet it as a solid capsule
// (it is not pushed by them); trigger volumes see it enter and leave.
#include <cstdint>

#include "platform/physics/Collider.h"

namespace rc {

enum CollisionFlags : unsigned {
    CollisionNone = 0,
    CollisionSides = 1u << 0,
    CollisionAbove = 1u << 1,
    CollisionBelow = 1u << 2,
};

class CharacterController : public Collider {
public:
    CharacterController();

    Vec3 center{0.f, 1.f, 0.f};  // capsule centre in the node's frame, metres
    float radius = 0.3f;
    float height = 2.f;          // end to end, metres
    float stepOffset = 0.3f;     // highest step climbed, metres
    float slopeLimit = 45.f;     // steepest walkable slope, degrees
    float skinWidth = 0.02f;     // gap kept to what it touches, metres

    // Moves the node by `motion` (world, metres), stopping at and sliding along colliders of the
    // layers its own layer collides with (triggers excepted). Returns where it touched.
    unsigned move(Vec3 motion);
    // Moves horizontally at `speed` (m/s) over the frame time, with gravity.
    bool simpleMove(Vec3 speed);

    bool isGrounded() const { return (collisionFlags_ & CollisionBelow) != 0; }
    unsigned collisionFlags() const { return collisionFlags_; }
    Vec3 velocity() const { return velocity_; }  // of the last move, m/s

private:
    unsigned collisionFlags_ = CollisionNone;
    Vec3 velocity_{0.f};
    float fallSpeed_ = 0.f;
};

}  // namespace rc

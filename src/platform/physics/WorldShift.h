#pragma once
// WorldShift: moves whole parts of the scene by one offset at once, with everything the physics
// world holds for them, so that the simulation carries on as if nothing had happened. It is how
// the world is brought back to the origin around a player who has gone far (float positions lose
// their centimetres a few kilometres out).
//
// For every node given (and everything under it): the node moves by `offset` in world space;
// rigid bodies keep their velocities, spin, sleep and forces, exactly (in double precision) at the
// shifted pose; their triggers and mesh attachments, wheel contacts and coupler rods go along;
// static colliders and character controllers are re-placed; the world's ray cells start over.
// Nothing is treated as a teleport: no body is woken, no contact ends or begins because of the
// move itself (pairs where one side moved and the other did not part as they would by motion).
//
// Call it between physics steps (from a component's onPhysicsStep or onFrame), never from a
// contact or trigger event.
#include <vector>

#include "platform/math/Math.h"

namespace rc {

class Node;

class WorldShift {
public:
    // Moves the nodes by `offset` (metres, world). A node listed twice, or under another listed
    // node, moves once; destroyed nodes are left out.
    static void apply(const std::vector<Node*>& nodes, Vec3 offset);
};

}  // namespace rc

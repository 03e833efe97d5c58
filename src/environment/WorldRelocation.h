#pragma once
// WorldRelocation: brings the world back to the origin around the player, in one step.
//
// What moves: the player; every object tagged "move" (active or not); the objects a relocation
// component lists; and, whatever their tags, every top-level object that holds physics (rigid
// bodies, colliders, triggers), a camera, particles, lights, sounds or terrain. Those must always
// go together: a train whose rails stayed behind would fall, a camera left behind would sweep
// across the distance while it catches up, smoke would hang where the world used to be. Objects
// with none of these (plain meshes nobody tagged) stay, as the scene asked.
//
// Heights are never shifted: the offset is (player x, 0, player z).
#include <vector>

#include "platform/math/Math.h"

namespace rc {

class Node;

class WorldRelocation {
public:
    // The horizontal offset that puts `playerPosition` back over the origin.
    static Vec3 offsetFor(Vec3 playerPosition) { return Vec3(playerPosition.x, 0.f, playerPosition.z); }

    // Everything that goes with a relocation of `player` plus `listed`.
    static std::vector<Node*> movable(Node* player, const std::vector<Node*>& listed);

    // Subtracts `r` from the position of the player, of everything movable and of the live
    // particles among them, physics included, between two physics steps.
    static void relocate(Vec3 r, Node* player, const std::vector<Node*>& listed = {});
};

}  // namespace rc

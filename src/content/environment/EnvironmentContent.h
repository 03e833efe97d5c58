#pragma once
// The environment as levels carry it, and the scenery that follows the hour.
#include "platform/math/Math.h"

namespace rc {
class Node;
class Runtime;
}

namespace rc::content {

// Adds to the scene being built: the night-light manager, the first second's silence, a snow
// area (it falls only while the weather is snow), the far relocation around the player (6 km) and, for a
// scene without one, a sky at noon with its clock stopped.
void addEnvironment();

// A street lamp (pole, glowing head, a sodium light shining down) whose light is a night light.
Node* buildStreetLamp(Node* parent, Vec3 position);
// A small house whose walls darken at night and whose windows light up one by one after dusk.
Node* buildLitHouse(Node* parent, Vec3 position, float yaw);
// A free-standing tree kept bright by treeColor.
Node* buildBrightTree(Node* parent, Vec3 position, float scale);

// The "longline" scene: a straight line of 10 km heading +z, street lamps, houses and trees
// along it, a road diesel with a coach at its start and the player in the cab. The world moves
// back to the origin around the engine whenever it is 200 m out.
void buildLongLine(Runtime& runtime);

inline constexpr float kLongLineLength = 10000.f;  // metres of track from the start
inline constexpr float kLongLineStartZ = -100.f;  // where the track begins
inline constexpr float kLongLineFrontZ = 60.f;    // the engine's front end at the start

}  // namespace rc::content

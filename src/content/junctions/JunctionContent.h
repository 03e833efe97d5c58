#pragma once
// Junction content: a left and a right turnout (each with its switch box, sign, lever, occupancy
// box, one rail-guide collider per route and its own meshes) and a turntable.
#include <string>

#include "platform/math/Math.h"

namespace rc {
class Node;
}

namespace rc::content {

inline constexpr const char* kTurnoutLeftPrefab = "TrackJunctionL";
inline constexpr const char* kTurnoutRightPrefab = "TrackJunctionR";
inline constexpr const char* kTurnTablePrefab = "TurnTable";

// Turnout geometry: the straight route runs kTurnoutLength along +z from the toe; the diverging
// route is an arc of kTurnoutRadius turning kTurnoutAngle toward its side.
inline constexpr float kTurnoutLength = 52.f;    // metres
inline constexpr float kTurnoutRadius = 200.f;   // metres
inline constexpr float kTurnoutAngle = 15.f;     // degrees
inline constexpr float kTurntableLength = 26.f;  // deck length, metres

// Where the diverging route of a turnout ends, in the junction's frame, and its heading there
// (yaw, degrees). `side` is +1 for a right-hand turnout and -1 for a left-hand one.
Vec3 divergingEnd(int side);
float divergingYaw(int side);

// Registers the two turnouts and the turntable as prefabs (idempotent).
void registerJunctionContent();

}  // namespace rc::content

#pragma once
// Passenger content: the figure templates and the station platforms they wait on.
#include <vector>

#include "platform/math/Math.h"

namespace rc {
class Node;
class Prefab;
}

namespace rc::content {

namespace pax {
inline constexpr int kLayer = 20;              // passengers: they meet only each other
inline constexpr float kPlatformHeight = 1.1f; // walking surface above the rail top, metres
inline constexpr float kPlatformEdge = 1.75f;  // from the track centre to the platform edge, metres
inline constexpr float kPlatformWidth = 4.f;   // metres
inline constexpr int kFigureKinds = 4;
}  // namespace pax

// Registers the figure templates ("npc_Passenger0".."3"; again, harmlessly, when called twice).
void registerPassengerFigures();
std::vector<const Prefab*> passengerFigures();

// A platform of `length` metres beside a straight track along +z at `trackCentre` (rail-top
// height), starting at trackCentre.z, on the track's right (+x, side +1) or left (side -1), with
// a shelter, an exit path off its back edge and a trigger volume over the track.
Node* buildPaxPlatform(const char* name, Vec3 trackCentre, float length, int id, int side);

}  // namespace rc::content

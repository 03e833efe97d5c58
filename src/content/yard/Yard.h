#pragma once
// The test yard ("yard"): two parallel tracks, each a long straight that climbs a 1 % grade in its
// middle, built from static rail and rail-guide meshes; a diesel with three coaches on the first
// (consist 0, on the level, facing away from the grade toward -z), a steam engine, tender and two
// hoppers on the second (consist 1, standing on the grade facing +z), two box cars parked on the
// first track 60 m ahead of the diesel (consist 2, facing -z like it); sun, terrain, the walking
// character on the ground beside the diesel, a chase camera and the gameplay screen.
#include <vector>

#include "platform/math/Math.h"

namespace rc {
class Node;
class Runtime;
}

namespace rc::content {

namespace yard {
inline constexpr float kTrackStartZ = -400.f;  // metres
inline constexpr float kGradeStartZ = 0.f;
inline constexpr float kGradeEndZ = 300.f;
inline constexpr float kGradeRise = 3.f;       // metres over the grade
inline constexpr float kTrackEndZ = 700.f;
inline constexpr float kSecondTrackX = 8.f;
inline constexpr float kConsist0Z = -100.f;    // front of the diesel, which faces -z
inline constexpr float kConsist1Z = 150.f;     // front of the steam engine (on the grade)
inline constexpr float kBoxCarsGap = 60.f;     // metres from the diesel's front end to the box cars
// Where the walking character starts (a node "playerStart"): on the ground left of the first
// track, clear of the diesel's prompts, a few metres behind its front end (height over the rails).
inline constexpr Vec3 kPlayerStart{-6.f, -0.6f, kConsist0Z + 6.f};

// Height of the rail tops at a distance z along either track.
float railHeight(float z);
}  // namespace yard

// Builds the yard's content into the current scene.
void buildYard(Runtime& runtime);

// A straight track along +z from z0 to z1 at x, following yard::railHeight (or level at height 0
// when not `graded`): rails on "railCM", rail guide on "railGrabM", sleepers and ballast.
// Returns the track's root node.
Node* buildYardTrack(const char* name, float x, float z0, float z1, bool graded = true);
// The same track along any centre line (points at the rail-top height, at most a few metres apart).
Node* buildTrackAlong(const char* name, const std::vector<Vec3>& centre);

}  // namespace rc::content

#pragma once
// Track-side freight devices, each built at a place on a track (rail-top height at `at`, the track
// running along +z there): a coal loader (a chute on a frame over the rails), a coal unloader (a pit
// between the rails) and a freight yard (a trigger volume along the track and its marker board).
#include "platform/math/Math.h"

namespace rc {
class Node;
}

namespace rc::content {

namespace freight {
inline constexpr float kLoaderLength = 2.f;   // metres along the track the chute covers
inline constexpr float kUnloaderLength = 2.f; // metres along the track the pit covers
}  // namespace freight

Node* buildCoalLoader(const char* name, Vec3 at, bool forceOn = false);
Node* buildCoalUnloader(const char* name, Vec3 at);
// A yard `length` metres long centred at `at`, for cars with destination `yardID`; its marker
// boards stand on the track's right (+x, `markerSide` 1) or left (-1).
Node* buildFreightYard(const char* name, Vec3 at, int yardID, float length, int markerSide = 1);

}  // namespace rc::content

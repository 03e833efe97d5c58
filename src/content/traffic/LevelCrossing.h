#pragma once
// A level crossing's scenery and logic: the deck between the rails, two barriers (one for each
// road direction, on its right-hand side, with two red lamps and a crossbuck each), and the bell.
#include <vector>

#include "platform/math/Math.h"
#include "platform/audio/AudioClip.h"

namespace rc {
class Node;
class aiCarWaypoint;
class aiTrafficRRC;
}  // namespace rc

namespace rc::content {

// The crossing's frame: origin on the track's centre line, forward along the road. `stops` are the
// road waypoints in front of it, the first one's flag driving the barriers.
aiTrafficRRC* buildLevelCrossing(Node* parent, const char* name, Vec3 position, Quat rotation, float roadHalfWidth,
                                 float deckHalfLength, std::vector<aiCarWaypoint*> stops);

// The warning bell: two strikes a second of a bright bell tone, looping.
AudioClipPtr crossingBellClip();

}  // namespace rc::content

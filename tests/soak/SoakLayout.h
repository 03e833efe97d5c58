#pragma once
// The soak's world in the first level: the largest layout the track editor's limits allow, grown
// piece by piece through the layout editor as a player grows it, and the consists on it.
//
// The layout (travel on the loop runs clockwise seen from above):
//   - a loop: the new layout's first straight at x = 0 heading +z, a left turnout whose branch
//     feeds the yard, a straight up to z = 270, a half circle of R 250 in 1 degree arcs over to
//     x = 500, a straight side back down holding two passing loops, and a half circle of R 250 in
//     1 degree arcs (grown backwards from the first straight's start) back to x = 0;
//   - the passing side: facing turnouts F1 (right, the inner passing track) and F2 (left, the
//     outer one) on the way down, trailing turnouts T1 and T2 at the far end, every gap closed with
//     the connect button as a player closes a loop;
//   - the yard outside the loop: a ladder of six right turnouts off the branch, each feeding a
//     dead-end siding heading +z;
//   - the map's own siding with the level's train stays as the level built it.
// The element count is filled up to the largest the limits allow with the yard's siding pieces.
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "train/train.h"

namespace rc {
class LayoutEditor;
class Runtime;
class TrackElement;
class TrackJunction;
}  // namespace rc

namespace rc::soak {

inline constexpr int kElementTarget = 400;  // the most elements the editor lets a layout grow to

// A facing turnout and the trailing one where its two routes meet again, with every element of
// the stretch between them (a train there must not have the points moved under it).
struct PassingLoop {
    std::string name;
    Ref<TrackJunction> facing, trailing;
    std::vector<Ref<TrackElement>> section;
    std::vector<Ref<TrackElement>> branch;  // the passing track alone (the diverging routes' way)
};

struct World {
    std::vector<PassingLoop> passing;         // outer loop first: its section holds the inner one
    std::vector<TrainPtr> driven;             // the three consists driven round the loop
    std::vector<TrainPtr> parked;             // the consists standing in the yard
    TrainPtr levelTrain;                      // the level's own consist on the map's siding
    int elements = 0;
    int advertsWatched = 0;                   // limit raises taken on the way
    double buildSeconds = 0;                  // wall time of the build
    int buildFrames = 0;
};

// Loads the level and builds the world into it; false with `error` set when a step failed.
bool buildWorld(Runtime& rt, World& world, std::string* error);

// Room for what the game does not have yet: scenery objects (the object placer) and the scene
// save. Each reports what it did; today both report that there is nothing to do.
std::string placeScenery(World& world);
std::string saveAndReload(World& world);

}  // namespace rc::soak

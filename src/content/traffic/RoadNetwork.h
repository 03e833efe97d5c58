#pragma once
// The road network of a level, built from data (assets/levels/NAME_roads.json): two-lane roads
// between intersections and dead ends, their surfaces (single-segment road generators), the lanes'
// waypoints, spawn points at the dead ends, and level crossings with barriers, lights and a bell
// where roads cross the railway.
//
// File layout (metres, world x and z; yaws in degrees, 0 along +z, 90 along +x):
//   lane            distance of each lane's centre from the road's centre line
//   halfWidth       half the road's top surface
//   intersections   [{ name, at: [x, z], arm0Yaw, arms: [4 x 0|1], priority: [exit...] }]
//                   arm k points along arm0Yaw - 90 k; exit k + 1 is the right turn from entry k
//   roads           [{ name, from, to, points: [[x, z]...], spawn }]; from/to are "NAME:ARM" or
//                   "end" (a dead end; with spawn, cars also appear there)
//   crossings       [{ road, at: [x, z] }]: a level crossing where the road meets the track
#include <string>

namespace rc::content {

inline constexpr const char* kP2_0RoadsFile = "levels/P2_0_roads.json";

struct RoadNetworkStats {
    int intersections = 0;
    int lanes = 0;
    int waypoints = 0;
    int crossings = 0;
    int spawns = 0;
    float roadLength = 0.f;  // metres of road centre line
};

// A path under the game's assets folder.
std::string assetPath(const std::string& relative);

// Builds the network into the current scene. On bad data nothing is built and `error` names the
// source, the JSON path and the problem.
bool buildRoadNetwork(const std::string& jsonText, const std::string& sourceName, std::string* error,
                      RoadNetworkStats* stats = nullptr);
bool buildRoadNetworkFile(const std::string& path, std::string* error, RoadNetworkStats* stats = nullptr);

// The first level's roads; a problem with the file is logged and the level goes on without them.
void buildRoadNetworkP2_0();

}  // namespace rc::content

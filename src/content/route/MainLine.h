#pragma once
// The map's line in P2_0: a straight line of 3.9 km along x = -300, past the building plain,
// through a corridor flattened in the hills. It is there in every level type of the first level
// (free play, freight missions, the route, custom missions) and in the saved game "M3":
//
//   x -300   the player's main line, z -1950 .. 1950
//   x -295   the parallel line of the AI trains, the same length
//   x -313.6 a passing siding on the west side, straight over z -490 .. 60, joined to the main
//            line by a turnout at each end: points at z -593.5 (toe south) and z 163.5 (toe north),
//            each a 15 degree / 200 m turnout and a curve back to parallel (13.6 m sideways, 103.5 m
//            along)
//   z  250   the fork: points on the main line where a 60 m branch leaves westwards to a buffer
//   z -1700  the start station with its train builder (the front of a placed consist)
//   z  775   the intermediate passenger platform (id 1), 200 m long northwards from there
//   z  1560  the platform at the end of the line (id -1), 200 m long
//            (both on the main line's west side, -x: left of a train going north)
//
// Every set of points stands for the main line; outside the route a tap on its lever throws it as
// on the player's own junctions (the route sets the siding's points for its AI train). The level's
// points are the map's: kept out of the editor's elements and the scene save.
// Route-only content (signals, speed boards, blocks, scripts, route control and the signal panel)
// is added only in level type 2; free play gets one AI train near the start station.
#include <string>

#include "platform/math/Math.h"

namespace rc {
class Node;
class switchBox;
}

namespace rc::content {

inline constexpr float kMainLineX = -300.f;        // the player's line
inline constexpr float kMainLineAiX = -295.f;      // the AI trains' line
// A turnout and the curve back to parallel move a line this far sideways over this far along
// (2 r (1 - cos a) and 2 r sin a for the turnouts' 200 m and 15 degrees).
inline constexpr float kPointsOffset = 13.6297f, kPointsRun = 103.5276f;
inline constexpr float kMainLineSidingX = kMainLineX - kPointsOffset;  // the siding
inline constexpr float kMainLineStartZ = -1950.f, kMainLineEndZ = 1950.f;
inline constexpr float kMainLineSidingStartZ = -490.f, kMainLineSidingEndZ = 60.f;  // its straight
// The toes of the siding's points (the south one faces north, the north one south) and the fork's.
inline constexpr float kSidingSouthPointsZ = kMainLineSidingStartZ - kPointsRun;
inline constexpr float kSidingNorthPointsZ = kMainLineSidingEndZ + kPointsRun;
inline constexpr float kForkPointsZ = 250.f;
inline constexpr float kForkBranchLength = 60.f;  // straight beyond the turnout, to the buffer
inline constexpr float kMainLineCorridor = 60.f;  // metres either side of the lines kept flat
// The start station: where the front of a consist placed by its train builder stands.
inline constexpr float kStartStationZ = -1700.f;
inline constexpr const char* kStartStationName = "trainBuilderStation_Start";
// The passenger platforms beside the main line (southern end z, length, platform id), on its
// left going north (-1; +1 would put them across the AI line).
inline constexpr float kPlatformLength = 200.f;
inline constexpr int kPlatformSide = -1;
inline constexpr float kMidPlatformZ = 775.f;
inline constexpr int kMidPlatformId = 1;
inline constexpr const char* kMidPlatformName = "paxPlatform_Mid";
inline constexpr float kEndPlatformZ = 1560.f;
inline constexpr int kEndPlatformId = -1;
inline constexpr const char* kEndPlatformName = "paxPlatform_End";
// Node names of the three lines' track.
inline constexpr const char* kMainLineName = "routeLine";
inline constexpr const char* kMainLineAiName = "routeLineAI";
inline constexpr const char* kMainLineSidingName = "routeSiding";
inline constexpr const char* kSidingSouthPointsName = "routeSidingPointsS";
inline constexpr const char* kSidingNorthPointsName = "routeSidingPointsN";
inline constexpr const char* kForkPointsName = "routeForkPoints";
inline constexpr const char* kForkBranchName = "routeForkBranch";
inline constexpr const char* kForkBufferName = "routeForkBuffer";
// Free play's AI train: its spawner on the AI line (front of the consist) and the script's node.
inline constexpr float kFreePlayAiSpawnZ = -1880.f;
inline constexpr float kFreePlayTrafficZ = -1700.f;

// The level type the scene is being built for: the player data's, 0 without player data.
int currentLevelType();
// The corridor, the three lines with the siding's points and the fork, the platforms and the start station, in the current scene
// (built after the level itself). The start station offers an engine and coaches in the route
// level, every unit elsewhere. An AI train still under way brakes in time for the end of its
// line (its driver's target becomes 0).
void buildMainLine(int levelType);
// The switch box of the level's points of that name, or null.
switchBox* mainLinePoints(const char* name);
// The main line and what the level type adds to it: the route where the level data's `levelStuff`
// names "route" for the type (type 2) and, in free play, the AI train near the start station.
void addMainLine();
inline constexpr const char* kRouteContent = "route";
// An inactive AI train spawner: an engine (a switcher unless named) and a box car facing +z (-z
// with `south`) with the front at (x, 0, z).
Node* buildAiSpawner(const std::string& name, float x, float z, const char* engine = nullptr, bool south = false);

}  // namespace rc::content

#pragma once
// The route level "route1": the first level's world with a straight line of 3.8 km along x = -300
// (past the building plain, through a flattened corridor in the hills). Along it, south to north:
//
//   z -1700   start station (the train builder opens with five coaches; add an engine)
//   z -1300 .. -1000   hold block: wait while an AI train passes on the parallel line (tcScenario)
//   z  -500 ..  -150   passing block beside a siding where a second AI train waits (tcs_Siding1)
//   z   150 ..   400   the fork's signal and block (tcs_Fork1)
//   z   750 ..  1000   intermediate station with passengers (tcs_StopAtStation)
//   z  1500 ..  1800   the end of the line: a platform with id -1 and the last block (tcs_End1)
#include "platform/math/Math.h"

namespace rc {
class Runtime;
}

namespace rc::content {

inline constexpr const char* kRouteScene = "route1";
inline constexpr float kRouteX = -300.f;     // the player's line
inline constexpr float kRouteAiX = -295.f;   // the parallel line of the AI trains
inline constexpr float kRouteSidingX = -305.f;
inline constexpr float kRouteStartZ = -1950.f, kRouteEndZ = 1950.f;
inline constexpr float kRouteStationZ = -1700.f;  // the front of the player's consist at the start

// The route's contents, added to the first level's world in the current scene.
void buildRoute();
void registerRouteScene(Runtime& runtime);
// Probes and actions of route levels (route.*, signal.*, signalUI.*, ai.*, scenario.*).
void registerRouteAutomation();

}  // namespace rc::content

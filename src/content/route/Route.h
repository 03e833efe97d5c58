#pragma once
// The route: level type 2 of the first level, on the map's line (MainLine.h). Along it, south to
// north:
//
//   z -1700   start station (the train builder opens with five coaches; add an engine)
//   z -1300 .. -1000   hold block: wait while an AI train passes on the parallel line (tcScenario)
//   z  -500 ..  -150   passing block beside a siding where a second AI train waits (tcs_Siding1):
//                      it comes down the main line over the siding's north points, stands in the
//                      siding's block (z -400 .. -100) and leaves over the south points behind the
//                      player's train
//   z   150 ..   400   the fork's signal and block (tcs_Fork1), its points at z 250 set for the line
//   z   750 ..  1000   intermediate station with passengers (tcs_StopAtStation)
//   z  1500 ..  1800   the end of the line: a platform with id -1 and the last block (tcs_End1)
#include "content/route/MainLine.h"
#include "platform/math/Math.h"

namespace rc {
class Runtime;
}

namespace rc::content {

// "P2_0" opened as the route level under a name of its own (level type 2 without the menu).
inline constexpr const char* kRouteScene = "route1";
inline constexpr float kRouteX = kMainLineX;
inline constexpr float kRouteAiX = kMainLineAiX;
inline constexpr float kRouteSidingX = kMainLineSidingX;
inline constexpr float kRouteStationZ = kStartStationZ;

// The route's own contents (signals, boards, blocks, scripts, route control, the signal panel and
// the train builder's opening), added to the first level with its main line in the current scene.
void buildRoute();
void registerRouteScene(Runtime& runtime);
// Probes and actions of route levels (route.*, signal.*, signalUI.*, ai.*, scenario.*).
void registerRouteAutomation();

}  // namespace rc::content

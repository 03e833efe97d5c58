#pragma once
// Script steps for freight and passengers:
//   doors SIDE            toggle the passenger doors on the driven train's side SIDE (1 right, -1 left)
//   driveToPlace NAME [SPEED]  drive the driven consist to the level's place NAME (node
//                         "place_NAME", else the node NAME) at up to SPEED m/s (8 unless given) and
//                         stop with its middle there (the script waits until it stands there, at
//                         most 600 s, or until a finished mission stops the game's time)
//   brakeTest N SPEED     give consist N SPEED m/s toward its front, then brake it fully to a stand
//                         (the script waits for the stand)
// Probes (unit.N.M.load and unit.N.M.mass sit with the other unit probes): platform.K.waiting,
// platform.K.onPlatform, platform.K.onBoard (K a platform's id or its node's name),
// car.N.M.onBoard, car.N.M.ready, car.N.M.lit (its interior lights), mission.yardLoads, mission.finished, mission.spawnedCars,
// placeDistance (metres left to the place, or
// "done"), brakeDistance (metres of the last brake test, or "running").
namespace rc {
class Automation;
}

namespace rc::content {

void registerFreightAutomation(Automation& automation);
// The platform probes again, after a level module replaced them with its own.
void registerLevelFreightAutomation();

}  // namespace rc::content

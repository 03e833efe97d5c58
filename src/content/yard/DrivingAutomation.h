#pragma once
// Automation for driving: `drive N` makes consist N the driven one, the way entering the front cab
// of its first engine does, and probes read the consists:
//   trains                     number of consists
//   train.N.units              units in consist N
//   train.N.speed              mph of its first unit's body
//   train.N.tAxis|bAxis|rAxis  its axes
//   unit.N.M.pos               "x y z" of unit M of consist N (metres); unit.N.M.x|y|z one of them
//   unit.N.M.derailed          true / false
//   unit.N.M.name              the unit's template name ("unit_BoxCar")
//   unit.N.M.speed             mph of its body
//   unit.N.M.clampF|clampB     true while that coupler end is coupled
//   train.N.maxGap             metres: the widest gap between the facing hooks of neighbours
//   plrTrain                   index of the driven consist in the list, -1 when none
//   plrEngine                  "N/M" of the driven engine, "none" when none
//   crashed                    true once a unit has derailed
//   derailed                   number of derailed units in all consists
//   door.N.M.K.open            true when door K of unit M of consist N was last told to open
// and actions for coupling tests:
//   pin N M F|B                taps the uncoupling pin at that end of unit M of consist N
//   push N SPEED               gives every body of consist N a speed (m/s, + toward its front)
namespace rc {

class Automation;

void registerDrivingAutomation(Automation& automation);

}  // namespace rc

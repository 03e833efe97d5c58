#pragma once
// Automation for driving: `drive N` makes consist N the driven one, the way entering the front cab
// of its first engine does, and probes read the consists:
//   trains                     number of consists
//   train.N.units              units in consist N
//   train.N.speed              mph of its first unit's body
//   train.N.tAxis|bAxis|rAxis  its axes
//   unit.N.M.pos               "x y z" of unit M of consist N (metres); unit.N.M.x|y|z one of them
//   unit.N.M.derailed          true / false
namespace rc {

class Automation;

void registerDrivingAutomation(Automation& automation);

}  // namespace rc

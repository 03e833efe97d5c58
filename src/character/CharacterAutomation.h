#pragma once
// Script commands and probes of the walking character:
//
//   walk X Z        walk on foot to the world point (X, Z), turning toward it (stops within
//                   0.4 m, or after 120 s)
//   walk NAME       the same to where the named node stands
//   walk stop       let go of the move joystick
//   turn DX DY      a look drag of DX, DY screen pixels across the middle of the screen
//   climb           the climb button of the spot the character stands at
//   sit             the sit button
//   repos N M       the tap target beside unit M of consist N (its front cab; "rear" or "exit"
//                   as a third word for the others)
//
//   player.pos | player.x | player.y | player.z   where the character stands (metres)
//   player.lowest                                 the lowest height it has stood at since it started (m)
//   player.inCab | player.rides                   in a cab volume / rides a unit (1 or 0)
//   player.rideCar                                "C/U" of the ridden unit, or "none"
//   player.isClimbing | player.isSitting          1 or 0
//   player.headPitch                              the head's pitch, degrees (-180..180)
namespace rc {

void registerCharacterAutomation();

}  // namespace rc

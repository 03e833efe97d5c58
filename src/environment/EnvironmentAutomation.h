#pragma once
// Automation for the environment:
//   hour H               sets the sky's hour (0..24)
//   weather W            the player's weather: 0 clear, 1 overcast, 2 fog, 3 snow. The sky changes
//                        at once, and the snow starts falling or stops on the next frame.
//   odometer N           starts measuring consist N's first unit (restarts when given again)
// probes:
//   world.offset         "x y z": metres the world has been shifted by so far in this scene
//   world.offset.x|z     one of them
//   weather              the weather option, "none" when no player choice is held
//   odometer.distance    metres from where the measurement began, in world terms (relocations
//                        added back)
//   odometer.integral    metres of the body's speed integrated over the physics steps since then
//   odometer.maxSpeedStep  m/s: the largest change of the body's speed from one step to the next
//   odometer.maxSpeedStepAtShift  the same, over the steps in which the world was relocated
//   odometer.shifts      relocations seen while measuring
//   odometer.steps       physics steps measured
//   odometer.error       |distance - integral| / integral
//   place NAME x|y|z     one coordinate of the first active node of that name, in world terms
//   lights.on            night lights registered and shown / registered ("2/3")
namespace rc {
class Automation;

void registerEnvironmentAutomation(Automation& automation);

}  // namespace rc

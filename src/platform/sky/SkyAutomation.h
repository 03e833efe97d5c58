#pragma once
// Automation for the sky:
//   sky.hour H            sets the hour (0..24)
//   sky.clock on|off      runs or stops the clock
//   sky.weather clear|overcast|dust|fog
//   probes: sky.hour, sky.night (true/false), sky.exists
namespace rc {
class Automation;

void registerSkyAutomation(Automation& automation);

}  // namespace rc

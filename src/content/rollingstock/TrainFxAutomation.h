#pragma once
// Automation probes for the driven engine's sounds, gauges and lights (nullopt while nobody drives):
//   audio.K.pitch | audio.K.volume | audio.K.playing   K: engine, airbrake, bell, horn, grind, rumble
//   gauge.K.angle                                       K: brake, power, speed (degrees about z,
//                                                       -180..180, of the first cab's needle)
//   light.hlF | light.hlB | light.cab                   true / false
namespace rc::content {

void registerTrainFxAutomation();

}  // namespace rc::content

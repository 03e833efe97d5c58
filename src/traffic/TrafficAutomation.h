#pragma once
// Automation of the road traffic. The action `trafficView X Y Z TX TY TZ` puts a camera, drawn over
// the others, at a point looking at another (for pictures of the roads). Probes:
//   totalCars                   the register's count of cars alive
//   cars                        road cars that exist
//   car.K.pos | car.K.speed     "x y z" (metres) and m/s of car K of the register (spawn order)
//   car.K.next                  name of the waypoint car K drives to
//   crossing.K.closed           1 while level crossing K (scene order) holds its road; crossing.K.pos
//   crossing.K.barrier          1 while its first barrier is ON; crossing.K.boomMoving 1 while a boom moves
//   crossing.K.closings         times it closed; crossing.K.carsOn cars on it now
//   crossing.K.carFramesClosed  car-frames on it while closed; crossing.K.lateCarFrames the same
//                               counted only later than the clearing time after closing
//   intersection.K.stop1|stop3  the stop flag of entry 1 or 3; intersection.K.inbound its cars
//   traffic.minGap              smallest gap seen between two cars on the same lane (metres; -1 none)
//   traffic.maxCars             most cars alive at once; traffic.mismatches frames the register was off
//   traffic.seen | traffic.removed  cars seen so far, and how many of them are gone (dead ends)
namespace rc {

void registerTrafficAutomation();

}  // namespace rc

#pragma once
// aiCarSpawn: a place where road cars appear, every 2 to 5 seconds while the car cap allows (40
// cars at 29 frames per second or more, 20 below) and, at an intersection entry, while fewer than
// three cars are heading into that intersection.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Prefab;
class aiCarWaypoint;

class aiCarSpawn : public Component {
public:
    static constexpr int kCapFast = 40;        // cars, at kFastFPS or more
    static constexpr int kCapSlow = 20;        // cars, otherwise
    static constexpr float kFastFPS = 29.f;
    static constexpr int kBusyIntersection = 2;  // more inbound cars than this: no new car at its entry

    Ref<aiCarWaypoint> firstWP;               // an intersection entry or the start of a lane
    std::vector<const Prefab*> aiCarLibrary;  // car templates, chosen uniformly

    void onStart() override;
    void spawnCar();
};

}  // namespace rc

#pragma once
// paxPlatform: a station platform. It fills itself with passengers when the player drives within
// kSpawnDistance of it and empties again when the last driven engine is beyond kDespawnDistance
// (free play only). The passenger cars standing in its trigger volume (a child tagged
// "PlatformTrigger") are listed in `paxTCList`. A platform with `id` -1 is the end of the line:
// nobody waits there, and everybody on board gets off.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;
class Prefab;
class npcHuman;
class paxTrainCar;

class paxPlatform : public Component {
public:
    static constexpr const char* kTriggerTag = "PlatformTrigger";
    static constexpr int kEndOfLine = -1;
    static constexpr int kSpawnCount = 20;
    static constexpr float kSpawnDistance = 500.f;    // metres to the driven train's first unit
    static constexpr float kDespawnDistance = 1000.f; // metres to the engine driven last
    static constexpr float kEdgeMargin = 0.5f;        // metres kept clear of the rectangle's sides

    int id = 0;
    Ref<Node> farCorner;                    // far corner of the walkable rectangle, in its parent's space
    std::vector<Ref<Node>> exitPoint;       // the way out, walked in order
    std::vector<const Prefab*> npcLibrary;  // passenger figures
    std::vector<Ref<npcHuman>> paxOnPlatform;
    std::vector<Ref<paxTrainCar>> paxTCList;
    bool initialised = false;
    int waitingPax = 0;

    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;
    Vec3 randomPointOnPlatform() const;
    // Every platform of the scene, in creation order.
    static const std::vector<paxPlatform*>& all() { return platforms(); }
    void spawnPassengers();

    // Removes a passenger from `paxOnPlatform` (also dropping entries of destroyed ones).
    void forget(const npcHuman* pax);
    void forget(const paxTrainCar* car);

private:
    static std::vector<paxPlatform*>& platforms();
};

}  // namespace rc

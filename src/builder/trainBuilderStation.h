#pragma once
// trainBuilderStation: a train-building station in the level. It knows where a placed consist's
// first unit stands (`spawnPos`), which units it offers, the longest consist it accepts, and how
// many colliders other than the player's stand in its spawn area (its trigger volume), which must
// be clear before a consist is placed. Its `teleportPos` is where the map's jump puts the player.
#include "builder/LibCargoUnits.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class Collider;

class trainBuilderStation : public Component {
public:
    Ref<Node> spawnPos;
    LibCargoUnits unitLibrary;
    float maxLength = 0.f;  // metres
    int load = 0;
    Ref<Node> teleportPos;

    void onCreate() override;
    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void openTrainBuilderPanel();
};

}  // namespace rc

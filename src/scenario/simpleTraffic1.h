#pragma once
// simpleTraffic1 / simpleTraffic1_NG: bring an AI train to life near the player. The spawner object
// is activated when the character comes within range, the train is sent off at 35 m/s once the
// player has driven a train, and it is handed to removal when the character has gone far away.
// simpleTraffic1 measures from its own node; simpleTraffic1_NG from the spawner and the AI train.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "scenario/aiTrainDriver.h"
#include "train/trainUnit.h"

namespace rc {

class Node;
class aiTrainDriver;
class trainUnit;

class simpleTraffic1 : public Component {
public:
    static constexpr float kStartRange = 600.f, kLeaveRange = 800.f;  // metres
    static constexpr float kCruise = 35.f;                            // m/s

    Ref<aiTrainDriver> aiTD;
    Ref<trainUnit> plrTU;
    int state = 0;
    Ref<Node> aiTrainSpawner;

    void onStart() override;
    void myUpdate();
};

class simpleTraffic1_NG : public Component {
public:
    static constexpr float kStartRange = 700.f, kLeaveRange = 900.f;  // metres
    static constexpr float kCruise = 35.f;                            // m/s

    Ref<aiTrainDriver> aiTD;
    Ref<trainUnit> plrTU;
    int state = 0;
    Ref<Node> aiTrainSpawner;

    void onStart() override;
    void myUpdate();
};

}  // namespace rc

#pragma once
// ScenarioScript: what the small scripts of a route level share. Each ticks once a second from one
// second after the level starts and runs a state machine over the player's train (`plrTU`'s
// consist), an AI train where there is one, the signals, the signal panel and route control.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/signal.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc {

class Node;
class aiTrainDriver;
class signal;
class trainUnit;

class ScenarioScript : public Component {
public:
    static constexpr double kTick = 1.0;  // seconds: first tick and period

    int state = 0;

    void onStart() override;
    virtual void tick() = 0;

    // ---- shared by the scripts (and the AI traffic scripts)
    // Where the walking character is; false when the level has none.
    static bool characterPosition(Vec3& at);
    // The character is within `range` of `n`.
    static bool characterWithin(const Node* n, float range);
    static bool characterBeyond(const Node* n, float range);
    // The player sits in a cab (the controller has a `plrEngine`) and drives a consist.
    static bool playerDrives();
    // The lead unit of the consist the player drives.
    static trainUnit* playerLeadUnit();
    // Takes the player's lead unit into `plrTU` once the player drives (kept afterwards).
    static void takePlayerUnit(Ref<trainUnit>& plrTU);
    // The driver of the first unit of every AI consist; the last one found. Null when none.
    static aiTrainDriver* findAIDriver();
    // Activates a spawner object; its spawner builds the consist, and a spawner meant for an AI
    // train gets its driver on the consist's first unit.
    static void activateSpawner(Node* spawner);
    static void equipSpawner(Node* spawner);
    // Sets the AI train's target speed so that it stops 100 m short of `at`, at `cap` from afar.
    static void stopShortOf(aiTrainDriver* driver, const Node* at, float cap);
    // Sends the AI train away: its removal timer starts.
    static void sendAway(aiTrainDriver* driver);
    static void setSignal(const Ref<Node>& s, int aspect);
    static const train* consistOf(const Ref<trainUnit>& unit);
    static bool inside(const Ref<trainUnit>& unit, const Ref<Node>& a, const Ref<Node>& b);
    static bool outside(const Ref<trainUnit>& unit, const Ref<Node>& a, const Ref<Node>& b);
    static bool inside(const train* t, const Ref<Node>& a, const Ref<Node>& b);
    static bool outside(const train* t, const Ref<Node>& a, const Ref<Node>& b);
};

}  // namespace rc

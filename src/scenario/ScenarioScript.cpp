/*
 * Gives route scripts a one-second tick and a set of stateless helpers for it to call. The helpers
 * look up the character, the player's consist and the AI driver afresh on each call, so a script
 * keeps only its own state and references. For AI traffic, a spawner is activated first, which
 * puts a driver on the consist's first unit; that driver is then given target speeds and finally
 * sent away.
 */
#include "scenario/ScenarioScript.h"

#include <algorithm>

#include "builder/trainSpawner.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {

// A subclass that overrides this must call it too, or schedule its own timer, for tick() to run.
void ScenarioScript::onStart() {
    every(kTick, kTick, [this] { tick(); });
}

// Prefers the controller's player node and falls back to a search by name. `at` is left untouched
// when false is returned.
bool ScenarioScript::characterPosition(Vec3& at) {
    const gpControl* gp = gpControl::oo;
    const Node* character = gp ? gp->player.get() : nullptr;
    if (!character) character = Runtime::current().findNode("character");
    if (!character) return false;
    at = character->position();
    return true;
}

bool ScenarioScript::characterWithin(const Node* n, float range) {
    Vec3 at;
    return n && characterPosition(at) && glm::length(at - n->position()) < range;
}

// Not the negation of characterWithin: both are false when the node or character is missing, or at
// exactly `range`.
bool ScenarioScript::characterBeyond(const Node* n, float range) {
    Vec3 at;
    return n && characterPosition(at) && glm::length(at - n->position()) > range;
}

bool ScenarioScript::playerDrives() {
    const gpControl* gp = gpControl::oo;
    return gp && gp->plrEngine && gp->drivesConsist();
}

trainUnit* ScenarioScript::playerLeadUnit() {
    return playerDrives() ? gpControl::oo->plrTrain->firstUnit() : nullptr;
}

void ScenarioScript::takePlayerUnit(Ref<trainUnit>& plrTU) {
    if (!plrTU)
        if (trainUnit* lead = playerLeadUnit()) plrTU = lead;
}

aiTrainDriver* ScenarioScript::findAIDriver() {
    const gpControl* gp = gpControl::oo;
    if (!gp) return nullptr;
    aiTrainDriver* found = nullptr;
    for (const TrainPtr& t : gp->trains)
        if (t && t->aiTrain)
            if (trainUnit* first = t->firstUnit())
                if (aiTrainDriver* d = first->getComponent<aiTrainDriver>()) found = d;
    return found;
}

namespace {

// Does nothing once aiTD is set or while no consist is built, so repeated calls are harmless. A
// driver already on the first unit is reused.
void equip(trainSpawner* ts) {
    if (!ts || !ts->ai || ts->aiTD) return;
    const TrainPtr& built = ts->lastBuilt();
    trainUnit* first = built ? built->firstUnit() : nullptr;
    if (!first) return;
    aiTrainDriver* driver = first->getComponent<aiTrainDriver>();
    if (!driver) driver = first->node().addComponent<aiTrainDriver>();
    ts->aiTD = Ref<Component>(driver);
}

}  // namespace

void ScenarioScript::equipSpawner(Node* spawner) {
    equip(spawner ? spawner->getComponent<trainSpawner>() : nullptr);
}

void ScenarioScript::activateSpawner(Node* spawner) {
    if (!spawner) return;
    if (!spawner->activeSelf()) {
        spawner->setActive(true);
        // An AI spawner builds its consist now, so the driver joins it at once: in free play a
        // spawner removes itself as soon as its consist stands. Its own first frame builds no
        // second one.
        if (trainSpawner* ts = spawner->getComponent<trainSpawner>(); ts && ts->ai && !ts->lastBuilt()) {
            ts->builder = true;
            ts->spawn();
            equip(ts);
        }
    }
    // Also covers a spawner that was already active; after the branch above has set aiTD it
    // changes nothing.
    equipSpawner(spawner);
}

void ScenarioScript::stopShortOf(aiTrainDriver* driver, const Node* at, float cap) {
    if (!driver || !at) return;
    const float d = glm::length(driver->node().position() - at->position());
    // Falls linearly with straight-line distance: 300 m gives 20 m/s, 150 m gives 5, and 100 m or
    // less gives 0. `cap` must not be negative, since std::clamp needs ordered bounds.
    driver->targetSpeed = std::clamp(d / 10.f - 10.f, 0.f, cap);
}

void ScenarioScript::sendAway(aiTrainDriver* driver) {
    if (driver) driver->startRemoval();
}

void ScenarioScript::setSignal(const Ref<Node>& s, int aspect) {
    if (Node* n = s.get())
        if (signal* sg = n->getComponent<signal>()) sg->showSignal(aspect);
}

const train* ScenarioScript::consistOf(const Ref<trainUnit>& unit) {
    const trainUnit* u = unit.get();
    return u ? u->unitsTrain.get() : nullptr;
}

bool ScenarioScript::inside(const train* t, const Ref<Node>& a, const Ref<Node>& b) {
    return routeControl::trainIsInsideBlock(t, a.get(), b.get());
}
bool ScenarioScript::outside(const train* t, const Ref<Node>& a, const Ref<Node>& b) {
    return routeControl::trainIsOutsideBlock(t, a.get(), b.get());
}
bool ScenarioScript::inside(const Ref<trainUnit>& unit, const Ref<Node>& a, const Ref<Node>& b) {
    return inside(consistOf(unit), a, b);
}
bool ScenarioScript::outside(const Ref<trainUnit>& unit, const Ref<Node>& a, const Ref<Node>& b) {
    return outside(consistOf(unit), a, b);
}

}  // namespace rc

/*
 * Two small state machines, polled once a second, that wake a spawner, start its AI train and
 * later hand it to removal. `state` only moves forward, and the script destroys itself after the
 * handover. The leave range is 200 m wider than the start range, so a character hovering near the
 * start boundary does not trigger removal.
 */
#include "scenario/simpleTraffic1.h"

#include "builder/trainSpawner.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "scenario/ScenarioScript.h"
#include "scenario/aiTrainDriver.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

using S = ScenarioScript;

// The AI train's first unit is within `range` of the character.
bool leadWithin(const aiTrainDriver* d, float range) {
    // A missing driver, train or first unit gives false here and in leadBeyond, so an absent train
    // counts as neither near nor far.
    const train* t = d ? d->aiTrain.get() : nullptr;
    const trainUnit* first = t ? t->firstUnit() : nullptr;
    return first && S::characterWithin(&first->node(), range);
}

bool leadBeyond(const aiTrainDriver* d, float range) {
    const train* t = d ? d->aiTrain.get() : nullptr;
    const trainUnit* first = t ? t->firstUnit() : nullptr;
    return first && S::characterBeyond(&first->node(), range);
}

}  // namespace

void simpleTraffic1::onStart() {
    every(1.0, 1.0, [this] { myUpdate(); });
}

void simpleTraffic1::myUpdate() {
    S::equipSpawner(aiTrainSpawner.get());
    if (state == 0) {
        if (S::characterWithin(&node(), kStartRange)) S::activateSpawner(aiTrainSpawner.get());
        S::takePlayerUnit(plrTU);
        // Retried on each tick, since the driver may not exist yet when the spawner is activated.
        if (!aiTD) aiTD = S::findAIDriver();
        if (aiTD && plrTU && S::characterWithin(&node(), kStartRange)) {
            aiTD->targetSpeed = kCruise;
            state = 1;
        }
    }
    // Tested separately, not as an else, so a tick that starts the train goes straight on to the
    // leave test.
    if (state == 1) {
        if (S::characterBeyond(&node(), kLeaveRange)) {
            if (aiTD) aiTD->startRemoval();
            state = 2;
            destroy(this);
        }
        return;
    }
    if (state == 2) destroy(this);
}

void simpleTraffic1_NG::onStart() {
    every(1.0, 1.0, [this] { myUpdate(); });
}

void simpleTraffic1_NG::myUpdate() {
    S::equipSpawner(aiTrainSpawner.get());
    if (state == 0) {
        if (S::characterWithin(aiTrainSpawner.get(), kStartRange)) S::activateSpawner(aiTrainSpawner.get());
        S::takePlayerUnit(plrTU);
        if (!aiTD)
            if (const Node* n = aiTrainSpawner.get())
                if (const trainSpawner* ts = n->getComponent<trainSpawner>())
                    if (ts->aiTD) aiTD = Ref<aiTrainDriver>(dynamic_cast<aiTrainDriver*>(ts->aiTD.get()));
        if (aiTD) state = 1;
    }
    if (state == 1 && aiTD && plrTU && leadWithin(aiTD.get(), kStartRange)) {
        aiTD->targetSpeed = kCruise;
        state = 2;
    }
    if (state == 2) {
        if (leadBeyond(aiTD.get(), kLeaveRange)) {
            if (aiTD) aiTD->startRemoval();
            state = 3;
            destroy(this);
        }
        return;
    }
    if (state == 3) destroy(this);
}

}  // namespace rc

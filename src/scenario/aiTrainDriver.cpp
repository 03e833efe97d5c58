/*
 * Drives an AI consist by comparing its speed with targetSpeed once a second and setting the
 * train's axes to close the gap. The same step switches the front light with day and night. Once
 * startRemoval is called, a second timer waits until the player is far enough away, then takes the
 * train off the controller's list and destroys its nodes.
 */
#include "scenario/aiTrainDriver.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/sky/Sky.h"
#include "train/engineLights.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {

// For a target of 20, a speed of 8 gives `t` 0.7, a speed of 20.5 leaves both `t` and `b` at 0,
// and 23 gives `b` 0.4. At exactly the target the current axes are kept.
aiTrainDriver::Axes aiTrainDriver::schedule(float t, float v, Axes current) {
    Axes a = current;
    // Zero is tested first so that a train already standing still is held with full `b`.
    if (t == 0.f) {
        a.t = 0.f;
        a.b = 1.f;
    } else if (t > v) {
        a.r = 1.f;
        a.b = 0.f;
        const float shortfall = t - v;
        a.t = shortfall > 15.f ? 1.f : shortfall > 10.f ? 0.7f : shortfall > 5.f ? 0.3f : 0.1f;
    } else if (t < v) {
        a.r = 1.f;
        a.t = 0.f;
        const float excess = v - t;
        a.b = excess < 1.f ? 0.f : excess < 5.f ? 0.4f : 1.f;
    }
    return a;
}

void aiTrainDriver::onStart() {
    aiTU = getComponent<trainUnit>();
    if (aiTU) aiTrain = aiTU->unitsTrain;
    // ScenarioScript::findAIDriver considers only trains with this flag.
    if (aiTrain) aiTrain->aiTrain = true;
    controlTrain();
    every(1.0, 1.0, [this] { controlTrain(); });
}

void aiTrainDriver::controlTrain() {
    train* t = aiTrain.get();
    const trainUnit* first = t ? t->firstUnit() : nullptr;
    if (t && first) {
        // A unit without a body counts as standing still.
        const RigidBody* body = first->RB.get();
        const float v = body ? glm::length(body->velocity()) : 0.f;
        const Axes a = schedule(targetSpeed, v, Axes{t->tAxis, t->bAxis, t->rAxis});
        t->tAxis = a.t;
        t->bAxis = a.b;
        t->rAxis = a.r;
    }
    const Sky* sky = Sky::current();
    const trainUnit* unit = aiTU.get();
    const auto* lights = unit ? dynamic_cast<const engineLights*>(unit->engLights.get()) : nullptr;
    if (Node* front = lights ? lights->hlF.get() : nullptr; sky && front && front->activeSelf() != sky->isNight())
        front->setActive(sky->isNight());
}

// The flag keeps repeated calls from starting a second timer.
void aiTrainDriver::startRemoval() {
    if (removal_) return;
    removal_ = true;
    every(kFirstRemoval, kRemovalPeriod, [this] { attemptRemoveTrain(); });
}

// Both ends of the consist must be beyond kRemoveDistance; otherwise the timer simply tries again
// next period.
void aiTrainDriver::attemptRemoveTrain() {
    gpControl* gp = gpControl::oo;
    const train* t = aiTrain.get();
    if (!gp || !t || removed_) return;
    const Node* player = gp->player.get();
    const trainUnit* first = t->firstUnit();
    const trainUnit* last = t->lastUnit();
    if (!player || !first || !last) return;
    const Vec3 p = player->position();
    if (glm::length(first->node().position() - p) <= kRemoveDistance ||
        glm::length(last->node().position() - p) <= kRemoveDistance)
        return;
    // The timer keeps running, so this stops later attempts from scheduling the destruction again.
    removed_ = true;
    std::erase(gp->trains, aiTrain);
    std::vector<Ref<Node>> containers;
    for (const Ref<trainUnit>& u : t->units)
        if (u) containers.emplace_back(u->node().parent() ? u->node().parent() : &u->node());
    // The handles are copied into the callback because the local vector is gone by then, and each
    // is checked again since its node may have been destroyed meanwhile.
    after(1.0, [containers] {
        for (const Ref<Node>& n : containers)
            if (n) destroy(n.get());
    });
}

}  // namespace rc

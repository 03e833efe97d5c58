/*
 * Eases its own node toward a point offset along the front unit's axes, then aims it ahead of that
 * unit; with no driven consist the node stays put.
 */
#include "content/yard/ChaseCamera.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc::content {

void ChaseCamera::onStart() {
    if (gpControl* gp = gpControl::oo) gp->camPos = &node();
}

void ChaseCamera::onAfterFrame() {
    const gpControl* gp = gpControl::oo;
    const trainUnit* front = gp && gp->drivesConsist() ? gp->plrTrain->firstUnit() : nullptr;
    if (!front) return;
    const Node& unit = front->node();
    const Vec3 want = unit.position() - unit.forward() * back + unit.right() * side + Vec3(0.f, up, 0.f);
    // Exponential easing doesn't depend on frame rate: 0.1 s covers about 26% of the distance
    // left, in one step or several.
    const float t = 1.f - std::exp(-3.f * static_cast<float>(Time::deltaTime()));
    node().setPosition(node().position() + (want - node().position()) * t);
    node().lookAt(unit.position() + unit.forward() * 12.f + Vec3(0.f, 2.f, 0.f));
}

}  // namespace rc::content

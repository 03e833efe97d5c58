/*
 * Each frame reads the three driving sliders and sets each lever's angle outright, with no
 * smoothing. When another engine is driven, the levers keep their last pose.
 */
#include "train/cabAnimations.h"

#include "platform/core/Node.h"
#include "platform/ui/Slider.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

// Writes the whole local rotation, so a tilt the lever had about the other two axes is lost.
void turn(const Ref<Node>& lever, int axis, float degrees) {
    Node* n = lever.get();
    if (!n) return;
    switch (axis) {
        case 0: n->setLocalRotation(math::euler(degrees, 0.f, 0.f)); break;
        case 1: n->setLocalRotation(math::euler(0.f, degrees, 0.f)); break;
        case 2: n->setLocalRotation(math::euler(0.f, 0.f, degrees)); break;
        default: break;
    }
}

float valueOf(const Ref<Slider>& slider) {
    const Slider* s = slider.get();
    return s ? s->value() : 0.f;
}

}  // namespace

void cabAnimations::onFrame() {
    const gpControl* gp = gpControl::oo;
    // Without the test on TU, an unset unit would match an unset driven engine.
    if (!gp || !TU || gp->plrEngine.get() != TU.get()) return;
    // Slider 4 with a coefficient of 1 gives 40 degrees; a negative coefficient turns the lever
    // the other way.
    turn(leverThrottle, axisLT, valueOf(gp->sld_Throttle) * kThrottleDegrees * coefLT);
    turn(leverBrake, axisLB, valueOf(gp->sld_Brakes) * kBrakeDegrees * coefLB);
    turn(leverRev, axisLR, valueOf(gp->sld_Reverser) * kReverserDegrees * coefLR);
}

}  // namespace rc

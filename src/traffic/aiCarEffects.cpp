/*
 * Switches a car's lights by the sky's hour; the lit span crosses midnight, so either test
 * suffices: 23 and 3 light them, 12 does not.
 */
#include "traffic/aiCarEffects.h"

#include "platform/core/Node.h"
#include "platform/sky/Sky.h"

namespace rc {

void aiCarEffects::onStart() { every(kFirstCheck, kCheckPeriod, [this] { checkTime(); }); }

void aiCarEffects::checkTime() {
    const Sky* sky = Sky::current();
    if (!sky) return;
    const bool lit = sky->hour() > kLightsOnHour || sky->hour() < kLightsOffHour;
    if (Node* l = headlights.get()) l->setActive(lit);
    if (Node* l = taillights.get()) l->setActive(lit);
}

}  // namespace rc

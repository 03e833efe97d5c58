/*
 * Draws a random period once at start, then polls the sky on it and enables or disables the node's
 * own mesh renderer to match.
 */
#include "environment/nightWindowSwitch.h"

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/sky/Sky.h"

namespace rc {

void nightWindowSwitch::onStart() {
    mr = node().getComponent<MeshRenderer>();
    period_ = Random::range(kMinPeriod, kMaxPeriod);
    every(kFirstCheck, period_, [this] { switchLight(); });
}

void nightWindowSwitch::switchLight() {
    const Sky* sky = Sky::current();
    if (!sky || !mr) return;
    mr->setEnabled(sky->isNight());
}

}  // namespace rc

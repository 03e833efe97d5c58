/*
 * Registers the object if an effects manager exists, and hides it in either case.
 */
#include "environment/NightLight.h"

#include "environment/EffectsManager.h"
#include "platform/core/Node.h"

namespace rc {

void NightLight::onStart() {
    if (EffectsManager* manager = EffectsManager::oo) manager->nightLights.emplace_back(&node());
    node().setActive(false);
}

}  // namespace rc

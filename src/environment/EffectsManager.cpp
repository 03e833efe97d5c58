/*
 * Switches the registered night lights by the sky's hour on a timer that renews itself, even when
 * there is no sky.
 */
#include "environment/EffectsManager.h"

#include "platform/core/Node.h"
#include "platform/sky/Sky.h"

namespace rc {

void EffectsManager::onCreate() {
    oo = this;
    // The delay leaves time for lights to register on their first frame.
    after(kFirstSwitch, [this] { SetLights(); });
}

void EffectsManager::onDestroy() {
    if (oo == this) oo = nullptr;
}

void EffectsManager::SetLights() {
    if (const Sky* sky = Sky::current()) {
        const bool on = lightsOnAt(sky->hour());
        for (const Ref<Node>& light : nightLights)
            if (light) light->setActive(on);
    }
    after(kPeriod, [this] { SetLights(); });
}

}  // namespace rc

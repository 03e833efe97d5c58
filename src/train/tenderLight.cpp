/*
 * Polls the neighbouring engine on a timer rather than being told of changes, so the lamp can lag
 * behind a switched headlight. Each check reads the unit's current consist, so couplings and
 * splits are picked up too.
 */
#include "train/tenderLight.h"

#include "platform/core/Node.h"
#include "train/engineLights.h"
#include "train/trainUnit.h"

namespace rc {

void tenderLight::onStart() {
    TU = trainUnit::unitOf(&node());
    if (Node* lamp = light.get()) lamp->setActive(false);
    every(1.0, kCheckPeriod, [this] { checkforLight(); });
}

void tenderLight::checkforLight() {
    trainUnit* self = TU.get();
    Node* lamp = light.get();
    if (!self || !lamp || !self->unitsTrain) return;
    const train& t = *self->unitsTrain;
    const int n = t.size();
    trainUnit* neighbour = nullptr;
    // Turned round at the front, a unit's F end faces unit 1 (its coupled end; B is the outer one).
    if (n > 1 && t.firstUnit() == self && self->alg == -1 && (self->clampedB || self->clampedF))
        neighbour = t.units[1].get();
    else if (n >= 2 && t.lastUnit() == self && self->alg == 1 && self->clampedF)
        neighbour = t.units[static_cast<std::size_t>(n - 2)].get();
    else
        return;
    if (!neighbour || !neighbour->isEngine) {
        lamp->setActive(false);
        return;
    }
    // The cast gives null when the engine's lights are missing or of another type, and the lamp
    // then goes off.
    const auto* lights = dynamic_cast<const engineLights*>(neighbour->engLights.get());
    lamp->setActive(lights && engineLights::isOn(lights->hlB));
}

}  // namespace rc

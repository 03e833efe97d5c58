/*
 * Each frame turns the needle to the angle the subclass supplies through needleAngle, then brings
 * the glow parts in line with the engine's cab light.
 */
#include "train/CabGauge.h"

#include "platform/core/Node.h"
#include "train/engineLights.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {

void CabGauge::onFrame() {
    const gpControl* gp = gpControl::oo;
    const trainUnit* engine = TU.get();
    if (!gp || !gp->plrEngine || !engine) return;
    if (gp->plrEngine.get() == engine)
        if (Node* needle = rect_Needle.get()) needle->setLocalRotation(math::euler(0.f, 0.f, needleAngle(*engine)));
    if (glowParts.empty()) return;
    // The cast gives null for lights of another type, and the glow then stays as it was.
    const auto* lights = dynamic_cast<const engineLights*>(engine->engLights.get());
    const Node* first = glowParts.front().get();
    if (!lights || !first) return;
    const bool lit = engineLights::isOn(lights->cabLight);
    // Comparing the first part's own flag means the list is written on a change, not every frame.
    if (lit != first->activeSelf())
        for (const Ref<Node>& part : glowParts)
            if (Node* p = part.get()) p->setActive(lit);
}

}  // namespace rc

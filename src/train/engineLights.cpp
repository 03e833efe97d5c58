/*
 * Switches lamps by flipping the active state of their nodes, so the node itself holds the on or
 * off state; a missing lamp is skipped when toggled and reads as off.
 */
#include "train/engineLights.h"

#include "platform/core/Node.h"

namespace rc {
namespace {
void toggle(const Ref<Node>& light) {
    if (Node* n = light.get()) n->setActive(!n->activeSelf());
}
}  // namespace

void engineLights::onStart() {
    if (Node* n = hlF.get()) n->setActive(false);
    if (Node* n = hlB.get()) n->setActive(false);
}

void engineLights::setHLF() { toggle(hlF); }
void engineLights::setHLB() { toggle(hlB); }
void engineLights::setCabLight() { toggle(cabLight); }

bool engineLights::isOn(const Ref<Node>& light) {
    const Node* n = light.get();
    return n && n->activeSelf();
}

}  // namespace rc

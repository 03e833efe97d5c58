/*
 * Keeps the movable rail, the two rail-guide colliders and the sign in step with `pos`. onStart
 * applies the starting route and switchTrack flips it later, both through setRoute. The rail turns
 * by relative steps, so the scene must place it in its route 0 pose even when `pos` starts at 1.
 */
#include "train/devices/switchBox.h"

#include "platform/core/Node.h"
#include "train/devices/switchSign.h"

namespace rc {

void switchBox::onCreate() {
    if (Node* mc = railgrabMC_0.get()) mc->setLayer(kRailguideLayer);
    if (Node* mc = railgrabMC_1.get()) mc->setLayer(kRailguideLayer);
}

void switchBox::setRoute(int route) {
    if (Node* mc = railgrabMC_0.get()) mc->setActive(route == 0);
    if (Node* mc = railgrabMC_1.get()) mc->setActive(route == 1);
    if (switchSign* sign = signScript.get()) sign->setSign(route);
}

void switchBox::onStart() {
    if (pos == 1) {
        if (Node* rail = switchRail.get()) rail->rotate({0.f, 1.f, 0.f});
        setRoute(1);
    } else if (pos == 0) {
        setRoute(0);
    }
}

void switchBox::switchTrack() {
    if (load != 0) return;
    if (pos == 1) {
        if (Node* rail = switchRail.get()) rail->rotate({0.f, -1.f, 0.f});
        pos = 0;
        setRoute(0);
    } else if (pos == 0) {
        if (Node* rail = switchRail.get()) rail->rotate({0.f, 1.f, 0.f});
        pos = 1;
        setRoute(1);
    }
}

}  // namespace rc

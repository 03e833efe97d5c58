/*
 * Looks up its switch once at creation, then asks it to change over when something enters.
 */
#include "train/devices/autoSwitch.h"

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "train/devices/switchBox.h"

namespace rc {

void autoSwitch::onCreate() { sb = node().getComponentInParent<switchBox>(); }

void autoSwitch::onTriggerEnter(Collider&) {
    switchBox* box = sb.get();
    // switchTrack takes no target, so the position test keeps points already at pushPos from being
    // switched.
    if (autoPush && box && box->pos != pushPos) box->switchTrack();
}

}  // namespace rc

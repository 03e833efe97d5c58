#include "train/devices/loadBox.h"

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "train/devices/switchBox.h"

namespace rc {

void loadBox::onCreate() { sb = node().getComponentInParent<switchBox>(); }

void loadBox::onTriggerEnter(Collider& other) {
    if (other.node().compareTag("TTRailgrab")) return;
    if (switchBox* box = sb.get()) ++box->load;
}

// Leaving mirrors entering, so a turntable guide passing through never drives the count below zero.
void loadBox::onTriggerExit(Collider& other) {
    if (other.node().compareTag("TTRailgrab")) return;
    if (switchBox* box = sb.get()) --box->load;
}

}  // namespace rc

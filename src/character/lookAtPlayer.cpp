/*
 * Polls the controller every frame; without one, or without its camera, the node keeps its
 * rotation.
 */
#include "character/lookAtPlayer.h"

#include "platform/core/Node.h"
#include "train/gpControl.h"

namespace rc {

void lookAtPlayer::onFrame() {
    const gpControl* gp = gpControl::oo;
    const Node* camera = gp ? gp->camPos.get() : nullptr;
    if (camera) node().lookAt(camera->position());
}

}  // namespace rc

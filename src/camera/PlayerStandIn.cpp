#include "camera/PlayerStandIn.h"

#include "camera/UIManager.h"
#include "camera/camFollow.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {

void PlayerStandIn::onCreate() {
    oo = this;
    if (headPos) return;
    Node* head = Node::create("headPos", &node());
    head->setLocalPosition(Vec3(0.f, kEyeHeight, 0.f));
    headPos = head;
}

void PlayerStandIn::onDestroy() {
    if (oo == this) oo = nullptr;
}

void PlayerStandIn::seatIn(trainUnit& engine) {
    const gpControl* gp = gpControl::oo;
    const int side = gp && gp->rCab == -1 ? -1 : 1;
    Node* seat = side == -1 ? engine.cabPosR.get() : engine.cabPos.get();
    if (!seat) seat = &engine.node();
    node().setParent(&engine.node(), false);
    node().setPose(seat->position(), seat->rotation());
    rideCar = &engine;
    inCab = true;
    seatedSide_ = side;
    exitPending_ = false;
}

void PlayerStandIn::onFrame() {
    // The controller's cab side is set just after it takes the engine over: follow it there.
    const gpControl* gp = gpControl::oo;
    trainUnit* engine = rideCar.get();
    if (!gp || !inCab || !engine) return;
    const int side = gp->rCab == -1 ? -1 : 1;
    if (side != seatedSide_) seatIn(*engine);
}

void PlayerStandIn::leaveCab() {
    node().setParent(nullptr, true);
    rideCar.reset();
    seatedSide_ = 0;
    if (!inCab) return;
    inCab = false;
    // Out of the cab zone: the controller hears of it after the next physics step, as of any
    // trigger volume left.
    exitPending_ = true;
}

void PlayerStandIn::placeAt(Vec3 position) { placeAt(position, node().rotation()); }

void PlayerStandIn::placeAt(Vec3 position, Quat rotation) {
    leaveCab();
    // Standing upright: only the heading of the rotation counts.
    node().setPose(position, math::angleAxis(math::yaw(rotation), math::up));
}

void PlayerStandIn::onPhysicsStep() {
    gpControl* gp = gpControl::oo;
    if (exitPending_) {
        exitPending_ = false;
        if (gp) gp->exitCab();
    }
    const UIManager* touch = UIManager::instance;
    camFollow* camera = gp ? dynamic_cast<camFollow*>(gp->camScript.get()) : nullptr;
    if (!touch || !camera) return;
    camera->changeH(touch->inputY);
    if (camera->mode == 2) camera->adjust += touch->inputX * camFollow::kSwingRate * static_cast<float>(Time::fixedDeltaTime());
}

}  // namespace rc

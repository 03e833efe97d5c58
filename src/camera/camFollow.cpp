/*
 * Places the gameplay camera each frame according to `mode`. On foot the camera hangs from the
 * head node and just moves with it; riding, it hangs from the unit and eases toward the eye;
 * outside, it has no parent and is steered by `height`, `adjust` and `distance`. setMode makes the
 * changes of parent, and onAfterFrame itself swaps modes 0 and 1 when the player gains or loses a
 * unit. Look input and the sensor change only those numbers, and followOutside turns them into a
 * pose on the next frame.
 */
#include "camera/camFollow.h"

#include <algorithm>

#include "camera/PlayerStandIn.h"
#include "camera/UIManager.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

void show(const Ref<Node>& node, bool visible) {
    if (Node* n = node.get()) n->setActive(visible);
}

}  // namespace

void camFollow::onStart() {
    if (!cam) cam = node().getComponent<Camera>();
    if (gpControl* gp = gpControl::oo) {
        gp->camScript = this;
        gp->camPos = &node();
    }
    setMode(0);
}

void camFollow::onDestroy() {
    // Clears the controller's link only while it still points here, so a camera that has since
    // registered in its place stays linked.
    if (gpControl* gp = gpControl::oo; gp && gp->camScript.get() == this) gp->camScript.reset();
}

Node* camFollow::head() const {
    const PlayerStandIn* player = PlayerStandIn::oo;
    return player ? player->headPos.get() : nullptr;
}

Node* camFollow::ridden() const {
    const PlayerStandIn* player = PlayerStandIn::oo;
    trainUnit* unit = player ? player->rideCar.get() : nullptr;
    return unit ? &unit->node() : nullptr;
}

bool camFollow::inCab() const {
    const PlayerStandIn* player = PlayerStandIn::oo;
    return mode == 1 && player && player->inCab && player->rideCar;
}

Vec3 camFollow::cabEyePosition(Vec3 head, Quat look) { return head - (look * math::up) * kCabEyeDrop; }

Quat camFollow::cabEyeRotation(Quat look) { return look * math::angleAxis(kCabPitch, math::right); }

Vec3 camFollow::eyePosition(const Node& eye) const {
    return inCab() ? cabEyePosition(eye.position(), eye.rotation()) : eye.position();
}

Quat camFollow::eyeRotation(const Node& eye) const { return inCab() ? cabEyeRotation(eye.rotation()) : eye.rotation(); }

void camFollow::setMode(int m) {
    if (m == 2) {
        mode = 2;
        const gpControl* gp = gpControl::oo;
        trainUnit* first = gp && gp->plrTrain ? gp->plrTrain->firstUnit() : nullptr;
        // With no driven consist the target stays empty, and followOutside then leaves the camera
        // where it is.
        target = first ? &first->node() : nullptr;
        if (first) distance = static_cast<float>(first->camDistance);
        height = kOutsideHeight;
        adjust = kOutsideAdjust;
        tUnit = 0;
        // Released with its world pose kept, so the damped follow starts from the last
        // first-person view.
        node().setParent(nullptr, true);
        // The sensor wakes at the first follow step, once the camera stands outside: in the cab
        // it would feel the unit round it.
        if (gp) show(gp->pnl_carSel, true);
        return;
    }
    if (m == 0 || m == 1) firstPerson(m);
}

void camFollow::firstPerson(int m) {
    show(sensor, false);
    // Must come before the eye is read: inCab() tests for mode 1, and without it the cab's drop
    // and pitch would be left out.
    mode = m;
    if (Node* eye = head()) {
        node().setPose(eyePosition(*eye), eyeRotation(*eye));
        // Riding, the unit is the parent: its motion carries the camera, and onAfterFrame only has
        // to smooth out what the head does relative to it.
        Node* carrier = m == 1 ? ridden() : eye;
        node().setParent(carrier ? carrier : eye, true);
    }
    if (const gpControl* gp = gpControl::oo) show(gp->pnl_carSel, false);
}

void camFollow::changeH(float inputH) {
    if (mode != 2) return;
    height = std::clamp(height + inputH * kLiftRate * static_cast<float>(Time::fixedDeltaTime()), 0.f, kMaxHeight);
}

void camFollow::changeA(float inputA) {
    if (mode != 2) return;
    adjust += inputA * kSwingRate * static_cast<float>(Time::fixedDeltaTime());
}

void camFollow::lift() {
    if (mode != 2) return;
    // Every collider inside reports; the camera rises once a step.
    const std::uint64_t step = Runtime::current().physicsStepCount();
    if (step == liftedStep_) return;
    liftedStep_ = step;
    height = std::clamp(height + static_cast<float>(Time::fixedDeltaTime()) * kLiftRate, 0.f, kMaxHeight);
}

float camFollow::turnTowards(float current, float wanted, float fraction) {
    // From 350 toward 10 with fraction 0.5: the difference is +20, half of it gives 360, which
    // wraps to 0, so the turn crosses north instead of going back through 180.
    return math::wrap360(current + math::deltaAngle(current, wanted) * std::clamp(fraction, 0.f, 1.f));
}

void camFollow::onAfterFrame() {
    const float dt = static_cast<float>(Time::deltaTime());
    if (mode == 0) {
        if (ridden()) setMode(1);
        return;
    }
    if (mode == 1) {
        if (!ridden()) setMode(0);
        if (Node* eye = head()) {
            // A frame of 0.02 s closes a tenth of the gap; the clamp keeps frames longer than 0.2
            // s from overshooting the eye.
            const float t = std::clamp(dt * kHeadSettleRate, 0.f, 1.f);
            node().setPosition(node().position() + (eyePosition(*eye) - node().position()) * t);
            node().setRotation(math::nlerp(node().rotation(), eyeRotation(*eye), t));
        }
        return;
    }
    if (mode == 2) followOutside(dt);
}

void camFollow::followOutside(float dt) {
    const Node* followed = target.get();
    if (!followed) return;
    const Vec3 at = followed->position();
    // The previous heading is read back from the camera's own rotation, so no separate state is
    // kept. A unit heading 90 with adjust 45 draws the view toward 135.
    const float heading = turnTowards(math::yaw(node().rotation()), math::yaw(followed->rotation()) + adjust,
                                      rotationDamping * dt);
    const float wantedHeight = at.y + height;
    const float newHeight = math::lerp(node().position().y, wantedHeight, std::clamp(heightDamping * dt, 0.f, 1.f));
    // The offset is horizontal, so `distance` stays the ground distance whatever the height; the
    // damped height then replaces y.
    temp = at - math::forwardOf(math::angleAxis(heading, math::up)) * distance;
    temp.y = newHeight;
    node().setPosition(temp);
    node().lookAt(at);
    if (Node* volume = sensor.get(); volume && !volume->activeSelf()) volume->setActive(true);
    const float zoom = UIManager::instance ? UIManager::instance->inputZ : 0.f;
    // Applied after the camera is placed, so a pinch shows on the next frame. The clamp also
    // brings a unit's own camDistance into range.
    distance = std::clamp(distance + zoom, kMinDistance, kMaxDistance);
}

}  // namespace rc

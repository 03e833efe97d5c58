/*
 * Turns the state of the driven train into the speedometer's colour, a forced brake and the end
 * panel. Creation publishes the instance through `oo` and installs the crash callback; a
 * one-second timer then checks for backing, while the frame update watches the crash flag and the
 * speed. Scenario scripts change the two limits from outside, so the limit is read afresh each
 * frame. The block tests are static and use straight-line distances only.
 */
#include "scenario/routeControl.h"

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "game/DATA.h"

namespace rc {
namespace {

const Vec4 kOverLimit{1.f, 0.f, 0.f, 1.f};
const Vec4 kWithinLimit{1.f, 1.f, 1.f, 1.f};

// The two ends of a consist: its first and last unit, when both exist.
bool ends(const train* tr, Vec3& first, Vec3& last) {
    if (!tr) return false;
    const trainUnit* a = tr->firstUnit();
    const trainUnit* b = tr->lastUnit();
    if (!a || !b) return false;
    first = a->node().position();
    last = b->node().position();
    return true;
}

// With markers 100 m apart, a point between them at 60 m and 40 m passes; one 20 m past the far
// marker is 120 m from the near one and fails. Both comparisons are strict, so a point exactly on
// a marker is neither within nor out of reach.
bool withinReach(Vec3 p, Vec3 a, Vec3 b, float length) {
    return glm::length(p - a) < length && glm::length(p - b) < length;
}

bool outOfReach(Vec3 p, Vec3 a, Vec3 b, float length) {
    return glm::length(p - a) > length || glm::length(p - b) > length;
}

}  // namespace

void routeControl::onCreate() {
    oo = this;
    nextSL = 99;
    revDistace = 0.f;
    // Outside route levels this returns before the callback is installed. With no DATA at all the
    // component stays.
    if (const DATA* data = DATA::oo; data && data->lvlType != kRouteLevel) {
        destroy(this);
        return;
    }
    // The driven consist running into an AI consist ends the route like a crash.
    trainUnit::routeEndMessage = [](int kind) {
        // `oo` is looked up at call time instead of capturing `this`, so a late call finds null
        // and does nothing.
        if (routeControl* rc = routeControl::oo) rc->showEndMSG(kind);
    };
}

void routeControl::onStart() {
    const gpControl* gp = gpControl::oo;
    if (gp && gp->lvlType == kRouteLevel) every(1.0, 1.0, [this] { checkReverse(); });
}

void routeControl::onDestroy() {
    // An instance that has been replaced must leave its successor's pointer and callback in place.
    if (oo == this) {
        oo = nullptr;
        trainUnit::routeEndMessage = nullptr;
    }
}

void routeControl::onFrame() {
    const gpControl* gp = gpControl::oo;
    if (!gp) return;
    // A crash of the player's train ends the route (the controller raises its flag once).
    if (gp->crashed && !crashShown) {
        crashShown = true;
        showEndMSG(1);
    }
    Text* speedo = gp->txt_Speedo.get();
    if (!speedo) return;
    const trainUnit* engine = gp->plrEngine.get();
    speedo->color = engine && engine->speed > static_cast<float>(currSL) ? kOverLimit : kWithinLimit;
}

// False also covers a missing marker or end unit. A train straddling a marker is neither inside
// nor outside, so the two tests are not opposites.
bool routeControl::trainIsInsideBlock(const train* tr, const Node* bpA, const Node* bpB) {
    Vec3 first, last;
    if (!bpA || !bpB || !ends(tr, first, last)) return false;
    const Vec3 a = bpA->position(), b = bpB->position();
    const float length = glm::length(a - b);
    return withinReach(first, a, b, length) && withinReach(last, a, b, length);
}

bool routeControl::trainIsOutsideBlock(const train* tr, const Node* bpA, const Node* bpB) {
    Vec3 first, last;
    if (!bpA || !bpB || !ends(tr, first, last)) return false;
    const Vec3 a = bpA->position(), b = bpB->position();
    const float length = glm::length(a - b);
    return outOfReach(first, a, b, length) && outOfReach(last, a, b, length);
}

// An unknown code keeps the old text but still opens the panel.
void routeControl::showEndMSG(int res) {
    if (Text* t = txt_msg.get()) {
        switch (res) {
            case 0: t->text = "Route Complete"; break;
            case 1: t->text = "Mission Failed, you crashed the train"; break;
            case 2: t->text = "Mission Failed, you ignored a red signal"; break;
            default: break;
        }
    }
    if (Node* panel = pnl_End.get()) panel->setActive(true);
}

const std::string& routeControl::message() const {
    static const std::string none;
    const Text* t = txt_msg.get();
    return t ? t->text : none;
}

void routeControl::checkReverse() {
    const gpControl* gp = gpControl::oo;
    if (!gp || !gp->plrEngine || !gp->plrTrain) return;
    const trainUnit* first = gp->plrTrain->firstUnit();
    if (!first || first->wheels.empty()) return;
    const WheelCollider* wheel = first->wheels.front().wc.get();
    const RigidBody* body = first->RB.get();
    if (!wheel || !body) return;
    reverseStep(wheel->rpm(), glm::length(body->velocity()));
}

// The check runs once a second, so adding m/s adds metres: backing at 2 m/s gives 2, 4, then 6,
// passing the 5 m allowance on the third check. Rolling forward pays the distance back.
void routeControl::reverseStep(float wheelRate, float speed) {
    gpControl* gp = gpControl::oo;
    if (wheelRate < 0.f) revDistace += speed;
    else if (wheelRate > 0.f && revDistace > 0.f) revDistace -= speed;
    Slider* brake = gp ? gp->sld_Brakes.get() : nullptr;
    // A brake already at 1 or more is left alone, which keeps the message from repeating every
    // second.
    if (revDistace > kReverseAllowance && wheelRate < kReverseRate && brake && brake->value() < 1.f) {
        brake->setValue(10.f);
        gp->setBrakes();
        gp->setMSG("You can not reverse your train here!");
    }
}

}  // namespace rc

/*
 * Polls the stop flag of the crossing's first road waypoint each frame and, when it changes,
 * switches boom, lights and bell together through turnON. The boom then moves in onFrame, while
 * the lights run on a chain of one-shot timers.
 */
#include "traffic/aiTrafficBarrier.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "traffic/aiCarWaypoint.h"
#include "traffic/aiTrafficRRC.h"

namespace rc {

void aiTrafficBarrier::onStart() {
    speed = kEasingRate;
    turnON(0);
}

void aiTrafficBarrier::onFrame() {
    if (moveBarrier) {
        if (Node* boom = barrier.get()) {
            // The blend applies to the turn still left: it is 0.2 after 1 s and reaches 1 at 5 s,
            // which puts the boom exactly on its target.
            boom->setRotation(math::slerp(boom->rotation(), to, std::min(1.f, lTime * speed)));
            lTime += static_cast<float>(Time::deltaTime());
            // Either sign of a quaternion is the same rotation.
            if (std::fabs(glm::dot(boom->rotation(), to)) > kArrived) moveBarrier = false;
        }
    }
    const aiTrafficRRC* crossing = RRC.get();
    const aiCarWaypoint* first = crossing && !crossing->WP.empty() ? crossing->WP.front().get() : nullptr;
    if (!first) return;
    // Comparing with `ON` makes turnON run on changes only; calling it every frame would keep
    // resetting `lTime` and the boom would never move.
    if (first->stop && !ON) turnON(1);
    else if (!first->stop && ON) turnON(0);
}

void aiTrafficBarrier::turnON(int set) {
    AudioSource* bell = RRC ? RRC->soundsignal.get() : nullptr;
    // A pending light timer is dropped first, so closing again soon after opening cannot leave two
    // chains blinking at once.
    if (lightsTimer) cancelTimer(lightsTimer);
    lightsTimer = 0;
    if (set) {
        ON = true;
        setBarrier(1);
        lightsTimer = after(kFirstLightDelay, [this] { showLights(); });
        if (bell && !bell->isPlaying()) bell->play();
    } else {
        ON = false;
        setBarrier(0);
        hideLights();
        if (bell) bell->stop();
    }
}

void aiTrafficBarrier::setBarrier(int pos) {
    lTime = 0.f;
    const Node* target = pos ? posClosed.get() : posOpen.get();
    if (target) to = target->rotation();
    moveBarrier = true;
}

void aiTrafficBarrier::hideLights() {
    if (Node* l = light1.get()) l->setActive(false);
    if (Node* l = light2.get()) l->setActive(false);
}

void aiTrafficBarrier::showLights() {
    // This timer has just fired, so its id is cleared before a new one may be stored.
    lightsTimer = 0;
    Node* first = light1.get();
    Node* second = light2.get();
    if (lightPos == 0) {
        if (first) first->setActive(true);
        if (second) second->setActive(false);
        lightPos = 1;
    } else {
        if (first) first->setActive(false);
        if (second) second->setActive(true);
        lightPos = 0;
    }
    if (ON) lightsTimer = after(kLightPeriod, [this] { showLights(); });
    else hideLights();
}

}  // namespace rc

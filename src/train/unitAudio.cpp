/*
 * Two repeating checks compare the unit's body speed with a rolling limit and start or stop one
 * sound each.
 */
#include "train/unitAudio.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/physics/RigidBody.h"
#include "train/trainUnit.h"

namespace rc {
namespace {
RigidBody* bodyOf(const Ref<trainUnit>& unit) {
    trainUnit* u = unit.get();
    return u ? u->RB.get() : nullptr;
}
}  // namespace

void unitAudio::onStart() {
    // A period drawn per unit keeps the rumble checks of a consist from running in step.
    rumblePeriod_ = Random::range(1.f, 2.f);
    every(kFirstCheck, 1.0, [this] { grindSound(); });
    every(kFirstCheck, rumblePeriod_, [this] { rumbleSound(); });
}

void unitAudio::grindSound() {
    RigidBody* rb = bodyOf(unit);
    AudioSource* s = sndGrind.get();
    if (!rb || !s) return;
    if (glm::length(rb->velocity()) > kRollingSpeed) {
        // The turn rate matters just for starting, and its sign is dropped so curves either way
        // count. At 10 m/s, 0.01 rad/s is a curve of 1000 m radius.
        if (!s->isPlaying() && std::fabs(rb->angularVelocity().y) > kCurveTurnRate) s->play();
    } else if (s->isPlaying()) {
        s->stop();
    }
}

void unitAudio::rumbleSound() {
    RigidBody* rb = bodyOf(unit);
    AudioSource* s = sndRumble1.get();
    if (!rb || !s) return;
    if (glm::length(rb->velocity()) > kRollingSpeed) {
        if (!s->isPlaying()) s->play();
    } else if (s->isPlaying()) {
        s->stop();
    }
}

}  // namespace rc

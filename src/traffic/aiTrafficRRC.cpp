/*
 * Closes the crossing by writing the stop flags of its road waypoints, and closed() reads the
 * state back from the first of them. Nothing else here stores that state, so the flags must be set
 * together.
 */
#include "traffic/aiTrafficRRC.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"
#include "traffic/aiCarWaypoint.h"

namespace rc {

void aiTrafficRRC::onCreate() {
    soundsignal = getComponent<AudioSource>();
    if (AudioSource* bell = soundsignal.get()) bell->positional = true;
}

void aiTrafficRRC::onStart() {
    if (!WP.empty() && WP.front()) every(kCheckPeriod, kCheckPeriod, [this] { checkForTrain(); });
}

bool aiTrafficRRC::closed() const {
    const aiCarWaypoint* first = WP.empty() ? nullptr : WP.front().get();
    return first && first->stop;
}

void aiTrafficRRC::setStops(bool stop) {
    for (const Ref<aiCarWaypoint>& ref : WP)
        if (aiCarWaypoint* wp = ref.get()) wp->stop = stop;
}

void aiTrafficRRC::checkForTrain() {
    // The flags are rebuilt on each check, so leaving early without a train control, or finding no
    // train near, opens the crossing.
    setStops(false);
    const gpControl* gp = gpControl::oo;
    if (!gp) return;
    const Vec3 here = node().position();
    for (const TrainPtr& consist : gp->trains) {
        if (!consist || consist->units.empty()) continue;
        const trainUnit* first = consist->units.front().get();
        const trainUnit* last = consist->units.back().get();
        if (!first || !last) continue;
        const Vec3 front = first->node().position(), rear = last->node().position();
        // For a train whose end units are 100 m apart, both must be within 130 m of the crossing.
        // Speed plays no part, so a train standing on it keeps it closed.
        const float reach = math::distance(front, rear) + kOnCrossingMargin;
        const float toFront = math::distance(front, here), toRear = math::distance(rear, here);
        if (toFront < reach && toRear < reach) {
            setStops(true);
            return;
        }
        if (first->speed > kMovingMph && (toFront < kFrontReach || toRear < kRearReach)) {
            setStops(true);
            return;
        }
    }
}

}  // namespace rc

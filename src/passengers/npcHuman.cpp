/*
 * Drives a passenger from waiting on a platform, through boarding, riding and leaving, to its
 * removal at the exit. npcState is the posture: 0 standing, 1 walking, 2 seated. boardState is the
 * stage of the journey, and arrive advances it each time a walk reaches its target. The slow
 * myUpdate tick makes the choices to stroll, board or get off and detects stuck walkers, while
 * onFrame does the walking. The car's seatsLeft and the platform's waitingPax are shared counts,
 * so each path that abandons a stage has to restore them.
 */
#include "passengers/npcHuman.h"

#include <algorithm>
#include <cmath>

#include "passengers/FakeLitNPC.h"
#include "passengers/PaxCarLights.h"
#include "passengers/paxPlatform.h"
#include "passengers/paxSeat.h"
#include "passengers/paxTrainCar.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/Animator.h"

namespace rc {
namespace {

Vec3 positionOf(const Ref<Node>& n) { return n ? n->position() : Vec3(0.f); }

// Index of the nearest point; a later point wins only when strictly nearer.
int nearestIndex(const std::vector<Ref<Node>>& points, Vec3 from) {
    // With no usable points the result is still 0; pointAt then returns an empty reference if the
    // list itself is empty.
    int best = 0;
    float bestDistance = 1e30f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i]) continue;
        const float d = glm::distance(points[i]->position(), from);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

Ref<Node> pointAt(const std::vector<Ref<Node>>& points, int i) {
    return i >= 0 && i < static_cast<int>(points.size()) ? points[static_cast<std::size_t>(i)] : Ref<Node>();
}

}  // namespace

// Changes the posture and the animator's state together so that the two stay in step.
void npcHuman::setState(int state) {
    npcState = state;
    if (Animator* a = anim.get()) a->setInteger("state", state);
}

void npcHuman::onCreate() {
    if (Animator* a = anim.get()) a->setInteger("state", 0);
    npcState = 0;
    // The random first delay spreads the passengers' ticks over time.
    every(Random::range(static_cast<float>(kFirstTickMin), static_cast<float>(kFirstTickMax)), kTickSeconds, [this] { myUpdate(); });
}

void npcHuman::onStart() {
    // Balanced by the decrement on stepping inside in arrive, or on giving up as stuck in
    // myUpdate.
    if (paxPlatform* platform = paxPL.get()) ++platform->waitingPax;
    lastPos = node().position();
}

void npcHuman::onDestroy() {
    if (paxTrainCar* car = paxTC.get()) car->forget(this);
    if (paxPlatform* platform = paxPL.get()) platform->forget(this);
}

paxPlatform* npcHuman::carPlatform() const {
    const paxTrainCar* car = paxTC.get();
    return car ? car->paxPL.get() : nullptr;
}

void npcHuman::myUpdate() {
    paxPlatform* platform = paxPL.get();
    if (boardState == 0 && platform) {
        if (!platform->paxTCList.empty()) {
            tryToBoard();
        } else if (npcState == 0 && Random::range(0, 100) > 90) {
            // Fewer than one idle tick in ten starts a stroll, and only while no car is listed at
            // the platform.
            targetPoint = platform->randomPointOnPlatform();
            setState(1);
        }
    }
    if (boardState == 5 && npcState == 2) {
        paxTrainCar* car = paxTC.get();
        paxPlatform* stop = carPlatform();
        // The choice is made once per stop. A roll of 30 at a stop that is not the end of the line
        // stores its id, and later ticks skip the roll until the car's platform has another id.
        if (car && car->readyForBoarding && stop && stop->id != stayOnBoardPLID) {
            if (Random::range(0, 100) > 50) unBoard();
            else if (stop->id == paxPlatform::kEndOfLine) unBoard();
            else stayOnBoardPLID = stop->id;
        }
    }
    if (npcState == 1 && (boardState == 0 || boardState == 1)) {
        const Vec3 here = node().position();
        // stuckReset is true on the first tick after standing, when lastPos is out of date, so
        // that tick only records the position. After that, moving less than kStuckDistance in one
        // tick counts as stuck.
        if (glm::distance(here, lastPos) < kStuckDistance && !stuckReset) {
            // A passenger heading for a door already holds a seat in the count and must hand it
            // back.
            if (boardState == 1)
                if (paxTrainCar* car = paxTC.get()) ++car->seatsLeft;
            // Stage 9 with exitPoint 0 as target sends the passenger out along the exit path,
            // where arrive destroys it.
            boardState = 9;
            pathP = 1;
            platform = paxPL.get();
            target = platform ? pointAt(platform->exitPoint, 0) : Ref<Node>();
            if (platform) --platform->waitingPax;
            Log::info("stuck: " + node().name() + " " + std::to_string(boardState));
            return;
        }
        lastPos = here;
        stuckReset = false;
    }
}

void npcHuman::tryToBoard() {
    paxPlatform* platform = paxPL.get();
    if (!platform || platform->paxTCList.empty()) return;
    const int pick = Random::range(0, static_cast<int>(platform->paxTCList.size()));
    paxTrainCar* car = platform->paxTCList[static_cast<std::size_t>(pick)].get();
    if (!car || !car->readyForBoarding || car->seatsLeft <= 0) return;
    paxTC = car;
    // The seat is reserved before the walk begins, so that others choosing this car meanwhile see
    // one fewer.
    --car->seatsLeft;
    boardState = 1;
    // The index found among doorOUT is reused for doorIN after arrival, so both lists must pair
    // the same doors in the same order.
    trainDoor = nearestIndex(car->doorOUT, node().position());
    target = pointAt(car->doorOUT, trainDoor);
    setState(1);
}

void npcHuman::unBoard() {
    paxTrainCar* car = paxTC.get();
    if (!car || !car->readyForBoarding) return;
    // paxPL was cleared on boarding and now becomes the platform where the car stands.
    paxPL = car->paxPL;
    ++car->seatsLeft;
    trainDoor = nearestIndex(car->doorIN, node().position());
    // boardState stays 5 and the target is unchanged, so onFrame reaches stage 5 of arrive, which
    // starts the walk out.
    setState(1);
}

bool npcHuman::nearAnother() const {
    auto scan = [this](const std::vector<Ref<npcHuman>>& others) {
        const Vec3 here = node().position();
        bool near = false;
        for (const Ref<npcHuman>& ref : others) {
            const npcHuman* other = ref.get();
            if (!other || other == this) continue;
            // Two passengers who are both not walking do not count as near, so a standing crowd
            // needs no avoidance.
            if (glm::distance(other->node().position(), here) < kPersonalSpace && (npcState == 1 || other->npcState == 1)) near = true;
        }
        return near;
    };
    if (const paxPlatform* platform = paxPL.get()) return scan(platform->paxOnPlatform);
    if (const paxTrainCar* car = paxTC.get(); car && npcState != 2) return scan(car->paxOnBoard);
    return false;
}

void npcHuman::onFrame() {
    if (npcState != 1) stuckReset = true;

    avoid = false;
    // Stages 2 and 3, from the door to the seat row, use the controller regardless of neighbours;
    // stage 4, the last move to the seat, goes without it.
    if (boardState == 2 || boardState == 3) avoid = true;
    else if (boardState != 4) avoid = nearAnother();
    if (CharacterController* cc = CC.get(); cc && cc->enabled() != avoid) cc->setEnabled(avoid);

    // Read again each frame because a target inside a car moves with it. With no target, the last
    // targetPoint stands, which is how strolls to a plain position work.
    if (target) targetPoint = target->position();

    paxTrainCar* car = paxTC.get();
    if (npcState == 1) {
        if (glm::distance(node().position(), targetPoint) < kArrived) {
            if (boardState == 4) {
                arrive();
                return;
            }
            arrive();
            // The last exit point destroys the node, and nothing more may be done with it this
            // frame.
            if (destroyed()) return;
            walkToTarget();
        } else if (boardState == 1 && car && !car->readyForBoarding) {
            // The car stopped boarding before the passenger reached the door, so the seat is
            // returned and the passenger waits again. The target must be cleared or the next frame
            // would overwrite the new targetPoint.
            ++car->seatsLeft;
            boardState = 0;
            target.reset();
            if (paxPlatform* platform = paxPL.get()) targetPoint = platform->randomPointOnPlatform();
            setState(1);
        } else if ((boardState == 6 || boardState == 7) && car && !car->readyForBoarding) {
            // Caught inside on the way out, the passenger stands still; the check at the end of
            // onFrame resumes the walk when the car is ready again.
            setState(0);
        } else {
            walkToTarget();
        }
    }
    // Read again because arrive clears paxTC when the passenger leaves the car.
    car = paxTC.get();
    if (npcState == 0 && (boardState == 6 || boardState == 7) && car && car->readyForBoarding) setState(1);
}

// Finishes the current stage and sets the next target. Boarding runs 1 to 5: outer door, inner
// door, seat row, seat, seated. Leaving runs 5 to 9: row, inner door, outer door, then the exit
// points. A stroll in stage 0 falls to the default and just stops.
void npcHuman::arrive() {
    paxTrainCar* car = paxTC.get();
    paxPlatform* platform = paxPL.get();
    switch (boardState) {
    case 1:
        boardState = 2;
        if (car) {
            target = pointAt(car->doorIN, trainDoor);
            // As a child of the car the passenger is carried along when it moves.
            node().setParent(&car->node());
            if (PaxCarLights* lights = car->node().getComponent<PaxCarLights>())
                if (FakeLitNPC* figure = node().getComponent<FakeLitNPC>()) lights->npcEntered(*figure);
        }
        break;
    case 2:
        if (platform) {
            --platform->waitingPax;
            platform->forget(this);
        }
        paxPL.reset();
        if (car) {
            car->paxOnBoard.emplace_back(this);
            car->assignSeat(*this);
        }
        target = seat ? seat->rowWP : Ref<Node>();
        boardState = 3;
        break;
    case 3:
        target = seat ? Ref<Node>(&seat->node()) : Ref<Node>();
        boardState = 4;
        break;
    case 4:
        sitDown();
        setState(2);
        boardState = 5;
        startRoutine(sitAdjust(0.5));
        break;
    case 5:
        if (Animator* a = anim.get()) a->setInteger("state", 1);
        boardState = 6;
        // The row point is taken while the seat is still held, before vacateSeat.
        target = seat ? seat->rowWP : Ref<Node>();
        if (car) car->vacateSeat(*this);
        break;
    case 6:
        target = car ? pointAt(car->doorIN, trainDoor) : Ref<Node>();
        boardState = 7;
        break;
    case 7: {
        target = car ? pointAt(car->doorOUT, trainDoor) : Ref<Node>();
        boardState = 8;
        if (platform) node().setParent(&platform->node());
        paxPL = car ? car->paxPL : Ref<paxPlatform>();
        if (paxPlatform* stop = paxPL.get()) stop->paxOnPlatform.emplace_back(this);
        if (car) {
            car->forget(this);
            if (PaxCarLights* lights = car->node().getComponent<PaxCarLights>())
                if (FakeLitNPC* figure = node().getComponent<FakeLitNPC>()) lights->npcLeft(*figure);
        }
        paxTC.reset();
        break;
    }
    case 8:
        boardState = 9;
        target = platform ? pointAt(platform->exitPoint, 0) : Ref<Node>();
        // Point 0 is already the target, so the path goes on from 1: with three points the
        // passenger visits 0, 1 and 2 and is then destroyed.
        pathP = 1;
        break;
    case 9:
        if (platform && pathP < static_cast<int>(platform->exitPoint.size())) {
            target = pointAt(platform->exitPoint, pathP);
            ++pathP;
        } else {
            if (platform) platform->forget(this);
            paxPL.reset();
            destroy(&node());
        }
        break;
    default:
        setState(0);
        break;
    }
}

void npcHuman::walkToTarget() {
    Node& self = node();
    const Vec3 here = self.position();
    const float dt = static_cast<float>(Time::deltaTime());
    // The height difference is dropped so that the figure turns without tilting.
    lookTarget = Vec3(targetPoint.x - here.x, 0.f, targetPoint.z - here.z);
    if (glm::dot(lookTarget, lookTarget) >= 1e-10f)
        self.setRotation(math::rotateTowards(self.rotation(), math::lookRotation(lookTarget), kTurnRate * dt));
    Vec3 n = targetPoint - here;
    const float length = glm::length(n);
    n = length > 1e-5f ? n / length : Vec3(0.f);
    // Forward speed is constant along the current facing, so a passenger still turning walks a
    // curve. Only the vertical part comes from the direction to the target: 3 metres away and 4 up
    // gives n.y 0.8.
    const Vec3 localStep(0.f, n.y, kWalkSpeed);
    if (avoid && CC) {
        CC->move(self.transformDirection(localStep) * static_cast<float>(Time::fixedDeltaTime()));
    } else {
        self.setPosition(here + self.transformDirection(localStep) * dt);
    }
}

void npcHuman::sitDown() {
    Node* at = target.get();
    if (!at) return;
    node().setPosition(at->position());
    node().setRotation(at->rotation());
    Physics::syncTransforms();
}

void npcHuman::sit() {
    const paxSeat* s = seat.get();
    if (!s) return;
    const Node& at = s->node();
    const Vec3 u = at.inverseTransformDirection(math::up);
    // Computed from the seat and not from the current position, so repeated calls do not add up
    // the offsets.
    node().setPosition(at.position() - kSitBack * glm::normalize(at.forward()) - kSitDown * u);
    node().setRotation(at.rotation());
    Physics::syncTransforms();
}

Routine npcHuman::sitAdjust(double time) {
    co_await seconds(time);
    sit();
    // With a first delay of 0.5 the pose is set at 0.5, 1, 1.5 and 2 seconds after sitting down.
    for (int i = 0; i < 3; ++i) {
        co_await seconds(0.5);
        sit();
    }
}

}  // namespace rc

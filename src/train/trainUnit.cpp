/*
 * Drives one unit and manages its couplers. Each physics step reads the consist's axes first, then
 * sets motor torque, brake torque and grip on the wheels through one shared friction curve.
 * Contact callbacks close clamps and merge consists, while trigger exits and tapped pins cut the
 * consist and open the clamps on both sides of the gap. The clamp flags tie these together:
 * contacts test them before coupling, and a repeating update aims the visible coupler heads by
 * them. References used by contacts are gathered in `onCreate`, the tap targets and coupler
 * visuals in `onStart`.
 */
#include "train/trainUnit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "train/Bogie.h"
#include "train/gpControl.h"

#ifdef RC_HAVE_GAME
#include "game/DATA.h"
#endif

namespace rc {
namespace {

// The player data's physics-quality option, where the level has player data.
struct PhysicsQuality {
    bool known = false;  // player data exists
    int value = 0;       // 1 = high
};
// Without player data the result is unknown with value 0. `onStart` then picks the fast update
// period, while `hookRotation` picks the short distance, because only the former looks at `known`.
PhysicsQuality physicsQuality() {
#ifdef RC_HAVE_GAME
    if (const DATA* data = DATA::oo) return {true, data->optPhisycsQ};
#endif
    return {};
}

}  // namespace

void trainUnit::onCreate() {
    for (trainWheel& w : wheels)
        if (WheelCollider* wc = w.wc.get()) wc->motorTorque = kTinyTorque;
    // The working curve starts as wheel 0's. The physics step changes just its stiffness and
    // writes it to each wheel, so the other wheels take over the rest of wheel 0's curve as well.
    if (!wheels.empty())
        if (WheelCollider* first = wheels.front().wc.get()) wfcF = first->forwardFriction;
    RB = node().getComponent<RigidBody>();
    // The hooks and coupler zones are known from the first physics step on: contacts can come
    // before the start step.
    if (Node* c = clampF.get()) hookF = c->parent();
    if (Node* c = clampB.get()) hookB = c->parent();
    if (Node* z = node().find("couplerZoneF")) zoneF = z->getComponent<Collider>();
    if (Node* z = node().find("couplerZoneB")) zoneB = z->getComponent<Collider>();
    // The engine's sound and light components belong to the effects of each unit type; they
    // register themselves in engSounds / engLights when present.
}

void trainUnit::onStart() {
    if (Node* c = clampF.get()) hookF = c->parent();
    if (Node* c = clampB.get()) hookB = c->parent();
    if (Node* c = clampF.get()) tapSplitF = c->find("ZoneTrigger/tapObj_dc");
    if (Node* c = clampB.get()) tapSplitB = c->find("ZoneTrigger/tapObj_dc");
    if (Node* h = hookF.get()) couplerVisF = h->find("couplerF");
    if (Node* h = hookB.get()) couplerVisB = h->find("couplerB");

    const PhysicsQuality quality = physicsQuality();
    if (quality.known && quality.value != 1) {
        optPeriod_ = 0.2;
        // The random first delay of up to a second spreads the units' updates, so a long consist
        // does not aim its couplers all in the same frame.
        every(Random::range(0.f, 1.f), optPeriod_, [this] { optUpdate(); });
    } else {
        optPeriod_ = 0.05;
        every(0.0, optPeriod_, [this] { optUpdate(); });
    }
    // Has to follow the tap target lookups above, since `hideSplitUI` skips targets it has no
    // reference to.
    hideSplitUI(true);
    if (camDistance == 0) camDistance = 15;
}

float trainUnit::torqueFactor(float mph) const {
    // A unit with no top speed reads the curve at 1, which also avoids a division by zero. With a
    // top speed of 60, 30 mph reads the curve at 0.5; a value of 0.25 there leaves a factor of
    // 0.75.
    const float x = topSpeed > 0.f ? mph / topSpeed : 1.f;
    return 1.f - powerCurve.evaluate(x);
}

void trainUnit::onPhysicsStep() {
    const train* consist = unitsTrain.get();
    tAxis = consist ? consist->tAxis * consist->rAxis : 0.f;
    bAxis = consist ? consist->bAxis : 0.f;
    // Comes after the consist's axes are read, so a derailed unit brakes fully whatever the driver
    // demands.
    if (derailed) {
        tAxis = 0.f;
        bAxis = 1.f;
    }
    if (isEngine)
        if (const RigidBody* rb = RB.get()) speed = glm::length(rb->velocity()) * kMphPerMetrePerSecond;

    const WheelCollider* first = wheels.empty() ? nullptr : wheels.front().wc.get();
    const float firstRpm = first ? first->rpm() : 0.f;
    // A unit standing turned round in its consist needs the opposite wheel torque to pull the same
    // way: traction 0.5 with `alg` -1 gives -0.5.
    const float drive = tAxis * static_cast<float>(alg);
    for (trainWheel& w : wheels) {
        WheelCollider* wc = w.wc.get();
        if (!wc) continue;
        if (isEngine) {
            const float f = torqueFactor(speed);
            // The boost needs a released brake and a nearly standing unit. The limit of 500 rpm on
            // wheel 0 ends it when the wheels spin without moving the body.
            if (speed < 1.f && !pauseBrake && bAxis == 0.f && firstRpm < 500.f) {
                // Start-up: four times the torque, on doubled grip, until the unit rolls.
                wc->motorTorque = maxMotorTorque * 4.f * f * drive + kTinyTorque;
                wfcF.stiffness = 2.f;
                wc->forwardFriction = wfcF;
            } else if (speed < topSpeed && !pauseBrake) {
                wc->motorTorque = maxMotorTorque * f * drive + kTinyTorque;
            } else {
                wc->motorTorque = kTinyTorque;
            }
        }
        // The short release outranks both the parking state and the brake axis, so it has to be
        // tested first.
        if (pauseBrake) wc->brakeTorque = 0.f;
        else if (pBrake) wc->brakeTorque = maxBrakeTorque;
        else wc->brakeTorque = maxBrakeTorque * std::fabs(bAxis);

        // A standing wheel holds loosely; a boosted wheel keeps its doubled grip while it turns.
        if (std::fabs(wc->rpm()) < 3.f) wfcF.stiffness = 0.1f;
        else if (wc->forwardFriction.stiffness > 1.f) wfcF.stiffness = 2.f;
        else wfcF.stiffness = 1.f;
        // This is the step's last grip write, so a wheel under 3 rpm ends at 0.1 even if the
        // start-up branch has just given it 2. Above that, the test reads the wheel's own curve,
        // which is how a boost carries on from step to step until the wheel slows below 3 rpm
        // again.
        wc->forwardFriction = wfcF;
    }

    // Tests the consist's brake axis, not `bAxis`, so the full brake forced by a derailment does
    // not by itself start a release. The wheels are already set for this step, so the release
    // reaches them in the next one.
    if (firstRpm < 2.f && consist && consist->bAxis > 0.f && runAB) startRoutine(antiBrake());
    if (calcDeltaRot) getDeltaRot();
}

Routine trainUnit::antiBrake() {
    pauseBrake = true;
    // Disarmed before the first wait, or the following physics steps would start more routines.
    // With the brake still applied, the cycle is 0.05 s released and 2 s held.
    runAB = false;
    co_await seconds(kBrakeReleaseSeconds);
    pauseBrake = false;
    co_await seconds(kBrakeHoldSeconds);
    runAB = true;
}

void trainUnit::getDeltaRot() {
    const float current = math::wrap360(node().localEulerAngles().y);
    float d = oldRot - current;
    // Brings the difference into 0 to 360 before the upper half is folded to negative. From 350 to
    // 10 degrees the difference is 340, which becomes -20; from 10 to 350 it is -340, then 20.
    // Increasing yaw therefore gives a negative result.
    d = d - std::floor(d / 360.f) * 360.f;
    if (d < 0.f) d = 0.f;
    if (d > 360.f) d = 360.f;
    if (d > 180.f) d -= 360.f;
    deltaRotY = d;
    oldRot = current;
}

void trainUnit::hideSplitUI(bool x) {
    if (Node* t = tapSplitF.get()) t->setActive(!x);
    if (Node* t = tapSplitB.get()) t->setActive(!x);
}

void trainUnit::setClampF(bool coupled) {
    if (Node* c = clampF.get()) c->setActive(coupled);
    clampedF = coupled;
}

void trainUnit::setClampB(bool coupled) {
    if (Node* c = clampB.get()) c->setActive(coupled);
    clampedB = coupled;
}

void trainUnit::aimCoupler(Node* visual, bool coupled, Node* target) {
    if (!visual) return;
    if (!coupled) {
        visual->setLocalRotation(math::identity());
        return;
    }
    if (!target) return;
    const Vec3 at = target->position();
    // Takes the head's own height for the target, so the head turns sideways without tilting
    // towards a higher or lower hook.
    visual->lookAt(Vec3(at.x, visual->position().y, at.z));
}

void trainUnit::hookRotation() {
    const gpControl* gp = gpControl::oo;
    const Node* cam = gp ? gp->camPos.get() : nullptr;
    // With no camera to measure from, the distance test is skipped and the couplers are aimed
    // anyway.
    if (cam) {
        const float limit = physicsQuality().value == 1 ? 100.f : 50.f;
        if (math::distance(node().position(), cam->position()) > limit) return;
    }
    aimCoupler(couplerVisF.get(), clampedF, ltHookF.get());
    aimCoupler(couplerVisB.get(), clampedB, ltHookB.get());
}

// ---------------------------------------------------------------------------------------------
// Coupling, splitting and derailment

namespace {

bool isFrontContact(const Node& n) { return n.name() == "nestF" || n.name() == "outerF"; }

float distanceTo(const Node* a, const Node* b) {
    // A missing node counts as infinitely far, so each "nearer than the reach" test fails without
    // a null check of its own.
    return a && b ? math::distance(a->position(), b->position()) : std::numeric_limits<float>::infinity();
}

int indexIn(const gpControl& gp, const train* t) {
    for (std::size_t i = 0; i < gp.trains.size(); ++i)
        if (gp.trains[i].get() == t) return static_cast<int>(i);
    return -1;
}

// The hook a neighbour's sensor belongs to: its parent hook, or the hook above its clamp.
Node* sensorHook(Node& sensor) {
    Node* parent = sensor.parent();
    if (!parent) return nullptr;
    if (parent->name() == "clampF" || parent->name() == "clampB") return parent->parent();
    if (parent->name() == "hookF" || parent->name() == "hookB") return parent;
    return nullptr;
}

}  // namespace

trainUnit* trainUnit::unitOf(Node* n) {
    // A node with no unit above it may still lie on a bogie, whose `TU` link leads to the unit.
    // Scenery gives null, which callers must expect.
    if (!n) return nullptr;
    if (trainUnit* u = n->getComponentInParent<trainUnit>()) return u;
    if (const Bogie* b = n->getComponentInParent<Bogie>()) return b->TU.get();
    return nullptr;
}

void trainUnit::onContactBegin(const Contact& c) {
    Node* other = c.node;
    if (!other) return;
    gpControl* gp = gpControl::oo;
    const bool routeLevel = gp && gp->lvlType == kRouteLevel;
    if (other->layer() == kContactLayer && !routeLevel) {
        // The ends are tested separately, since the contact may lie near either clamp.
        // `coupleTrains` works out the end again and decides which of the two units acts.
        if (!clampedF && distanceTo(other, clampF.get()) < kCouplerReach) coupleTrains(other);
        if (!clampedB && distanceTo(other, clampB.get()) < kCouplerReach) coupleTrains(other);
    }
    const RigidBody* otherBody = c.collider ? c.collider->attachedRigidbody() : nullptr;
    const bool player = other->compareTag("Player") || (otherBody && otherBody->node().compareTag("Player"));
    // Relative speed is in metres per second here: 11 is about 24.6 mph. The `derailed` test keeps
    // later contacts from throwing the unit again.
    if (glm::length(c.relativeVelocity) > kCrashSpeed && !player && !derailed) crashDerail();
    if (routeLevel && gp && unitsTrain && unitsTrain == gp->plrTrain) {
        const trainUnit* hit = unitOf(other);
        if (hit && hit->unitsTrain && hit->unitsTrain->aiTrain && routeEndMessage) routeEndMessage(1);
    }
}

void trainUnit::coupleTrains(Node* hitTr) {
    gpControl* gp = gpControl::oo;
    trainUnit* b = unitOf(hitTr);
    if (!gp || !b || b == this) return;
    const TrainPtr mine = unitsTrain;
    const TrainPtr theirs = b->unitsTrain;
    if (!mine || !theirs) return;
    // The two ends of one consist meeting on a loop: merging it with itself would lose it. The
    // couplers stay open and the units just touch.
    if (mine == theirs) return;

    const bool iAmDriven = mine == gp->plrTrain;
    const bool theyAreDriven = theirs == gp->plrTrain;
    bool acts = iAmDriven;
    // Both units can get this contact, so with no driven consist the list order picks one: of
    // consists 2 and 5, the unit in 2 acts. If either consist is not in the list, neither unit
    // acts.
    if (!iAmDriven && !theyAreDriven) {
        const int a = indexIn(*gp, mine.get()), other = indexIn(*gp, theirs.get());
        acts = a >= 0 && other >= 0 && a < other;
    }
    if (acts) {
        const bool atMyFront = distanceTo(hitTr, clampF.get()) < kCouplerReach;
        setClamp(atMyFront, true);
        const bool atTheirFront = isFrontContact(*hitTr);
        // The acting unit closes the neighbour's clamp too, because the neighbour's own call does
        // not merge or clamp anything.
        b->setClamp(atTheirFront, true);

        // A lone unit is both first and last in its consist, so the end that was touched decides.
        // A single wagon hit at its back couples at the back although it is the first unit.
        const bool myConsistFront = mine->firstUnit() == this && (mine->size() > 1 || atMyFront);
        const bool theirConsistFront = theirs->firstUnit() == b && (theirs->size() > 1 || atTheirFront);
        // The flag passed is true when like ends meet, front to front or back to back, and false
        // when a front meets a back. That is why it is negated here and not in the call above.
        if (myConsistFront) mine->coupleToFront(theirs, theirConsistFront);
        else mine->coupleToBack(theirs, !theirConsistFront);
    }
    if (gp->cameraMode() == 2) gp->setSPC();
}

void trainUnit::onTriggerEnter(Collider& other) {
    Node& n = other.node();
    if (n.compareTag("FreeRollStopper"))
        if (train* t = unitsTrain.get()) t->free = false;
    if (n.name() != "sensF" && n.name() != "sensB") return;
    // The link is stored whether or not the end is coupled, so `aimCoupler` has its target as soon
    // as the clamp closes.
    if (distanceTo(&n, hookF.get()) < kCouplerReach)
        if (Node* h = sensorHook(n)) ltHookF = h;
    if (distanceTo(&n, hookB.get()) < kCouplerReach)
        if (Node* h = sensorHook(n)) ltHookB = h;
}

bool trainUnit::sensorInZone(Collider& sensor) const {
    std::uint32_t mask = 0;
    for (const Ref<Collider>& z : {zoneF, zoneB})
        if (const Collider* zone = z.get()) mask |= 1u << zone->node().layer();
    // With no zones there is nothing to overlap, so the caller takes the exit as a real
    // separation.
    if (mask == 0) return false;
    const Bounds b = sensor.bounds();
    // The sphere uses the longest half extent: extents of 0.2, 0.1 and 0.3 give a radius of 0.3.
    // The floor of 0.01 keeps the query from shrinking to a point.
    const float radius = std::max({b.extents.x, b.extents.y, b.extents.z, 0.01f});
    std::vector<Collider*> found;
    Physics::overlapSphere(b.center, radius, found, 0, mask);
    for (Collider* c : found)
        if (c == zoneF.get() || c == zoneB.get()) return true;
    return false;
}

void trainUnit::openForSplit(bool front) {
    if (Node* c = clamp(front))
        if (Node* target = c->find("ZoneTrigger/tapObj_dc")) target->setActive(false);
    setClamp(front, false);
}

void trainUnit::onTriggerExit(Collider& other) {
    Node& sensor = other.node();
    if (sensor.layer() != kSensorLayer) return;
    trainUnit* b = unitOf(&sensor);
    train* t = unitsTrain.get();
    if (!b || !t || b->unitsTrain.get() != t) return;
    const int mine = t->indexOf(this);
    const int theirs = t->indexOf(b);
    // Of the two units, the one nearer the consist's front makes the cut, so a gap is split once.
    // Between units 2 and 3, unit 2 cuts at index 3 and unit 3 returns here.
    if (mine < 0 || theirs <= mine) return;
    // The platform reports the sensor leaving any collider of this body; only leaving the coupler
    // zones means the units came apart.
    if (sensorInZone(other)) return;
    t->splitTrain(theirs);
    b->setClamp(sensor.name() == "sensF", false);
    setClamp(distanceTo(clampF.get(), &sensor) < kCouplerReach, false);
}

void trainUnit::manualSplit(Node* pushedHook) {
    gpControl* gp = gpControl::oo;
    if (!pushedHook) return;
    // Only hooks count; a scene whose clamp mask leaves their layer out still finds them.
    const std::uint32_t mask = (gp ? gp->clampMask : 0u) | (1u << kHookLayer);
    std::vector<Collider*> near;
    Physics::overlapSphere(pushedHook->position(), kHookSearch, near, 0, mask);
    Node* neighbourHook = nullptr;
    for (Collider* c : near) {
        Node& n = c->node();
        Node* parent = n.parent();
        if (n.layer() != kHookLayer || !parent || parent == pushedHook) continue;
        // This unit's own hooks are beside the clamp too; the neighbour's is the one wanted.
        if (parent == hookF.get() || parent == hookB.get()) continue;
        neighbourHook = parent;
        break;
    }
    trainUnit* b = unitOf(neighbourHook);
    train* t = unitsTrain.get();
    if (b && t && b != this) {
        if (b->unitsTrain.get() == t) {
            // The cut index is the unit behind the gap, whichever side was tapped: units 4 and 5
            // are cut at 5.
            const int cut = std::max(t->indexOf(this), t->indexOf(b));
            t->splitTrain(cut);
        }
        if (neighbourHook->name() == "hookF") b->openForSplit(true);
        else if (neighbourHook->name() == "hookB") b->openForSplit(false);
        openForSplit(distanceTo(clampF.get(), neighbourHook) < kCouplerReach);
    }
    // After a cut the engine may belong to a different consist object, so the driven consist is
    // taken from the engine again.
    if (gp)
        if (trainUnit* engine = gp->plrEngine.get())
            if (engine->unitsTrain && engine->unitsTrain != gp->plrTrain) gp->plrTrain = engine->unitsTrain;
}

void trainUnit::crashDerail() {
    for (const Ref<Bogie>& b : bogies)
        if (Bogie* bogie = b.get()) bogie->Derail();
    if (RigidBody* rb = RB.get()) {
        // The throw has no guard here; `onContactBegin` tests `derailed` before calling.
        // `markDerailed` limits just the flag and the crash report to once.
        rb->addRelativeForce(node().right() * kCrashImpulse, ForceMode::Impulse);
        rb->addRelativeTorque(node().up() * kCrashSpin, ForceMode::Acceleration);
    }
    markDerailed();
}

void trainUnit::markDerailed() {
    if (derailed) return;
    derailed = true;
    if (gpControl* gp = gpControl::oo) gp->setCrash();
}

}  // namespace rc

#include "character/characterX.h"

#include <algorithm>
#include <cmath>

#include "camera/UIManager.h"
#include "camera/camFollow.h"
#include "character/CharacterAutomation.h"
#include "character/Climb.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "train/gpControl.h"
#include "train/trainDoorPart.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"
#ifdef RC_HAVE_STORAGE
#include "platform/storage/Prefs.h"
#endif

namespace rc {
namespace {

float dtStep() { return static_cast<float>(Time::fixedDeltaTime()); }

camFollow* gameplayCamera() {
    const gpControl* gp = gpControl::oo;
    return gp ? gp->camScript.get() : nullptr;
}

trainUnit* unitAmongParents(Node* node) { return trainUnit::unitOf(node); }

// The player looks about only while the gameplay view is the one shown: the mode switch turns the
// gameplay camera off in the track builder and on the map. A scene without one always looks.
bool lookInputLive() {
    const camFollow* camera = gameplayCamera();
    return !camera || camera->isActiveAndEnabled();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

void characterX::onCreate() {
    oo = this;
    PlayerStandIn::oo = this;
    if (!RB) RB = node().getComponent<RigidBody>();
    // Made only if none was assigned: the head look and the seated pose both work on this node.
    if (!headPos) {
        Node* head = Node::create("headPos", &node());
        head->setLocalPosition(Vec3(0.f, kStandingHeight, 0.f));
        headPos = head;
    }
}

void characterX::onStart() {
    // After the scene is built: these replace the stand-in's probes of the same names.
    registerCharacterAutomation();
    if (gpControl* gp = gpControl::oo) gp->player = &node();
    Node* marker = Node::create("_POS");
    marker->setPosition(node().position());
    positioner_ = marker;
    // Gives KeepOnTracks a place to return to even if its very first check finds no track.
    lastGoodPosition_ = node().position();
#ifdef RC_HAVE_STORAGE
    // The stored option can switch the inversion on but not off: a flag already set stays set.
    optInvertY = optInvertY || storage::Prefs::getInt(storage::PrefKey::optInvertY, 0) != 0;
#endif
}

void characterX::onDestroy() {
    // Cleared only while they still point here, so a successor that has already registered keeps
    // its place.
    if (oo == this) oo = nullptr;
    if (PlayerStandIn::oo == this) PlayerStandIn::oo = nullptr;
    if (Node* marker = positioner_.get()) destroy(marker);
}

// ---------------------------------------------------------------------------------------------
// Every physics step

void characterX::onPhysicsStep() {
    gpControl* gp = gpControl::oo;
    if (!gp || !gp->camScript) return;
    const float dt = dtStep();
    lowestY = std::min(lowestY, node().position().y);
    followSeatedSide();
    RigidBody* body = RB.get();
    if (body && !body->isKinematic) movementControl(dt);
    headLookControl(dt);
    if (inCab) {
        inCabTimer -= dt;
        if (inCabTimer < 0.f) {
            inCab = false;
            gp->exitCab();
        }
    }
}

void characterX::keepUpright() {
    RigidBody* body = RB.get();
    if (!body) return;
    // What carries the character: the ridden unit, or the train it climbed onto until it touches it.
    Vec3 carrier = carried_;
    if (onCar_)
        if (const trainUnit* unit = rideCar.get())
            if (const RigidBody* unitBody = unit->RB.get()) carrier = unitBody->velocity();
    // Walking is by position commands: a push from a contact never turns into a slide or a throw.
    Vec3 v = body->velocity();
    v.x = carrier.x;
    v.z = carrier.z;
    // Riding, the move to the marker carries the character: it keeps pressing on the floor, but a
    // fall gathered step by step would sink it into the floor whenever a contact began and the
    // marker was re-attached there.
    v.y = std::min(v.y, carrier.y + kMaxRise);
    if (rideCar && onCar_ && !isClimbing) v.y = std::max(v.y, carrier.y - kRidePress);
    body->setVelocity(v);
    body->setAngularVelocity(Vec3(0.f));
}

void characterX::movementControl(float dt) {
    RigidBody* body = RB.get();
    // A derailed unit on the move carries nobody: moved to its marker while the unit tumbles, the
    // character would be pushed into whatever the wreck meets and push it in turn.
    if (const trainUnit* unit = rideCar.get(); unit && unit->derailed)
        if (const RigidBody* b = unit->RB.get();
            b && (glm::length(b->velocity()) > kWreckMoving || glm::length(b->angularVelocity()) > kWreckMoving))
            dropRide();
    keepUpright();
    inputs = Vec3(Input::axis("cmX"), 0.f, Input::axis("cmZ"));
    // Drags made in the track builder or on the map orbit those views, not the player's look.
    const UIManager* touch = lookInputLive() ? UIManager::instance : nullptr;
    rot = touch ? touch->inputX : 0.f;
    rotH = touch ? touch->inputY : 0.f;
    if (wallStop_) {
        inputs.x *= kWallStopFactor;
        inputs.z *= kWallStopFactor;
    }
    const Quat facing = node().rotation();
    inputs = facing * inputs;
    const bool riding = rideCar && onCar_ && !isClimbing;
    if (glm::dot(inputs, inputs) < 1e-10f) {
        if (riding) {
            Node* marker = positioner_.get();
            if (marker && math::distance(marker->position(), node().position()) > kMarkerSlack) reattachMarker();
            if (marker) body->movePosition(marker->position());
        }
    } else {
        const float speed = movSpeed * (onCar_ ? kOnCarSpeedFactor : 1.f);
        body->movePosition(node().position() + inputs * dt * speed);
        if (riding) reattachMarker();
    }
    rideRot_ = 0.f;
    if (onCar_)
        if (const trainUnit* unit = rideCar.get())
            if (std::abs(unit->deltaRotY) < kMaxRideTurn) rideRot_ = -unit->deltaRotY;
    // Upright whatever the contacts did: only the heading is kept, then the turn is applied.
    const float heading = math::yaw(node().rotation()) + rot * rotSpeed * dt + rideRot_;
    body->moveRotation(math::angleAxis(heading, math::up));
    if (camFollow* camera = gameplayCamera()) {
        camera->changeH(rotH);
        if (camera->mode == 2) camera->adjust += rot * camFollow::kSwingRate * dt;
    }
}

void characterX::headLookControl(float dt) {
    Node* head = headPos.get();
    if (!head) return;
    float pitch = math::eulerAngles(head->localRotation()).x;
    if (pitch > 180.f) pitch -= 360.f;
    float rate = rotH * (optInvertY ? kHeadRate : -kHeadRate);
    // At a limit the player's input is overruled and the head is driven back: at 46 degrees the
    // rate is -40 whatever the drag says.
    if (pitch >= kHeadLimit) rate = -kHeadRate;
    else if (pitch <= -kHeadLimit) rate = kHeadRate;
    head->setLocalRotation(head->localRotation() * math::angleAxis(rate * dt, Vec3(1.f, 0.f, 0.f)));
}

// ---------------------------------------------------------------------------------------------
// Riding

void characterX::reattachMarker() {
    Node* marker = positioner_.get();
    trainUnit* unit = rideCar.get();
    if (!marker) return;
    marker->setParent(unit ? &unit->node() : nullptr, true);
    marker->setPosition(node().position());
}

// Ends a ride from this side, without waiting for the contacts to end. Contact ends that arrive
// later are ignored, because onContactEnd returns while `onCar_` is false.
void characterX::dropRide() {
    if (trainUnit* unit = rideCar.get()) unit->calcDeltaRot = false;
    onCar_ = false;
    rideCar.reset();
    contactPoints = 0;
    if (Node* marker = positioner_.get()) marker->setParent(nullptr, true);
}

void characterX::onContactBegin(const Contact& c) {
    trainUnit* unit = unitAmongParents(c.node);
    if (!unit) return;
    rideCar = unit;
    unit->calcDeltaRot = true;
    onCar_ = true;
    wallStop_ = true;
    // From the first touch keepUpright takes the unit's own velocity, so the one handed over by a
    // climb is no longer wanted.
    carried_ = Vec3(0.f);
    ++contactPoints;
    // A new touch starts the 0.1 s afresh; the old timer would otherwise clear `wallStop_` too
    // early.
    if (wallStopTimer_) cancelTimer(wallStopTimer_);
    wallStopTimer_ = after(kWallStopSeconds, [this] {
        wallStop_ = false;
        wallStopTimer_ = 0;
    });
    reattachMarker();
}

void characterX::onContactEnd(const Contact& c) {
    if (!onCar_ || !unitAmongParents(c.node)) return;
    --contactPoints;
    // The ride lasts as long as one contact does: of two, the first to end leaves 1 and changes
    // nothing, the second ends the ride.
    if (contactPoints > 0) return;
    if (trainUnit* unit = rideCar.get()) unit->calcDeltaRot = false;
    onCar_ = false;
    rideCar.reset();
}

// ---------------------------------------------------------------------------------------------
// Cab volumes

void characterX::onTriggerEnter(Collider& other) {
    Node& volume = other.node();
    const bool front = volume.compareTag("unitControlZone");
    if (!front && !volume.compareTag("unitControlZoneR")) return;
    gpControl* gp = gpControl::oo;
    inCab = true;
    inCabTimer = kCabSeconds;
    if (!gp) return;
    // Already in the volume: the controller's taking over must not seat the character elsewhere.
    enteringCab_ = true;
    gp->enterCab(unitAmongParents(&volume));
    enteringCab_ = false;
    gp->rCab = front ? 1 : -1;
}

void characterX::onTriggerStay(Collider& other) {
    // Refills the timer that onPhysicsStep counts down, so it runs out only once the reports stop.
    if (other.node().compareTag("unitControlZone") || other.node().compareTag("unitControlZoneR")) inCabTimer = kCabSeconds;
}

void characterX::onTriggerExit(Collider& other) {
    if (!other.node().compareTag("unitControlZone") && !other.node().compareTag("unitControlZoneR")) return;
    // False when the timer has already taken the cab away and told the controller.
    if (!inCab) return;
    inCab = false;
    if (gpControl* gp = gpControl::oo) gp->exitCab();
}

// ---------------------------------------------------------------------------------------------
// Moves made by the gameplay controller

void characterX::placeAt(Vec3 position, Quat rotation) {
    // Comes first because it frees the marker: left on the old unit, it would go on carrying the
    // character with that unit.
    dropRide();
    carried_ = Vec3(0.f);
    node().setParent(nullptr, true);
    // Only the heading of the given rotation is used, so a tilted marker or seat can't tip the
    // character over.
    node().setPose(position, math::angleAxis(math::yaw(rotation), math::up));
    if (RigidBody* body = RB.get()) body->setVelocity(Vec3(0.f));
    // Out of the cab volume: the trigger's leave event (or the cab timer) tells the controller.
}

void characterX::seatIn(trainUnit& engine) {
    if (enteringCab_) return;
    const gpControl* gp = gpControl::oo;
    const int side = gp && gp->rCab == -1 ? -1 : 1;
    const Node* seat = side == -1 ? engine.cabPosR.get() : engine.cabPos.get();
    if (!seat) seat = &engine.node();
    placeAt(floorBelow(seat->position()), seat->rotation());
    // Standing in the volume: driving starts at once; the volume keeps it going.
    inCab = true;
    inCabTimer = kCabSeconds;
    seatedIn_ = &engine;
    seatedSide_ = side;
}

void characterX::followSeatedSide() {
    // The controller names the cab's side just after it takes the engine over: until the cab
    // volume has felt the character, the character follows it to the other cab.
    trainUnit* engine = seatedIn_.get();
    const gpControl* gp = gpControl::oo;
    if (!engine || !gp) return;
    const int side = gp->rCab == -1 ? -1 : 1;
    if (side != seatedSide_ && gp->plrEngine.get() == engine) seatIn(*engine);
    seatedIn_.reset();
}

Vec3 characterX::floorBelow(Vec3 point) const {
    // Whatever the character would stand on below the point (its own layer and triggers aside).
    const int own = node().layer();
    std::uint32_t mask = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (layer != own && !Physics::getIgnoreLayerCollision(layer, own)) mask |= 1u << layer;
    RaycastHit hit;
    if (Physics::raycast(point, -math::up, hit, kFloorReach, mask, QueryTriggers::Ignore)) return hit.point + math::up * 0.02f;
    return point;
}

void characterX::jumpToStart(Node* pos) {
    if (!pos) return;
    placeAt(pos->position(), pos->rotation());
    if (camFollow* camera = gameplayCamera()) camera->setMode(0);
}

// Works as a checkpoint: a call that finds track within reach stores the present position, and one
// that finds none puts the character back at the last stored one.
void characterX::KeepOnTracks() {
    Log::info("Experimental player close to tracks check function is active");
    const std::vector<Collider*> near = Physics::overlapSphere(node().position(), kTrackReach, lm_Tracks);
    if (near.empty()) {
        Log::info("GET BACK TO TRACKS");
        placeAt(lastGoodPosition_, node().rotation());
        return;
    }
    lastGoodPosition_ = node().position();
}

// ---------------------------------------------------------------------------------------------
// Sitting

void characterX::setPose(float capsuleHeight, float headHeight, bool seated) {
    if (CapsuleCollider* capsule = bodyCollider.get()) {
        capsule->height = capsuleHeight;
        // The centre sits at half the height, which keeps the capsule's foot at the node's origin:
        // 0.9 for 1.8 m standing, 0.35 for 0.7 m seated.
        capsule->center = Vec3(0.f, capsuleHeight * 0.5f, 0.f);
    }
    if (Node* head = headPos.get()) {
        Vec3 local = head->localPosition();
        local.y = headHeight;
        head->setLocalPosition(local);
    }
    isSitting = seated;
}

// Toggles between the two poses. Sitting down is refused during a climb, standing up is not.
void characterX::Sit() {
    if (isSitting) {
        setPose(kStandingHeight, kStandingHeight, false);
        return;
    }
    if (isClimbing) return;
    setPose(kSeatedHeight, kSeatedHead, true);
}

// Sets the pose instead of toggling it, so repeating the call leaves the character seated.
void characterX::SitDown(float height) { setPose(kSeatedHeight, height, true); }

void characterX::StandUp() { setPose(kStandingHeight, kStandingHeight, false); }

// ---------------------------------------------------------------------------------------------
// Climbing

void characterX::OpenDoor() {
    if (const Climb* spot = climb.get())
        if (trainDoorPart* door = spot->door.get()) door->open();
}

void characterX::CloseDoor() {
    if (const Climb* spot = climb.get())
        if (trainDoorPart* door = spot->door.get()) door->close();
}

void characterX::StartClimb() {
    // The isClimbing test keeps a second routine from moving the same body during a climb.
    if (!climb || isClimbing) return;
    startRoutine(climbRoutine());
}

Routine characterX::climbRoutine() {
    // The routine's own reference to the spot: `climb` is a shared field, and this one is tested
    // again after the waits.
    const Ref<Climb> spotRef = climb;
    RigidBody* body = RB.get();
    if (!spotRef || !body) co_return;
    const bool up = spotRef->type == 0;
    const Node* from = up ? spotRef->posDown.get() : spotRef->posUp.get();
    const Node* to = up ? spotRef->posUp.get() : spotRef->posDown.get();
    if (!from || !to) co_return;
    const Ref<Node> fromRef(const_cast<Node*>(from)), toRef(const_cast<Node*>(to));

    isClimbing = true;
    // A kinematic body keeps movementControl out, and with the colliders off the character can
    // pass in a straight line through whatever lies between the two ends.
    body->setKinematic(true);
    if (Collider* c = bodyCollider.get()) c->setEnabled(false);
    if (Collider* c = feetCollider.get()) c->setEnabled(false);
    contactPoints = 0;

    bool openedForClimb = false;
    const Ref<trainDoorPart> doorRef = spotRef->door;
    if (trainDoorPart* door = doorRef.get()) {
        if (!door->isOpen) {
            door->open();
            // Remembered so that only a door opened here is shut again at the end; one that was
            // already open stays open.
            openedForClimb = true;
            while (doorRef && doorRef->move) co_await seconds(kDoorWait);
        }
    }

    // The ends are read every frame: on a moving car they move with it.
    const Vec3 start = fromRef ? fromRef->position() : node().position();
    float f = 0.f;
    while (f < 1.f) {
        const Vec3 end = toRef ? toRef->position() : start;
        node().setPosition(start + (end - start) * std::clamp(f, 0.f, 1.f));
        f += kClimbFraction;
        co_await endOfFrame();
    }
    // The loop's last step was at nine tenths of the way (`f` runs 0, 0.1 ... 0.9), so the end
    // point is set here. It is set once more a frame later because the car may have moved on.
    if (toRef) node().setPosition(toRef->position());
    co_await endOfFrame();
    if (toRef) node().setPosition(toRef->position());

    Climb* spot = spotRef.get();
    if (spot && !spot->trainRB)
        if (const unitContainer* container = spot->node().root()->getComponent<unitContainer>())
            if (const trainUnit* unit = container->containedUnit.get()) spot->trainRB = unit->RB.get();

    node().setParent(nullptr, true);
    isClimbing = false;
    body->setKinematic(false);
    // Zero unless the spot has a train body. On a moving train keepUpright holds the character at
    // this speed until it touches the car, so the car doesn't slide away beneath it.
    carried_ = Vec3(0.f);
    if (spot)
        if (const RigidBody* trainBody = spot->trainRB.get()) carried_ = trainBody->velocity();
    body->setVelocity(carried_);
    // Switched on only after the body has its velocity, so the first contacts find it already
    // moving with the train.
    if (Collider* c = bodyCollider.get()) c->setEnabled(true);
    if (Collider* c = feetCollider.get()) c->setEnabled(true);
    if (openedForClimb)
        if (trainDoorPart* door = doorRef.get(); door && door->isOpen) door->close();
    // Released here because Climb's exit handler leaves the claim alone during a climb.
    climb.reset();

    // Time for contacts with the car to begin after a climb up. If there are none by then, as
    // after a climb down to the ground, the ride kept from before is dropped.
    co_await seconds(kClimbSettle);
    if (contactPoints <= 0 && rideCar) {
        if (trainUnit* unit = rideCar.get()) unit->calcDeltaRot = false;
        onCar_ = false;
        rideCar.reset();
    }
}

}  // namespace rc

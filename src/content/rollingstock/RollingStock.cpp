#include "content/rollingstock/RollingStock.h"
#include "content/rollingstock/PlayerFittings.h"
#include "content/rollingstock/TrainFxAutomation.h"
#include "content/rollingstock/UnitFx.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/rollingstock/RollingStockMeshes.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/math/AnimationCurve.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CouplerHold.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RailGrip.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "train/Bogie.h"
#include "train/CenterOfMass.h"
#include "content/rollingstock/FreightParts.h"
#include "content/rollingstock/PassengerParts.h"
#include "train/trainDoorPart.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

namespace rc::content {
namespace {

using namespace stock;

constexpr float kGravity = 9.81f;
constexpr float kRailCentre = 1.435f * 0.5f + 0.036f;  // wheel contact line from the track centre, metres
constexpr float kBrakeDeceleration = 0.42f;  // m/s^2 at full brake on the level (30 mph stops in ~215 m)
constexpr float kBogieMass = 6000.f;        // kg
constexpr float kWheelBase = 2.5f;          // axle spacing in a bogie, metres
constexpr float kCouplerReach = 0.565f;     // metres beyond the headstock: half the 1.13 m gap
constexpr float kTravel = 0.25f;            // suspension travel, metres
constexpr float kTarget = 0.5f;             // spring rest point, fraction of the travel
constexpr float kStaticSag = 0.06f;         // spring compression under the unit's weight, metres
constexpr float kHookHeight = 1.05f;        // couplers above the rail top, metres
// A coupled neighbour's sensor sits kUnitGap - kSensorReach beyond this unit's hook (0.93 m at the
// placement gap, 0.83 m when the contacts have just met). The zone holds it until the gap has grown
// by about a quarter of a metre: then the units have come apart.
constexpr float kSensorReach = 0.2f;        // sensor centre beyond its own hook, metres
constexpr float kSensorRadius = 0.15f;      // metres
constexpr float kZoneNear = 0.2f;           // coupler zone from this far beyond the hook...
constexpr float kZoneFar = 1.05f;           // ...to this far, metres
constexpr int kZoneLayer = 2;               // "Ignore Raycast": taps and queries look through it
constexpr float kMaxTurnRate = 7.f;         // rad/s a unit body may turn at (a crash spins it at most this fast)

// What differs between unit types; everything else (couplers, bogies, brakes) follows from it.
struct StockType {
    const char* name = "";
    UnitTemplate info;
    float mass = 0.f;          // kg, the whole unit
    float bogieCentre = 0.f;   // metres from the middle to each bogie pivot
    float wheelRadius = 0.46f; // metres
    float topSpeed = 0.f;      // mph (engines)
    float motorTorque = 0.f;   // N m per wheel (engines)
    AnimationCurve powerCurve; // engines
    float comHeight = 1.3f;    // centre of mass above the rail, metres
    bool frontCab = false, rearCab = false;
    int camDistance = 0;
    std::function<MeshPtr(float hl)> mesh;
    std::function<void(Node* body, float hl)> doors;  // the unit's doors, if it has any
    std::function<void(Node* body, trainUnit& unit, float hl)> freight;  // freight parts, after the bogies
};


StockType stockType(const char* name, UnitTemplate info, float mass, float bogieCentre, float wheelRadius) {
    StockType t;
    t.name = name;
    t.info = std::move(info);
    t.mass = mass;
    t.bogieCentre = bogieCentre;
    t.wheelRadius = wheelRadius;
    return t;
}

const Livery kRed{{0.60f, 0.13f, 0.10f, 1.f}, {0.93f, 0.86f, 0.66f, 1.f}};
const Livery kYellow{{0.86f, 0.62f, 0.12f, 1.f}, {0.12f, 0.12f, 0.12f, 1.f}};
const Livery kBlack{{0.12f, 0.12f, 0.13f, 1.f}, {0.72f, 0.58f, 0.22f, 1.f}};
const Livery kBrown{{0.42f, 0.22f, 0.14f, 1.f}, {0.33f, 0.17f, 0.11f, 1.f}};
const Livery kGrey{{0.30f, 0.31f, 0.33f, 1.f}, {0.2f, 0.2f, 0.2f, 1.f}};

// Diesel traction falls off gently and then fast toward the top speed.
AnimationCurve dieselCurve() { return AnimationCurve::easeInOut(0.f, 0.f, 1.f, 1.f); }
// Steam pulls hardest at low speed and loses it steadily.
AnimationCurve steamCurve() { return AnimationCurve::linear(0.f, 0.f, 1.f, 0.85f); }

MaterialPtr bodyMaterial() {
    static const MaterialPtr m = Material::create("mtl_rollingstock", Vec4(1.f));
    return m;
}

Node* child(Node* parent, const char* name, Vec3 local) {
    Node* n = Node::create(name, parent);
    n->setLocalPosition(local);
    return n;
}

template <class C>
C* box(Node* node, Vec3 size, Vec3 center = Vec3(0.f), bool trigger = false) {
    BoxCollider* c = node->addComponent<BoxCollider>();
    c->size = size;
    c->center = center;
    c->isTrigger = trigger;
    return c;
}

// One coupler end: hook (layer 10) with its visible head, the clamp that holds the neighbour when
// coupled (inactive until then), the uncoupling pin under the clamp, the sensor and the contact
// colliders that meet the neighbour's. `s` is +1 at the front (F), -1 at the back (B).
Node* couplerEnd(Node* body, float hl, float s, trainUnit& unit) {
    const bool front = s > 0.f;
    const char* end = front ? "F" : "B";
    const float y = kHookHeight;
    Node* hook = child(body, front ? "hookF" : "hookB", Vec3(0.f, y, s * hl));
    if (!front) hook->setLocalRotation(math::angleAxis(180.f, math::up));
    Node* hookShape = child(hook, "hookCollider", Vec3(0.f, 0.f, 0.3f));
    box<BoxCollider>(hookShape, Vec3(0.3f, 0.3f, 0.4f), Vec3(0.f), true);
    hookShape->setLayer(kHookLayer);

    Node* head = child(hook, front ? "couplerF" : "couplerB", Vec3(0.f));
    head->addComponent<MeshRenderer>(couplerMesh(kGrey), bodyMaterial());

    Node* clamp = child(hook, front ? "clampF" : "clampB", Vec3(0.f, 0.f, kCouplerReach));
    clamp->addComponent<CouplerHold>();
    Node* zone = child(clamp, "ZoneTrigger", Vec3(0.f));
    Node* pin = child(zone, "tapObj_dc", Vec3(0.f, 0.55f, -0.1f));
    pin->setTag("Pin");
    pin->setLayer(kTapLayer);
    box<BoxCollider>(pin, Vec3(0.6f, 0.6f, 0.6f), Vec3(0.f), true);
    pin->addComponent<MeshRenderer>(procedural::box(Vec3(0.16f, 0.5f, 0.16f), Vec4(0.95f, 0.75f, 0.15f, 1.f)), bodyMaterial());
    clamp->setActive(false);

    // The sensor stays clear of the neighbour's sensor and contacts: it only ever overlaps the
    // neighbour's coupler zone.
    Node* sensor = child(hook, std::string("sens").append(end).c_str(), Vec3(0.f, 0.f, kSensorReach));
    SphereCollider* sense = sensor->addComponent<SphereCollider>();
    sense->radius = kSensorRadius;
    sense->isTrigger = true;
    sensor->setLayer(kCouplerSensorLayer);

    // The unit's trigger volume at this end, where a coupled neighbour's sensor sits.
    Node* couplerZone = child(body, std::string("couplerZone").append(end).c_str(),
                              Vec3(0.f, y, s * (hl + (kZoneNear + kZoneFar) * 0.5f)));
    box<BoxCollider>(couplerZone, Vec3(1.2f, 0.7f, kZoneFar - kZoneNear), Vec3(0.f), true);
    couplerZone->setLayer(kZoneLayer);

    Node* nest = child(hook, std::string("nest").append(end).c_str(), Vec3(0.f, 0.f, kCouplerReach - 0.2f));
    box<BoxCollider>(nest, Vec3(0.5f, 0.4f, 0.3f));
    nest->setLayer(kCouplerContactLayer);
    if (front) {
        Node* outer = child(hook, "outerF", Vec3(0.f, 0.f, kCouplerReach - 0.45f));
        box<BoxCollider>(outer, Vec3(0.9f, 0.4f, 0.2f));
        outer->setLayer(kCouplerContactLayer);
    }
    if (front) unit.clampF = clamp;
    else unit.clampB = clamp;
    return hook;
}

// A bogie: its own body on a vertical hinge under the unit, four wheels on the rails and the
// rail grips that follow the rail guide.
Bogie* bogie(Node* root, RigidBody* bodyRb, const StockType& t, float z, const char* name, trainUnit& unit) {
    Node* node = child(root, name, Vec3(0.f, 0.f, z));
    RigidBody* rb = node->addComponent<RigidBody>();
    rb->mass = kBogieMass;
    Node* frame = child(node, "frame", Vec3(0.f, 0.f, 0.f));
    box<BoxCollider>(frame, Vec3(2.2f, 0.4f, kWheelBase + 1.f), Vec3(0.f, t.wheelRadius + 0.15f, 0.f));
    frame->addComponent<MeshRenderer>(bogieMesh(t.wheelRadius, kWheelBase, kGrey), bodyMaterial());

    HingeJoint* hinge = node->addComponent<HingeJoint>();
    hinge->connectedBody = bodyRb;
    hinge->anchor = Vec3(0.f, t.wheelRadius + 0.4f, 0.f);
    hinge->axis = math::up;

    Bogie* b = node->addComponent<Bogie>();
    b->TU = &unit;
    const float wheelLoad = t.mass * kGravity / 8.f;  // N per wheel
    for (int i = 0; i < 4; ++i) {
        const float side = (i % 2 == 0) ? -1.f : 1.f;
        const float along = (i < 2) ? kWheelBase * 0.5f : -kWheelBase * 0.5f;
        // The suspension top sits where the loaded wheel rests on the rail: its centre one radius
        // above the rail top, `kStaticSag` short of the spring's rest point.
        const float rest = kTravel * (1.f - kTarget) - kStaticSag;
        Node* w = child(node, ("wheel" + std::to_string(i)).c_str(), Vec3(side * kRailCentre, t.wheelRadius + rest, along));
        WheelCollider* wc = w->addComponent<WheelCollider>();
        wc->radius = t.wheelRadius;
        wc->mass = 600.f;
        wc->suspensionDistance = kTravel;
        wc->suspensionSpring.spring = wheelLoad / kStaticSag;
        wc->suspensionSpring.damper = 2.f * 0.35f * std::sqrt(wc->suspensionSpring.spring * t.mass / 8.f);
        wc->suspensionSpring.targetPosition = kTarget;
        wc->forwardFriction = WheelFrictionCurve{0.02f, 0.35f, 0.1f, 0.25f, 1.f};
        wc->sidewaysFriction = WheelFrictionCurve{0.02f, 0.35f, 0.1f, 0.25f, 1.f};
        b->wheelColliders.emplace_back(wc);
        unit.wheels.push_back(trainWheel{wc});
    }
    // The grips ride at mid height of the rail guide channel below the rail tops.
    Node* grips = child(node, "railGrips", Vec3(0.f, -0.225f, 0.f));
    grips->addComponent<RailGrip>();
    b->railGrips = grips;
    return b;
}

// A sliding side door: the leaf runs `travel` metres along the car from its closed place.
void slidingDoor(Node* body, const char* name, Vec3 closed, float travel, Vec3 size, Vec4 colour) {
    Node* holder = child(body, name, Vec3(0.f));
    Node* leaf = child(holder, "door", closed);
    leaf->addComponent<MeshRenderer>(procedural::box(size, colour), bodyMaterial());
    Node* shut = child(holder, "posClosed", closed);
    Node* open = child(holder, "posOpen", closed + Vec3(0.f, 0.f, travel));
    trainDoorPart* part = holder->addComponent<trainDoorPart>();
    part->type = trainDoorPart::kSliding;
    part->door = leaf;
    part->posClosed = shut;
    part->posOpen = open;
    part->speed = 0.8f;
}

// A hinged cab door on side `s` (+1 right, -1 left): its leaf hangs from the hinge at `hinge` and
// reaches `width` metres toward the back, swinging outward by 100 degrees.
void hingedDoor(Node* body, const char* name, Vec3 hinge, float s, float width, float height, Vec4 colour) {
    Node* holder = child(body, name, Vec3(0.f));
    Node* leaf = child(holder, "door", hinge);
    Node* panel = child(leaf, "panel", Vec3(s * 0.02f, 0.f, -width * 0.5f));
    panel->addComponent<MeshRenderer>(procedural::box(Vec3(0.05f, height, width), colour), bodyMaterial());
    Node* shut = child(holder, "posClosed", hinge);
    Node* open = child(holder, "posOpen", hinge);
    open->setLocalRotation(math::angleAxis(-s * 100.f, math::up));
    trainDoorPart* part = holder->addComponent<trainDoorPart>();
    part->type = trainDoorPart::kHinged;
    part->door = leaf;
    part->posClosed = shut;
    part->posOpen = open;
    part->speed = 1.2f;
}

// Cab doors on both sides of a cab between z0 and z1 (hinged at the front edge).
void cabDoors(Node* body, float z0, float z1, Vec4 colour) {
    const float width = std::min(0.8f, (z1 - z0) - 0.4f);
    const float front = z0 + (z1 - z0 + width) * 0.5f;
    hingedDoor(body, "cabDoorR", Vec3(1.5f, 2.2f, front), 1.f, width, 1.9f, colour);
    hingedDoor(body, "cabDoorL", Vec3(-1.5f, 2.2f, front), -1.f, width, 1.9f, colour);
}

Node* buildUnit(const StockType& t, Node* parent) {
    const float hl = t.info.hl;
    Node* root = Node::create(t.name, parent);
    root->setTag(unitContainer::kTag);
    unitContainer* container = root->addComponent<unitContainer>();
    container->apply(t.info);

    Node* body = child(root, "unit", Vec3(0.f));
    RigidBody* rb = body->addComponent<RigidBody>();
    rb->mass = t.mass - 2.f * kBogieMass;
    rb->maxAngularVelocity = kMaxTurnRate;
    Node* shell = child(body, "bodyCollider", Vec3(0.f));
    box<BoxCollider>(shell, Vec3(2.9f, 2.6f, hl * 2.f - 0.1f), Vec3(0.f, 2.3f, 0.f));
    Node* look = child(body, "model", Vec3(0.f));
    look->addComponent<MeshRenderer>(t.mesh(hl), bodyMaterial());

    trainUnit* unit = body->addComponent<trainUnit>();
    unit->isEngine = t.info.isEngine;
    unit->topSpeed = t.topSpeed;
    unit->maxMotorTorque = t.motorTorque;
    unit->maxBrakeTorque = t.mass * kBrakeDeceleration / 8.f * t.wheelRadius;
    unit->powerCurve = t.powerCurve;
    unit->camDistance = t.camDistance;
    container->containedUnit = unit;

    CenterOfMass* com = body->addComponent<CenterOfMass>();
    com->centerOfMassOffset = Vec3(0.f, t.comHeight - 2.3f, 0.f);

    couplerEnd(body, hl, 1.f, *unit);
    couplerEnd(body, hl, -1.f, *unit);

    unit->bogies.emplace_back(bogie(root, rb, t, t.bogieCentre, "bogieF", *unit));
    unit->bogies.emplace_back(bogie(root, rb, t, -t.bogieCentre, "bogieB", *unit));

    if (t.doors) t.doors(body, hl);
    if (t.freight) t.freight(body, *unit, hl);

    // Cabs: where the player stands, where they get out, and the zones that put them in charge.
    if (t.frontCab || t.rearCab) {
        const float cabZ = t.frontCab ? hl - 3.7f : -hl + 2.0f;
        unit->cabPos = child(body, "cabPos", Vec3(0.5f, 2.2f, cabZ));
        unit->exitPos = child(body, "exitPos", Vec3(2.6f, 0.2f, cabZ));
        Node* zone = child(body, "unitControlZone", Vec3(0.5f, 2.2f, cabZ));
        zone->setTag("unitControlZone");
        box<BoxCollider>(zone, Vec3(1.6f, 2.f, 1.6f), Vec3(0.f), true);
        const float rearZ = t.rearCab && t.frontCab ? -hl + 2.0f : cabZ - 1.4f;
        unit->cabPosR = child(body, "cabPosR", Vec3(-0.5f, 2.2f, rearZ));
        unit->exitPosR = child(body, "exitPosR", Vec3(-2.6f, 0.2f, rearZ));
        Node* zoneR = child(body, "unitControlZoneR", Vec3(-0.5f, 2.2f, rearZ));
        zoneR->setTag("unitControlZoneR");
        box<BoxCollider>(zoneR, Vec3(1.2f, 2.f, 1.2f), Vec3(0.f), true);
    } else {
        unit->exitPos = child(body, "exitPos", Vec3(2.6f, 0.2f, hl - 1.f));
        unit->exitPosR = child(body, "exitPosR", Vec3(-2.6f, 0.2f, -hl + 1.f));
    }
    addPlayerFittings(body, *unit, t.name, hl);
    addUnitFx(body, *unit, t.name, hl);
    return root;
}

StockType dieselRoad() {
    StockType t = stockType(kDieselRoad, {10.f, 1, 26, "Diesel road engine", "img_DieselRoad", false, true}, 110000.f, 6.5f, 0.5f);
    t.topSpeed = 70.f;
    t.motorTorque = 7000.f;
    t.powerCurve = dieselCurve();
    t.comHeight = 1.35f;
    t.frontCab = true;
    t.rearCab = true;
    t.camDistance = 22;
    t.mesh = [](float hl) { return dieselRoadBody(hl, kRed); };
    t.doors = [](Node* body, float hl) { cabDoors(body, hl - 5.2f, hl - 2.2f, kRed.body); };
    return t;
}

StockType dieselSwitcher() {
    StockType t = stockType(kDieselSwitcher, {6.5f, 2, 20, "Diesel switcher", "img_DieselSwitcher", false, true}, 60000.f, 3.6f, 0.46f);
    t.topSpeed = 35.f;
    t.motorTorque = 3600.f;
    t.powerCurve = dieselCurve();
    t.comHeight = 1.3f;
    t.rearCab = true;
    t.camDistance = 16;
    t.mesh = [](float hl) { return dieselSwitcherBody(hl, kYellow); };
    t.doors = [](Node* body, float hl) { cabDoors(body, -hl + 0.4f, -hl + 3.6f, kYellow.body); };
    return t;
}

StockType steamEngine() {
    StockType t = stockType(kSteamEngine, {7.5f, 3, 30, "Steam engine", "img_SteamEngine", false, true}, 85000.f, 4.2f, 0.5f);
    t.topSpeed = 60.f;
    t.motorTorque = 6200.f;
    t.powerCurve = steamCurve();
    t.comHeight = 1.45f;
    t.rearCab = true;
    t.camDistance = 18;
    t.mesh = [](float hl) { return steamEngineBody(hl, kBlack); };
    t.doors = [](Node* body, float hl) { cabDoors(body, -hl + 0.3f, -hl + 3.4f, kBlack.body); };
    return t;
}

StockType tender() {
    StockType t = stockType(kTender, {5.f, 4, 5, "Tender", "img_Tender", false, false}, 45000.f, 2.8f, 0.46f);
    t.comHeight = 1.3f;
    t.mesh = [](float hl) { return tenderBody(hl, kBlack); };
    return t;
}

StockType coach() {
    StockType t = stockType(kCoach, {11.f, 5, 10, "Passenger coach", "img_Coach", false, false}, 45000.f, 7.5f, 0.46f);
    t.comHeight = 1.4f;
    t.camDistance = 24;
    t.mesh = [](float hl) { return coachBody(hl, kRed); };
    // Passenger doors near both ends on both sides; each slides toward the middle of the car.
    t.doors = [](Node* body, float hl) {
        int n = 0;
        for (float z : {hl - 1.2f, -hl + 1.2f})
            for (float s : {1.f, -1.f}) {
                const std::string name = "paxDoor" + std::to_string(n++);
                slidingDoor(body, name.c_str(), Vec3(s * 1.53f, 2.4f, z), z > 0.f ? -1.05f : 1.05f, Vec3(0.04f, 2.15f, 0.98f),
                            kRed.body);
            }
    };
    // Seats, door points and lights for the passengers, after the doors they use.
    t.freight = [](Node* body, trainUnit& unit, float hl) {
        const float doorZ[2] = {hl - 1.2f, -hl + 1.2f};
        addPassengerCar(body, unit, hl, doorZ);
    };
    return t;
}

StockType hopper() {
    StockType t = stockType(kHopper, {6.f, 6, 6, "Coal hopper", "img_Hopper", true, false}, 25000.f, 3.6f, 0.46f);
    t.comHeight = 1.3f;
    t.mesh = [](float hl) { return hopperBody(hl, kGrey); };
    // 15 t of coal: the most the wagon's springs carry inside their travel.
    t.freight = [mass = t.mass](Node* body, trainUnit& unit, float hl) {
        addLoadManager(body, unit, {mass, 15000.f, 0.f});
        addCoalLoad(body, unit, hl);
        addDestinationMarker(body, unit, hl, 2.2f);
    };
    return t;
}

StockType boxCar() {
    StockType t = stockType(kBoxCar, {7.5f, 7, 7, "Box car", "img_BoxCar", true, false}, 28000.f, 4.8f, 0.46f);
    t.comHeight = 1.4f;
    t.mesh = [](float hl) { return boxCarBody(hl, kBrown); };
    t.freight = [mass = t.mass](Node* body, trainUnit& unit, float hl) {
        addLoadManager(body, unit, {mass, 14000.f, 0.f});
        addDestinationMarker(body, unit, hl, 2.6f);
    };
    return t;
}

StockType flatCar() {
    StockType t = stockType(kFlatCar, {7.5f, 8, 5, "Flat car", "img_FlatCar", true, false}, 24000.f, 4.8f, 0.46f);
    t.comHeight = 1.2f;
    t.mesh = [](float hl) { return flatCarBody(hl, kGrey); };
    // Each flat car shows one of the cargo loads, chosen as it starts.
    t.freight = [mass = t.mass](Node* body, trainUnit& unit, float hl) {
        addLoadManager(body, unit, {mass, 12000.f, 0.f});
        addRandomCargo(body, hl);
        addDestinationMarker(body, unit, hl, 1.6f);
    };
    return t;
}

}  // namespace

void registerRollingStock() {
    registerTrainFxAutomation();
    for (const StockType& t : {dieselRoad(), dieselSwitcher(), steamEngine(), tender(), coach(), hopper(), boxCar(), flatCar()})
        Prefabs::add(t.name, [t](Node* parent) { return buildUnit(t, parent); }, t.info);
}

}  // namespace rc::content

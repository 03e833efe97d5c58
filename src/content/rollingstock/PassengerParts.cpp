#include "content/rollingstock/PassengerParts.h"

#include <string>

#include "passengers/FakeLitObject.h"
#include "passengers/PaxCarLights.h"
#include "passengers/paxSeat.h"
#include "passengers/paxTrainCar.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "train/trainDoorPart.h"
#include "train/trainUnit.h"

namespace rc::content {
namespace {

constexpr float kRowPitch = 1.6f;       // metres between seat rows
constexpr float kSeatOffsets[] = {-1.05f, -0.55f, 0.55f, 1.05f};  // across the car, metres
constexpr float kDoorStep = 2.0f;       // outer door points from the centre line, metres
constexpr int kInteriorLayer = 20;      // the passengers' layer: the lit volume sees only them
// The coach body's window row (its mesh's): from 2.2 m inside either end, 1.3 m wide panes 0.45 m
// apart, 0.8 m high round 3.1 m above the rail; the glow sits just outside the glass.
constexpr float kWindowsFrom = 2.2f, kWindowWidth = 1.3f, kWindowGap = 0.45f;
constexpr float kWindowY = 3.1f, kWindowHeight = 0.8f;
constexpr float kWindowGlowX = 1.52f;

Node* point(Node* parent, const std::string& name, Vec3 local) {
    Node* n = Node::create(name.c_str(), parent);
    n->setLocalPosition(local);
    return n;
}

MaterialPtr seatMaterial() {
    static const MaterialPtr m = Material::create("mtl_coachSeat", Vec4(1.f));
    return m;
}

}  // namespace

void addPassengerCar(Node* body, trainUnit& unit, float hl, const float (&doorZ)[2]) {
    paxTrainCar* car = body->addComponent<paxTrainCar>();
    car->TU = &unit;

    Node* inside = point(body, "interior", Vec3(0.f));
    // Doors: paxDoor0/2 on the right (+x), paxDoor1/3 on the left, front pair first.
    for (int i = 0; i < 2; ++i) {
        car->doorIN.emplace_back(point(inside, "doorIN" + std::to_string(i), Vec3(0.f, kCoachFloor, doorZ[i])));
        car->doorOUT_R.emplace_back(point(inside, "doorOUT_R" + std::to_string(i), Vec3(kDoorStep, kCoachFloor, doorZ[i])));
        car->doorOUT_L.emplace_back(point(inside, "doorOUT_L" + std::to_string(i), Vec3(-kDoorStep, kCoachFloor, doorZ[i])));
    }
    car->doorOUT = car->doorOUT_R;
    for (int n = 0; n < 4; ++n)
        if (Node* holder = body->find(("paxDoor" + std::to_string(n)).c_str()))
            if (trainDoorPart* door = holder->getComponent<trainDoorPart>()) {
                if (n % 2 == 0) car->doorsR0.emplace_back(door);
                else car->doorsL0.emplace_back(door);
            }

    // Seats, two each side of the aisle, all facing forward; the seat node is where a seated
    // passenger's feet go, 0.4 m ahead of the cushion.
    const Vec4 cushion(0.25f, 0.28f, 0.45f, 1.f);
    int seatNumber = 0;
    const float first = doorZ[1] + 1.6f, last = doorZ[0] - 1.6f;
    for (float z = first; z <= last + 0.01f; z += kRowPitch) {
        Node* row = point(inside, "rowWP" + std::to_string(seatNumber / 4), Vec3(0.f, kCoachFloor, z));
        for (float x : kSeatOffsets) {
            Node* seatNode = point(inside, "seat" + std::to_string(seatNumber++), Vec3(x, kCoachFloor, z + 0.1f));
            seatNode->addComponent<paxSeat>()->rowWP = row;
            Node* look = point(inside, "seatModel", Vec3(x, kCoachFloor + 0.45f, z - 0.3f));
            look->addComponent<MeshRenderer>(procedural::box(Vec3(0.46f, 0.12f, 0.45f), cushion), seatMaterial());
            Node* back = point(look, "back", Vec3(0.f, 0.35f, -0.2f));
            back->addComponent<MeshRenderer>(procedural::box(Vec3(0.46f, 0.7f, 0.08f), cushion), seatMaterial());
            car->freeSeats.emplace_back(seatNode->getComponent<paxSeat>());
        }
    }

    // Night lighting: three lamps under the roof and the lit ceiling strip.
    PaxCarLights* lights = body->addComponent<PaxCarLights>();
    for (float z : {-hl * 0.5f, 0.f, hl * 0.5f}) {
        Node* lamp = point(inside, "interiorLamp", Vec3(0.f, kCoachFloor + 2.1f, z));
        Light* l = lamp->addComponent<Light>(LightType::Point);
        l->color = Vec3(1.f, 0.85f, 0.6f);
        l->range = 6.f;
        l->setEnabled(false);
        lights->lights.emplace_back(l);
    }
    static const MaterialPtr stripNorm = Material::create("mtl_coachCeiling", Vec4(0.8f, 0.8f, 0.78f, 1.f));
    static const MaterialPtr stripLit = [] {
        MaterialPtr m = Material::create("mtl_coachCeilingLit", Vec4(1.f, 0.95f, 0.85f, 1.f));
        m->setColor("_EmissionColor", Vec4(1.f, 0.85f, 0.6f, 1.f));
        return m;
    }();
    Node* strip = point(inside, "ceilingStrip", Vec3(0.f, kCoachFloor + 2.2f, 0.f));
    MeshRenderer* stripRenderer = strip->addComponent<MeshRenderer>(procedural::box(Vec3(0.4f, 0.04f, hl * 2.f - 2.f)), stripNorm);
    FakeLitObject* lit = strip->addComponent<FakeLitObject>();
    lit->mr = stripRenderer;
    lit->mtl_Norm = stripNorm;
    lit->mtl_Lit = stripLit;
    lights->litObjects.emplace_back(lit);

    // The windows glow from outside when the lights are on (the glass is not see-through): a pane
    // just outside each window, seen only from outside, dark as the glass by day.
    static const MaterialPtr windowNorm = Material::create("mtl_coachWindow", Vec4(0.10f, 0.14f, 0.18f, 1.f));
    static const MaterialPtr windowLit = [] {
        MaterialPtr m = Material::create("mtl_coachWindowLit", Vec4(1.f, 0.86f, 0.55f, 1.f));
        m->setColor("_EmissionColor", Vec4(1.f, 0.8f, 0.45f, 1.f));
        return m;
    }();
    MeshBuilder panes;
    for (float z = kWindowsFrom - hl + kWindowWidth * 0.5f; z + kWindowWidth * 0.5f <= hl - kWindowsFrom; z += kWindowWidth + kWindowGap)
        for (float side : {1.f, -1.f}) {
            const Vec3 out(side, 0.f, 0.f), c(side * kWindowGlowX, kWindowY, z);
            const Vec3 h = Vec3(0.f, 0.f, kWindowWidth * 0.5f), v = Vec3(0.f, kWindowHeight * 0.5f, 0.f);
            Vec3 p0 = c - h - v, p1 = c + h - v, p2 = c + h + v, p3 = c - h + v;
            if (glm::dot(glm::cross(p1 - p0, p2 - p0), out) < 0.f) std::swap(p1, p3);
            panes.quad(p0, p1, p2, p3);
        }
    Node* glow = point(inside, "windowGlow", Vec3(0.f));
    MeshRenderer* glowRenderer = glow->addComponent<MeshRenderer>(panes.build(), windowNorm);
    FakeLitObject* glowLit = glow->addComponent<FakeLitObject>();
    glowLit->mr = glowRenderer;
    glowLit->mtl_Norm = windowNorm;
    glowLit->mtl_Lit = windowLit;
    lights->litObjects.emplace_back(glowLit);

    Node* volumeNode = point(body, "interiorVolume", Vec3(0.f, kCoachFloor + 1.1f, 0.f));
    volumeNode->setLayer(kInteriorLayer);
    BoxCollider* volume = volumeNode->addComponent<BoxCollider>();
    volume->size = Vec3(2.8f, 2.2f, hl * 2.f - 0.4f);
    volume->isTrigger = true;
}

}  // namespace rc::content

#include "content/rollingstock/PlayerFittings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "character/Climb.h"
#include "character/SitTrigger.h"
#include "character/lookAtPlayer.h"
#include "character/playerTrigger.h"
#include "character/reposPlayer.h"
#include "content/character/PlayerCharacter.h"
#include "content/rollingstock/RollingStock.h"
#include "content/rollingstock/RollingStockMeshes.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "train/trainDoorPart.h"
#include "train/trainUnit.h"

namespace rc::content {
namespace {

// The shell box of every unit: 2.9 m wide, from 1.0 m to 3.6 m above the rail top.
constexpr float kShellWidth = 2.9f;
constexpr float kShellBottom = 1.0f;
constexpr float kShellTop = 3.6f;
constexpr float kRoofThickness = 0.3f;
constexpr float kWallThickness = 0.1f;
constexpr float kCabHalfLength = 1.5f;    // metres either side of a cab's standing point
constexpr float kGroundStep = 2.3f;       // metres out from the middle: where a climb starts on the ground
constexpr int kShellLayer = 16;         // the unit's solid shell: everything but the character meets it
constexpr int kWalkwayLayer = 17;       // what the character stands on: it meets nothing else
constexpr float kTriggerLayer = 2;        // "Ignore Raycast": taps look through the volumes
constexpr float kPromptReach = 3.4f;      // metres out from the middle: the prompt's tap target
constexpr float kSeatPitch = 1.8f;        // metres between seat rows

Node* child(Node* parent, const char* name, Vec3 local) {
    Node* n = Node::create(name, parent);
    n->setLocalPosition(local);
    return n;
}

BoxCollider* volume(Node* node, Vec3 size) {
    BoxCollider* c = node->addComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = true;
    node->setLayer(static_cast<int>(kTriggerLayer));
    return c;
}

void solid(Node* walkway, const char* name, float z0, float z1, float y0, float y1, float x0 = -kShellWidth * 0.5f,
           float x1 = kShellWidth * 0.5f) {
    if (z1 - z0 < 0.01f || y1 - y0 < 0.01f) return;
    Node* n = child(walkway, name, Vec3(0.f));
    n->setLayer(kWalkwayLayer);
    BoxCollider* c = n->addComponent<BoxCollider>();
    c->size = Vec3(x1 - x0, y1 - y0, z1 - z0);
    c->center = Vec3((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f);
}

// The surfaces the character walks on belong to a kinematic body of their own that the unit
// carries: they take nothing from the unit's mass and inertia, and they touch only the character.
// The unit's solid shell goes on a layer the character passes through.
Node* walkway(Node* body, float& end) {
    for (int layer = 0; layer < 32; ++layer) Physics::ignoreLayerCollision(kWalkwayLayer, layer, layer != kPlayerLayer);
    Physics::ignoreLayerCollision(kShellLayer, kPlayerLayer, true);
    Node* shell = body->find("bodyCollider");
    const BoxCollider* box = shell ? shell->getComponent<BoxCollider>() : nullptr;
    if (!box) return nullptr;
    shell->setLayer(kShellLayer);
    end = box->size.z * 0.5f;
    Node* w = child(body, "walkway", Vec3(0.f));
    w->setLayer(kWalkwayLayer);
    w->addComponent<RigidBody>()->setKinematic(true);
    return w;
}

// A floor at `kCabFloor` along the unit, solid blocks between the hollow spans (the cabs) and a
// roof over them. Spans are (z0, z1) pairs inside the body.
void hollowShell(Node* body, std::vector<std::pair<float, float>> spans) {
    float end = 0.f;
    Node* shell = walkway(body, end);
    if (!shell) return;
    std::sort(spans.begin(), spans.end());
    solid(shell, "floor", -end, end, kShellBottom, kCabFloor);
    float z = -end;
    int n = 0;
    for (auto [z0, z1] : spans) {
        z0 = std::max(z0, -end);
        z1 = std::min(z1, end);
        solid(shell, ("block" + std::to_string(n)).c_str(), z, z0, kCabFloor, kShellTop);
        solid(shell, ("roof" + std::to_string(n)).c_str(), z0, z1, kShellTop - kRoofThickness, kShellTop);
        z = z1;
        ++n;
    }
    solid(shell, "blockEnd", z, end, kCabFloor, kShellTop);
}

// A climb spot: its volume (felt by the character's facing trigger) at `at`, ends `down` and `up`.
Climb* climbSpot(Node* body, const std::string& name, Vec3 at, Vec3 size, Vec3 down, Vec3 up, int type, trainDoorPart* door) {
    Node* spot = child(body, name.c_str(), at);
    volume(spot, size);
    Climb* climb = spot->addComponent<Climb>();
    climb->posDown = child(body, (name + "_down").c_str(), down);
    climb->posUp = child(body, (name + "_up").c_str(), up);
    climb->type = type;
    climb->door = door;
    return climb;
}

// Up from the ground at side `s` (+1 right, -1 left) to `up`, and back down from just inside.
void climbPair(Node* body, const std::string& name, float s, float z, Vec3 up, float innerX, float innerY, trainDoorPart* door) {
    const Vec3 ground(s * kGroundStep, 0.f, z);
    climbSpot(body, name + "Up", Vec3(s * 2.05f, 1.0f, z), Vec3(1.1f, 2.0f, 1.4f), ground, up, Climb::kUp, door);
    climbSpot(body, name + "Down", Vec3(s * innerX, innerY, z), Vec3(0.5f, 1.4f, 1.4f), ground, up, Climb::kDown, door);
}

trainDoorPart* doorPart(Node* body, const char* name) {
    Node* n = body->find(name);
    return n ? n->getComponent<trainDoorPart>() : nullptr;
}

MaterialPtr promptMaterial() {
    static const MaterialPtr m = Material::create("mtl_prompt", Vec4(1.f));
    return m;
}

// The prompt beside a cab on side `s`: a volume on the ground that shows the tap target while the
// character stands in it.
void cabPrompt(Node* body, const std::string& name, float s, float z, bool rear) {
    Node* prompt = child(body, name.c_str(), Vec3(s * kPromptReach, 1.f, z));
    volume(prompt, Vec3(3.f, 2.2f, 8.f));
    playerTrigger* trigger = prompt->addComponent<playerTrigger>();
    // The target's node stands at its foot; its box and marker float a metre above it.
    Node* tap = child(body, (name + "_tap").c_str(), Vec3(s * kPromptReach, 0.6f, z));
    tap->setTag(reposPlayer::kTag);
    tap->setLayer(stock::kTapLayer);
    BoxCollider* target = tap->addComponent<BoxCollider>();
    target->size = Vec3(0.8f, 0.8f, 0.8f);
    target->center = Vec3(0.f, 1.f, 0.f);
    target->isTrigger = true;
    Node* marker = child(tap, "marker", Vec3(0.f, 1.f, 0.f));
    marker->addComponent<lookAtPlayer>();
    marker->addComponent<MeshRenderer>(procedural::box(Vec3(0.35f, 0.35f, 0.05f), Vec4(0.2f, 0.85f, 0.35f, 1.f)), promptMaterial());
    reposPlayer* repos = tap->addComponent<reposPlayer>();
    repos->reverseCab = rear;
    tap->setActive(false);
    trigger->tapObj = tap;
}

void fitEngine(Node* body, trainUnit& unit, float hl) {
    std::vector<std::pair<float, float>> spans;
    struct Cab {
        Node* pos;
        bool rear;
    };
    for (const Cab cab : {Cab{unit.cabPos.get(), false}, Cab{unit.cabPosR.get(), true}}) {
        if (!cab.pos) continue;
        const float z = cab.pos->localPosition().z;
        const bool overlaps = std::any_of(spans.begin(), spans.end(), [z](auto s) { return z > s.first - 0.5f && z < s.second + 0.5f; });
        if (!overlaps) spans.emplace_back(z - kCabHalfLength, z + kCabHalfLength);
    }
    (void)hl;
    hollowShell(body, spans);
    // The cabs' side walls: the character leaves a cab by its doors' climb spots, never through a side.
    if (Node* shell = body->find("walkway"))
        for (const auto& [z0, z1] : spans) {
            const float w = kShellWidth * 0.5f;
            solid(shell, "cabWallR", z0, z1, kCabFloor, kShellTop - kRoofThickness, w - kWallThickness, w);
            solid(shell, "cabWallL", z0, z1, kCabFloor, kShellTop - kRoofThickness, -w, -w + kWallThickness);
        }
    // Cab doors on both sides: climb up through them from the ground, and down from inside.
    for (const auto& [z0, z1] : spans) {
        const float z = (z0 + z1) * 0.5f;
        for (float s : {1.f, -1.f}) {
            trainDoorPart* door = doorPart(body, s > 0.f ? "cabDoorR" : "cabDoorL");
            // A door belongs to this cab when its hinge lies over the span.
            if (door)
                if (const Node* leaf = door->door.get(); leaf && (leaf->localPosition().z < z0 - 0.5f || leaf->localPosition().z > z1 + 0.5f))
                    door = nullptr;
            const std::string side = s > 0.f ? "R" : "L";
            climbPair(body, "climbCab" + side + std::to_string(static_cast<int>(z)), s, z, Vec3(s * 0.5f, kCabFloor + 0.05f, z), 1.2f,
                      kCabFloor + 0.9f, door);
        }
    }
    // Prompts beside the cabs, on the right for the front cab and on the left for the rear one.
    if (unit.cabPos) cabPrompt(body, "promptCab", 1.f, unit.cabPos->localPosition().z, false);
    if (unit.cabPosR && unit.cabPos && std::abs(unit.cabPosR->localPosition().z - unit.cabPos->localPosition().z) > 1.f)
        cabPrompt(body, "promptCabR", -1.f, unit.cabPosR->localPosition().z, true);
}

void fitCoach(Node* body, float hl) {
    float end = 0.f;
    Node* shell = walkway(body, end);
    if (!shell) return;
    const float w = kShellWidth * 0.5f;
    solid(shell, "floor", -end, end, kShellBottom, kCabFloor);
    solid(shell, "roof", -end, end, kShellTop - kRoofThickness, kShellTop);
    solid(shell, "endF", end - kWallThickness, end, kCabFloor, kShellTop);
    solid(shell, "endB", -end, -end + kWallThickness, kCabFloor, kShellTop);
    // Side walls with a gap at each door.
    const float doorZ = hl - 1.2f, gap = 0.55f;
    for (float s : {1.f, -1.f}) {
        const float x0 = s > 0.f ? w - kWallThickness : -w, x1 = s > 0.f ? w : -w + kWallThickness;
        const std::string side = s > 0.f ? "R" : "L";
        solid(shell, ("wall" + side + "0").c_str(), -end, -doorZ - gap, kCabFloor, kShellTop, x0, x1);
        solid(shell, ("wall" + side + "1").c_str(), -doorZ + gap, doorZ - gap, kCabFloor, kShellTop, x0, x1);
        solid(shell, ("wall" + side + "2").c_str(), doorZ + gap, end, kCabFloor, kShellTop, x0, x1);
    }
    // The steps at the four doors (paxDoor0..3: front right, front left, back right, back left).
    int n = 0;
    for (float z : {doorZ, -doorZ})
        for (float s : {1.f, -1.f}) {
            const std::string name = "paxDoor" + std::to_string(n++);
            climbPair(body, "steps" + name, s, z, Vec3(s * 0.6f, kCabFloor + 0.05f, z), 1.15f, kCabFloor + 0.9f, doorPart(body, name.c_str()));
        }
    // Seats: two rows facing each other along both sides of the aisle.
    int seat = 0;
    for (float z = -doorZ + 1.6f; z <= doorZ - 1.6f; z += kSeatPitch)
        for (float s : {1.f, -1.f}) {
            Node* place = child(body, ("seat" + std::to_string(seat++)).c_str(), Vec3(s * 0.9f, kCabFloor + 0.5f, z));
            volume(place, Vec3(0.6f, 1.f, 0.7f));
            place->addComponent<SitTrigger>()->height = 1.2f;
            place->addComponent<MeshRenderer>(procedural::box(Vec3(0.55f, 0.45f, 0.6f), Vec4(0.45f, 0.16f, 0.14f, 1.f)), promptMaterial());
        }
}

// A ladder at one end of a wagon on each side: up to the roof, and back down from its edge.
void fitWagon(Node* body, float hl) {
    hollowShell(body, {});
    const float z = hl - 1.2f;
    for (float s : {1.f, -1.f})
        climbPair(body, std::string("ladder") + (s > 0.f ? "R" : "L"), s, z, Vec3(s * 0.3f, kShellTop + 0.05f, z - 0.6f), 1.2f,
                  kShellTop + 0.8f, nullptr);
}

// A flat car: its deck to stand on, and a ladder at one end on each side up to it and back down.
void fitFlatCar(Node* body, float hl) {
    float end = 0.f;
    Node* shell = walkway(body, end);
    if (!shell) return;
    const float deck = stock::flatCarDeckTop();
    solid(shell, "deck", -end, end, kShellBottom, deck);
    const float z = hl - 1.2f;
    for (float s : {1.f, -1.f})
        climbPair(body, std::string("ladder") + (s > 0.f ? "R" : "L"), s, z, Vec3(s * 0.6f, deck + 0.05f, z - 0.6f), 1.2f,
                  deck + 0.8f, nullptr);
}

}  // namespace

void addPlayerFittings(Node* body, trainUnit& unit, const char* name, float hl) {
    if (unit.isEngine) fitEngine(body, unit, hl);
    else if (std::strcmp(name, stock::kCoach) == 0) fitCoach(body, hl);
    else if (std::strcmp(name, stock::kBoxCar) == 0 || std::strcmp(name, stock::kHopper) == 0 || std::strcmp(name, stock::kTender) == 0)
        fitWagon(body, hl);
    else if (std::strcmp(name, stock::kFlatCar) == 0)
        fitFlatCar(body, hl);
}

}  // namespace rc::content

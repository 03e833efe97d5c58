/*
 * Builds passengers and station platforms out of coloured boxes. Passenger figures are registered
 * as prefabs, one builder per kind, and buildPaxPlatform hands that list to its paxPlatform
 * component; asking for the list registers the figures first, so callers need no set-up call. A
 * figure is a tree of joints under "hips", and the animation tracks find those joints by node
 * path, so the names in buildFigure and addPoses must change together.
 */
#include "content/passengers/Passengers.h"

#include <string>

#include "passengers/FakeLitNPC.h"
#include "passengers/npcHuman.h"
#include "passengers/paxPlatform.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"

namespace rc::content {
namespace {

using namespace pax;

struct FigureLook {
    Vec4 coat, legs, skin;
    float girth;   // body width factor
    float height;  // metres, feet to crown
};

// Indexed by figure kind. Raising kFigureKinds without adding a row would leave a zeroed entry, a
// figure of no height.
const FigureLook kLooks[kFigureKinds] = {
    {{0.20f, 0.30f, 0.55f, 1.f}, {0.15f, 0.15f, 0.18f, 1.f}, {0.85f, 0.68f, 0.55f, 1.f}, 1.f, 1.78f},
    {{0.65f, 0.20f, 0.18f, 1.f}, {0.25f, 0.22f, 0.30f, 1.f}, {0.55f, 0.38f, 0.28f, 1.f}, 0.9f, 1.66f},
    {{0.30f, 0.45f, 0.28f, 1.f}, {0.35f, 0.30f, 0.22f, 1.f}, {0.92f, 0.76f, 0.62f, 1.f}, 1.2f, 1.74f},
    {{0.55f, 0.50f, 0.42f, 1.f}, {0.12f, 0.12f, 0.12f, 1.f}, {0.70f, 0.52f, 0.40f, 1.f}, 0.85f, 1.60f},
};

// Both materials are made on the first call and then shared by all figures, so a change to either
// one shows on every passenger using it. A single figure is lit by swapping its material, not by
// editing it.
MaterialPtr figureMaterial(bool lit) {
    static const MaterialPtr norm = Material::create("mtl_npc", Vec4(1.f));
    static const MaterialPtr bright = [] {
        MaterialPtr m = Material::create("mtl_npcLit", Vec4(1.f));
        m->setColor("_EmissionColor", Vec4(0.35f, 0.3f, 0.22f, 1.f));
        return m;
    }();
    return lit ? bright : norm;
}

// The box hangs below its joint: with a height of 0.42 its centre sits at -0.21, so its top is at
// the pivot and turning the joint swings the limb from that end. The joint is returned, not the
// mesh, so that further limbs attached to it follow the swing.
Node* limb(Node* parent, const char* name, Vec3 pivot, Vec3 size, Vec4 colour, std::vector<MeshRenderer*>* parts = nullptr) {
    Node* joint = Node::create(name, parent);
    joint->setLocalPosition(pivot);
    Node* shape = Node::create("mesh", joint);
    shape->setLocalPosition(Vec3(0.f, -size.y * 0.5f, 0.f));
    MeshRenderer* r = shape->addComponent<MeshRenderer>(procedural::box(size, colour), figureMaterial(false));
    if (parts) parts->push_back(r);
    return joint;
}

// Five keys a quarter cycle apart trace one sine wave. For 25 degrees over 1 s with phase 0 the
// angles are 0, 25, 0, -25, 0; phase 0.5 gives 0, -25, 0, 25, 0, which puts the opposite limb in
// counter-step. The first and last keys match, so the loop closes without a jump.
Animator::Track swing(const char* path, float degrees, float length, float phase) {
    Animator::Track t;
    t.path = path;
    for (int i = 0; i <= 4; ++i) {
        const float f = static_cast<float>(i) / 4.f;
        const float a = degrees * std::sin((f + phase) * 2.f * 3.14159265f);
        t.keys.push_back({f * length, math::angleAxis(a, math::right)});
    }
    return t;
}

Animator::Track still(const char* path, float degrees) {
    return {path, {{0.f, math::angleAxis(degrees, math::right)}}};
}

// Idle: a slow sway of the arms; walk: legs and arms swing in opposition once a second; sit: the
// thighs forward, the shins down again, the arms resting.
void addPoses(Animator& a) {
    // Each of the three poses has a track for the same six joints, even where the angle is 0, so
    // none relies on what another pose left behind. The knees, for example, need an explicit 0
    // after sitting bent them to 90.
    Animator::Pose idle;
    idle.length = 3.f;
    idle.tracks = {swing("hips/armL", 3.f, 3.f, 0.f), swing("hips/armR", 3.f, 3.f, 0.5f), still("hips/legL", 0.f),
                   still("hips/legR", 0.f), still("hips/legL/knee", 0.f), still("hips/legR/knee", 0.f)};
    Animator::Pose walk;
    walk.length = 1.f;
    walk.tracks = {swing("hips/legL", 25.f, 1.f, 0.f), swing("hips/legR", 25.f, 1.f, 0.5f), swing("hips/armL", 20.f, 1.f, 0.5f),
                   swing("hips/armR", 20.f, 1.f, 0.f), still("hips/legL/knee", 0.f), still("hips/legR/knee", 0.f)};
    Animator::Pose sit;
    // The shin inherits the thigh's turn: -90 at the hip plus 90 at the knee comes to 0, so it
    // hangs straight down.
    sit.tracks = {still("hips/legL", -90.f), still("hips/legR", -90.f), still("hips/legL/knee", 90.f),
                  still("hips/legR/knee", 90.f), still("hips/armL", -30.f), still("hips/armR", -30.f)};
    a.poses = {{0, idle}, {1, walk}, {2, sit}};
}

Node* buildFigure(int kind, Node* parent) {
    const FigureLook& look = kLooks[kind];
    // Shares of the full height. At 1.78 m the legs take 0.84 m, which is also the height of the
    // hips; thigh and shin are half of that each, so the feet end at the root's origin.
    const float legLength = look.height * 0.47f, torso = look.height * 0.33f, head = look.height * 0.13f;
    const float w = 0.38f * look.girth;
    Node* root = Node::create(("npc_Passenger" + std::to_string(kind)).c_str(), parent);
    root->setTag(npcHuman::kTag);
    // The collision rule set next belongs to the layer, not to this figure; repeating it for later
    // figures changes nothing. It is true, meaning ignore, for 31 of the 32 layers and false for
    // the passengers' own.
    root->setLayer(kLayer);
    // Passengers meet only each other: they walk through doors, aisles and seats.
    for (int layer = 0; layer < 32; ++layer) Physics::ignoreLayerCollision(kLayer, layer, layer != kLayer);

    std::vector<MeshRenderer*> body;
    Node* hips = Node::create("hips", root);
    hips->setLocalPosition(Vec3(0.f, legLength, 0.f));
    // The pivot is at the shoulders because limb() hangs its box downwards; the torso then fills
    // the space down to the hips, and the head can be attached at the top.
    Node* chest = limb(hips, "torso", Vec3(0.f, torso, 0.f), Vec3(w, torso, 0.24f * look.girth), look.coat, &body);
    for (float s : {1.f, -1.f}) {
        Node* leg = limb(hips, s > 0.f ? "legR" : "legL", Vec3(s * w * 0.25f, 0.f, 0.f), Vec3(0.14f, legLength * 0.5f, 0.16f), look.legs, &body);
        limb(leg, "knee", Vec3(0.f, -legLength * 0.5f, 0.f), Vec3(0.13f, legLength * 0.5f, 0.15f), look.legs, &body);
        limb(hips, s > 0.f ? "armR" : "armL", Vec3(s * (w * 0.5f + 0.06f), torso * 0.95f, 0.f), Vec3(0.1f, torso * 0.9f, 0.1f), look.coat, &body);
    }
    std::vector<MeshRenderer*> headParts;
    limb(chest, "head", Vec3(0.f, head + 0.04f, 0.f), Vec3(0.2f, head, 0.22f), look.skin, &headParts);
    (void)chest;

    CharacterController* cc = root->addComponent<CharacterController>();
    cc->radius = 0.25f;
    cc->height = look.height;
    // Half the height, so the capsule stands on the root's origin, level with the feet. The
    // controller starts switched off and is handed to npcHuman below.
    cc->center = Vec3(0.f, look.height * 0.5f, 0.f);
    cc->setEnabled(false);

    Animator* animator = root->addComponent<Animator>();
    addPoses(*animator);

    // One figure material for the whole body and one for the head: the pair the car lights swap.
    FakeLitNPC* lit = root->addComponent<FakeLitNPC>();
    lit->mtl_Norm = figureMaterial(false);
    lit->mtl_Lit = figureMaterial(true);
    lit->smr = body.front();
    lit->smr2 = headParts.front();
    (void)body;

    npcHuman* human = root->addComponent<npcHuman>();
    human->anim = animator;
    human->CC = cc;
    return root;
}

MaterialPtr stationMaterial() {
    static const MaterialPtr m = Material::create("mtl_station", Vec4(1.f));
    return m;
}

// Here `local` is the centre of the box, unlike limb(), where it is the top. The node gets a mesh
// but no collider.
Node* shape(Node* parent, const char* name, Vec3 local, Vec3 size, Vec4 colour) {
    Node* n = Node::create(name, parent);
    n->setLocalPosition(local);
    n->addComponent<MeshRenderer>(procedural::box(size, colour), stationMaterial());
    return n;
}

}  // namespace

void registerPassengerFigures() {
    for (int kind = 0; kind < kFigureKinds; ++kind) {
        const std::string name = "npc_Passenger" + std::to_string(kind);
        // Skips names already present, which makes repeated calls harmless.
        if (Prefabs::find(name)) continue;
        // `kind` is captured by value because the builder runs later, when the loop variable is
        // gone.
        Prefabs::add(name, [kind](Node* parent) { return buildFigure(kind, parent); });
    }
}

std::vector<const Prefab*> passengerFigures() {
    registerPassengerFigures();
    std::vector<const Prefab*> all;
    // The position in the list equals the figure kind.
    for (int kind = 0; kind < kFigureKinds; ++kind) all.push_back(Prefabs::find("npc_Passenger" + std::to_string(kind)));
    return all;
}

Node* buildPaxPlatform(const char* name, Vec3 trackCentre, float length, int id, int side) {
    const float s = side >= 0 ? 1.f : -1.f;
    // The rectangle runs from the node's origin to the far corner; on the left the node turns
    // round (facing -z from the platform's far end), so both corners stay in positive local terms.
    Node* root = Node::create(name);
    // With the track at x 0 and z 0 and a length of 60, the right side puts the node at (1.75, 0)
    // in x and z, with its far corner at (5.75, 60). The left side puts it at (-1.75, 60), and the
    // half turn brings the far corner to (-5.75, 0). Everything below can therefore use the same
    // local coordinates for both sides.
    const Vec3 nearEdge(trackCentre.x + s * kPlatformEdge, trackCentre.y + kPlatformHeight, trackCentre.z + (s > 0.f ? 0.f : length));
    root->setPosition(nearEdge);
    root->setRotation(math::euler(0.f, s > 0.f ? 0.f : 180.f, 0.f));
    paxPlatform* platform = root->addComponent<paxPlatform>();
    platform->id = id;
    platform->npcLibrary = passengerFigures();

    Node* corner = Node::create("farCorner", root);
    corner->setLocalPosition(Vec3(kPlatformWidth, 0.f, length));
    platform->farCorner = corner;

    const Vec4 concrete(0.62f, 0.6f, 0.56f, 1.f), edge(0.9f, 0.8f, 0.2f, 1.f), roof(0.3f, 0.32f, 0.36f, 1.f),
        post(0.2f, 0.22f, 0.25f, 1.f), bench(0.45f, 0.3f, 0.18f, 1.f);
    // Centred half its height down, so its top is at local height 0, the walking surface, and its
    // underside at the rail top.
    Node* slab = shape(root, "slab", Vec3(kPlatformWidth * 0.5f, -kPlatformHeight * 0.5f, length * 0.5f),
                       Vec3(kPlatformWidth, kPlatformHeight, length), concrete);
    // The slab is the one solid part; the shelter, the bench and the steps are meshes without
    // colliders.
    BoxCollider* floor = slab->addComponent<BoxCollider>();
    floor->size = Vec3(kPlatformWidth, kPlatformHeight, length);
    shape(root, "edgeLine", Vec3(0.2f, 0.005f, length * 0.5f), Vec3(0.25f, 0.01f, length), edge);

    // The shelter: a roof on posts over the middle third, a bench under it.
    const float shelter = length / 3.f;
    // For a length of 60 the shelter is 20 long and the posts stand at 20, 30 and 40.
    for (float z : {length * 0.5f - shelter * 0.5f, length * 0.5f, length * 0.5f + shelter * 0.5f})
        shape(root, "shelterPost", Vec3(kPlatformWidth - 0.5f, 1.4f, z), Vec3(0.15f, 2.8f, 0.15f), post);
    shape(root, "shelterRoof", Vec3(kPlatformWidth * 0.5f + 0.3f, 2.9f, length * 0.5f), Vec3(kPlatformWidth * 0.7f, 0.15f, shelter + 1.f), roof);
    shape(root, "shelterWall", Vec3(kPlatformWidth - 0.3f, 1.2f, length * 0.5f), Vec3(0.08f, 2.4f, shelter), roof);
    shape(root, "bench", Vec3(kPlatformWidth - 0.8f, 0.45f, length * 0.5f), Vec3(0.5f, 0.1f, shelter * 0.6f), bench);

    // The exit path: to the back of the platform, down the steps and away.
    const float mid = length * 0.5f;
    // The points are added in walking order, so keep that order when changing them. Locally they
    // lie at x 3 on the platform, then 5.5 and 16 behind it, the last two lowered by the platform
    // height to rail-top level.
    int n = 0;
    for (Vec3 p : {Vec3(kPlatformWidth - 1.f, 0.f, mid + 2.f), Vec3(kPlatformWidth + 1.5f, -kPlatformHeight, mid + 2.f),
                   Vec3(kPlatformWidth + 12.f, -kPlatformHeight, mid + 2.f)}) {
        Node* point = Node::create(("exitPoint" + std::to_string(n++)).c_str(), root);
        point->setLocalPosition(p);
        platform->exitPoint.emplace_back(point);
    }
    shape(root, "steps", Vec3(kPlatformWidth + 0.6f, -kPlatformHeight * 0.5f, mid + 2.f), Vec3(1.2f, 0.1f, 1.6f), concrete);

    // The volume over the track that a standing car must be in.
    Node* trigger = Node::create("platformTrigger", root);
    trigger->setTag(paxPlatform::kTriggerTag);
    trigger->setLayer(2);
    // Local -x points to the track on either side, so this lands on the track centre. The box
    // reaches from 0.5 to 3.5 m above the rail top, and its half width of 1.3 m stays clear of the
    // platform edge at 1.75 m.
    trigger->setLocalPosition(Vec3(-kPlatformEdge, 2.f - kPlatformHeight, length * 0.5f));
    BoxCollider* volume = trigger->addComponent<BoxCollider>();
    volume->size = Vec3(2.6f, 3.f, length);
    volume->isTrigger = true;
    return root;
}

}  // namespace rc::content

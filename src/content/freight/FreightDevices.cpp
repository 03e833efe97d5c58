/*
 * Builds the coal loader, the coal unloader and the freight yard out of coloured boxes and trigger
 * volumes. Each builder makes a root node at the given place on the track and hangs everything
 * else below it in local coordinates, so moving the root moves the whole device. The visible boxes
 * have no colliders. The volume that cars pass through is a separate child, and the component that
 * acts on the cars sits on that same node.
 */
#include "content/freight/FreightDevices.h"

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Procedural.h"
#include "train/coalLoader.h"
#include "train/coalUnloader.h"
#include "train/devices/yardControl.h"

namespace rc::content {
namespace {

constexpr int kTriggerLayer = 2;        // "Ignore Raycast": taps look through the volumes
constexpr float kChuteHeight = 4.6f;    // bottom of the chute above the rail, metres
constexpr float kFreightTriggerY = 3.45f;  // a hopper's freight trigger above the rail, metres

// Made at the first call and then shared by all devices. It is plain white because the colours
// come with the box meshes; changing it would change each device at once.
MaterialPtr deviceMaterial() {
    static const MaterialPtr m = Material::create("mtl_freightDevice", Vec4(1.f));
    return m;
}

Node* shape(Node* parent, const char* name, Vec3 local, Vec3 size, Vec4 colour) {
    Node* n = Node::create(name, parent);
    n->setLocalPosition(local);
    n->addComponent<MeshRenderer>(procedural::box(size, colour), deviceMaterial());
    return n;
}

// As a trigger the box reports what enters it but does not push the cars. The layer applies to the
// whole node, which is why volumes get a node of their own.
BoxCollider* volume(Node* node, Vec3 size, Vec3 centre) {
    node->setLayer(kTriggerLayer);
    BoxCollider* c = node->addComponent<BoxCollider>();
    c->size = size;
    c->center = centre;
    c->isTrigger = true;
    return c;
}

}  // namespace

Node* buildCoalLoader(const char* name, Vec3 at, bool forceOn) {
    Node* root = Node::create(name);
    root->setPosition(at);
    const Vec4 steel(0.32f, 0.30f, 0.28f, 1.f), rust(0.45f, 0.25f, 0.15f, 1.f);
    for (float x : {-2.6f, 2.6f})
        for (float z : {-1.4f, 1.4f}) shape(root, "post", Vec3(x, 3.6f, z), Vec3(0.3f, 7.2f, 0.3f), steel);
    shape(root, "bin", Vec3(0.f, 7.6f, 0.f), Vec3(5.6f, 2.4f, 3.4f), rust);
    // The chute is 1.8 m high with its centre 0.9 m above kChuteHeight, so it reaches from 4.6 to
    // 6.4 m. That is where the bin begins: 7.6 less half of 2.4.
    shape(root, "chute", Vec3(0.f, kChuteHeight + 0.9f, 0.f), Vec3(1.f, 1.8f, 1.f), steel);

    Node* coalNode = Node::create("coalFall", root);
    coalNode->setLocalPosition(Vec3(0.f, kChuteHeight, 0.f));
    ParticleSystem* coal = coalNode->addComponent<ParticleSystem>();
    coal->direction = Vec3(0.f, -1.f, 0.f);
    // No coal falls when the scene starts; the loader is handed the particle system below. At the
    // start speed alone a grain covers 2 · 0.6 = 1.2 m, from the chute's mouth at 4.6 m to about
    // 3.4 m.
    coal->playOnStart = false;
    coal->emissionRate = 60.f;
    coal->lifetime = 0.6f;
    coal->startSpeed = 2.f;
    coal->coneAngle = 8.f;
    coal->emitRadius = 0.3f;
    coal->startSize = 0.25f;
    coal->endSize = 0.35f;
    coal->startColor = Vec4(0.07f, 0.07f, 0.08f, 1.f);
    coal->endColor = Vec4(0.1f, 0.1f, 0.1f, 0.8f);

    Node* trigger = Node::create("loaderTrigger", root);
    // The volume is 1.6 m high around 3.45 m, so it spans 2.65 to 4.25 m and ends below the chute.
    // Keep the height in step with the hoppers' freight triggers, which it has to meet.
    volume(trigger, Vec3(2.4f, 1.6f, freight::kLoaderLength), Vec3(0.f, kFreightTriggerY, 0.f));
    coalLoader* loader = trigger->addComponent<coalLoader>();
    loader->ps_CoalDispenser = coal;
    loader->forceOn = forceOn;
    return root;
}

Node* buildCoalUnloader(const char* name, Vec3 at) {
    Node* root = Node::create(name);
    root->setPosition(at);
    const Vec4 concrete(0.55f, 0.54f, 0.5f, 1.f), grate(0.15f, 0.15f, 0.16f, 1.f);
    // The edges end exactly at rail height (centre -0.1, height 0.2) and the grate lies lower
    // still, so nothing stands up in the way of a car.
    for (float x : {-1.9f, 1.9f}) shape(root, "pitEdge", Vec3(x, -0.1f, 0.f), Vec3(0.6f, 0.2f, 5.f), concrete);
    shape(root, "grate", Vec3(0.f, -0.25f, 0.f), Vec3(1.2f, 0.05f, 4.f), grate);
    Node* trigger = Node::create("unloaderTrigger", root);
    volume(trigger, Vec3(1.2f, 4.f, freight::kUnloaderLength), Vec3(0.f, 2.f, 0.f));
    trigger->addComponent<coalUnloader>();
    return root;
}

Node* buildFreightYard(const char* name, Vec3 at, int yardID, float length, int markerSide) {
    Node* root = Node::create(name);
    root->setPosition(at);
    Node* trigger = Node::create("yardTrigger", root);
    // The length is centred on the root: a yard of 60 m reaches 30 m each way along the track, and
    // the boards below stand at those same two ends.
    volume(trigger, Vec3(4.f, 4.f, length), Vec3(0.f, 2.f, 0.f));
    trigger->addComponent<yardControl>()->yardID = yardID;
    // The marker: a board on a post beside the track at each end of the yard.
    const Vec4 post(0.3f, 0.3f, 0.3f, 1.f), board(0.95f, 0.75f, 0.1f, 1.f);
    for (float z : {-length * 0.5f, length * 0.5f}) {
        Node* marker = Node::create("yardMarker", root);
        // A side of 0 counts as right. Post and board hang on the marker node, so both move with
        // this one offset.
        marker->setLocalPosition(Vec3(markerSide >= 0 ? 3.2f : -3.2f, 0.f, z));
        shape(marker, "post", Vec3(0.f, 1.5f, 0.f), Vec3(0.12f, 3.f, 0.12f), post);
        shape(marker, "board", Vec3(0.f, 3.1f, 0.f), Vec3(0.08f, 0.9f, 1.4f), board);
    }
    return root;
}

}  // namespace rc::content

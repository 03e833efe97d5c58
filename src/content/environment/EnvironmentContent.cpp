/*
 * Sets up a level's surroundings and builds props that change with the time of day. One function
 * prepares the sky, the effect components and the snow for the whole scene. The others each build
 * a prop under a given parent and return its node. Every prop hands the renderers that should
 * react to the hour to a day/night component through its MR list, so a renderer left out of that
 * list isn't driven by it. Prop materials are function-local statics, shared by all props of the
 * same kind.
 */
#include "content/environment/EnvironmentContent.h"

#include "environment/EffectsManager.h"
#include "environment/NightLight.h"
#include "environment/daynight.h"
#include "environment/daynightNY.h"
#include "environment/delayAudio.h"
#include "environment/moveObjects.h"
#include "environment/nightWindowSwitch.h"
#include "environment/snowArea.h"
#include "environment/treeColor.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Procedural.h"
#include "platform/sky/Sky.h"

namespace rc::content {
namespace {

constexpr Vec3 kSodium{1.f, 0.62f, 0.28f};
constexpr int kSnowHeight = 14;  // metres above the camera

// Returns the renderer rather than the node, because callers pass it on to the MR lists or reach
// its node through it.
MeshRenderer* meshAt(Node* parent, const char* name, MeshPtr mesh, const MaterialPtr& material, Vec3 at) {
    Node* node = Node::create(name, parent);
    node->setLocalPosition(at);
    return node->addComponent<MeshRenderer>(std::move(mesh), material);
}

// Flakes that fall from a wide disc above the viewer to well below its eyes.
void buildSnow() {
    Node* node = Node::create("snowArea");
    ParticleSystem* snow = node->addComponent<ParticleSystem>();
    snow->emissionRate = 1600.f;
    snow->lifetime = 9.f;
    snow->direction = Vec3(0.f, -1.f, 0.f);
    // At 3 m/s for 9 s a flake travels 27 m; from 14 m above the camera it ends about 13 m below.
    // Zero acceleration and drag keep that distance fixed, so speed, lifetime and height must be
    // tuned together.
    snow->startSpeed = 3.f;
    snow->coneAngle = 14.f;
    snow->emitRadius = 40.f;
    // Leaves headroom: 1600 flakes a second living 9 s make 14400 alive at once. Raising the rate
    // or lifetime needs a higher cap.
    snow->maxParticles = 16000;
    snow->acceleration = Vec3(0.f);
    snow->drag = 0.f;
    snow->startSize = snow->endSize = 0.22f;
    snow->startColor = Vec4(1.f, 1.f, 1.f, 0.95f);
    snow->endColor = Vec4(1.f, 1.f, 1.f, 0.8f);
    node->addComponent<snowArea>()->x = kSnowHeight;
}

}  // namespace

// Only the sky is guarded against a repeat: a second call adds another Environment node and
// another snow emitter. An existing sky keeps its own sun link, clock and hour.
void addEnvironment() {
    if (!Sky::current()) {
        Sky* sky = Node::create("Sky")->addComponent<Sky>();
        // Sun lights must already exist when this runs. If there are several, the last one found
        // is kept; if none, the link stays as it was.
        for (Light* light : Runtime::current().findObjectsOfType<Light>())
            if (light->type == LightType::Sun) sky->sunLight = Ref<Light>(light);
        // The new sky stands still at noon until other code sets the hour or starts the clock.
        sky->setClockRunning(false);
        sky->setHour(12.f);
    }
    Node* environment = Node::create("Environment");
    environment->addComponent<EffectsManager>();
    environment->addComponent<delayAudio>();
    environment->addComponent<moveObjects>();
    buildSnow();
}

Node* buildStreetLamp(Node* parent, Vec3 position) {
    static const MaterialPtr pole = [] {
        MaterialPtr m = Material::create("mtl_lampPole", Vec4(0.22f, 0.23f, 0.25f, 1.f));
        m->flatShading = true;
        return m;
    }();
    static const MaterialPtr glass = Material::create("mtl_lampGlass", Vec4(1.f, 0.78f, 0.45f, 1.f));
    Node* lamp = Node::create("StreetLamp", parent);
    lamp->setLocalPosition(position);
    meshAt(lamp, "Pole", procedural::cylinder(0.09f, 6.f, 8), pole, Vec3(0.f, 3.f, 0.f));
    MeshRenderer* head = meshAt(lamp, "Head", procedural::box(Vec3(0.6f, 0.25f, 0.6f)), glass, Vec3(0.f, 6.1f, 0.f));
    // Only the head is listed, so the pole takes no part in the switching.
    lamp->addComponent<daynightNY>()->MR = {Ref<MeshRenderer>(head)};

    Node* light = Node::create("LampLight", lamp);
    // Just under the head, whose underside is at 6.1 - 0.125 = 5.975 m, so the lamp's own box
    // doesn't sit in the beam.
    light->setLocalPosition(Vec3(0.f, 5.9f, 0.f));
    light->setLocalRotation(math::euler(90.f, 0.f, 0.f));
    Light* spot = light->addComponent<Light>(LightType::Spot);
    spot->color = kSodium;
    spot->intensity = 2.2f;
    spot->range = 16.f;
    // Half of 110 degrees to each side lights a circle of roughly 8.4 m radius on level ground
    // from 5.9 m up. The cone's edge is then about 10.3 m away, within the 16 m range.
    spot->spotAngle = 110.f;
    light->addComponent<NightLight>();
    return lamp;
}

Node* buildLitHouse(Node* parent, Vec3 position, float yaw) {
    static const MaterialPtr walls = [] {
        MaterialPtr m = Material::create("mtl_houseWalls", Vec4(1.f));
        m->flatShading = true;
        m->setColor("_NightColor", Vec4(0.35f, 0.38f, 0.5f, 1.f));
        return m;
    }();
    static const MaterialPtr windows = Material::create("mtl_houseWindows", Vec4(1.f, 0.82f, 0.5f, 1.f));
    Node* house = Node::create("LitHouse", parent);
    house->setLocalPosition(position);
    house->setLocalRotation(math::euler(0.f, yaw, 0.f));
    MeshBuilder body;
    // The walls stand on the node's origin and their window side is at z = -3. The roof slab
    // starts at 5 m, right on top of them, and overhangs by 0.3 m all round.
    body.color(Vec4(0.82f, 0.74f, 0.62f, 1.f)).box(Vec3(7.f, 5.f, 6.f), Vec3(0.f, 2.5f, 0.f));
    body.color(Vec4(0.55f, 0.2f, 0.16f, 1.f)).box(Vec3(7.6f, 0.6f, 6.6f), Vec3(0.f, 5.3f, 0.f));
    body.color(Vec4(0.12f, 0.13f, 0.16f, 1.f));
    // These dark panes belong to the wall mesh and stay in place when the lit ones are off. Their
    // front is at z = -3.04, proud of the wall, so the surfaces don't flicker against each other.
    for (float x : {-2.f, 2.f})
        for (float y : {1.6f, 3.6f}) body.box(Vec3(1.2f, 1.f, 0.06f), Vec3(x, y, -3.01f));
    MeshRenderer* wallRenderer = meshAt(house, "Walls", body.build(), walls, Vec3(0.f));
    house->addComponent<daynight>()->MR = {Ref<MeshRenderer>(wallRenderer)};

    // Lit panes just in front of the dark ones; each switches on its own period after dusk.
    std::vector<Ref<MeshRenderer>> panes;
    for (float x : {-2.f, 2.f})
        for (float y : {1.6f, 3.6f}) {
            // The front face lies at z = -3.08, 0.04 m ahead of the dark pane. Being 0.1 m smaller
            // each way, it leaves a dark frame of 0.05 m around the light.
            MeshRenderer* pane = meshAt(house, "Window", procedural::box(Vec3(1.1f, 0.9f, 0.04f)), windows, Vec3(x, y, -3.06f));
            pane->node().addComponent<nightWindowSwitch>();
            panes.emplace_back(pane);
        }
    // The four panes are also driven as a group from the house node, besides the switch each one
    // carries.
    house->addComponent<daynightNY>()->MR = std::move(panes);
    return house;
}

Node* buildBrightTree(Node* parent, Vec3 position, float scale) {
    static const MaterialPtr leaves = [] {
        MaterialPtr m = Material::create("mtl_brightTree", Vec4(1.f));
        m->flatShading = true;
        return m;
    }();
    MeshBuilder tree;
    // Scale goes into the mesh dimensions, not the node, so the node's own scale is untouched. At
    // scale 2 the trunk is 4 m long and the crown 13 m, lifted by 3 m.
    tree.color(Vec4(0.24f, 0.17f, 0.11f, 1.f)).cylinder(0.22f * scale, 2.f * scale, 6, false);
    tree.color(Vec4(0.1f, 0.22f, 0.12f, 1.f)).transform(Vec3(0.f, 1.5f * scale, 0.f)).cone(2.2f * scale, 6.5f * scale, 7);
    Node* node = Node::create("Tree", parent);
    node->setLocalPosition(position);
    MeshRenderer* renderer = node->addComponent<MeshRenderer>(tree.build(), leaves);
    node->addComponent<treeColor>()->MR = {Ref<MeshRenderer>(renderer)};
    return node;
}

}  // namespace rc::content

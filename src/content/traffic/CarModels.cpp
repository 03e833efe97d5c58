/*
 * Builds five road cars from boxes and cylinders out of one table of dimensions and registers a
 * factory for each row. When a factory runs, it creates the root with its driver, adds body,
 * wheels and lamps as child nodes, then hands the wheels to the driver and the lamp groups to the
 * effects component. Materials are shared by all cars, while paint is carried in the mesh, which
 * is built anew for each car.
 */
#include "content/traffic/CarModels.h"

#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "traffic/aiCarDriver.h"
#include "traffic/aiCarEffects.h"

namespace rc::content {
namespace {

struct CarShape {
    const char* name;
    Vec4 paint;
    float length, width;        // metres of the body
    float bodyHeight;           // metres, the lower body above the wheels' centres
    float cabinLength, cabinHeight, cabinOffset;  // the glasshouse (offset: metres towards the front)
    float wheelRadius, wheelBase;
    float maxSpeed;             // m/s
};

// Cruising speeds stay at or below 12 m/s, the speed at which the spacing rule still stops a car
// clear of a stopped one (its stop and brake bands are 7 and 10 m, checked every 0.25 s).
const CarShape kShapes[] = {
    {kCarSaloon, Vec4(0.62f, 0.12f, 0.12f, 1.f), 4.5f, 1.8f, 0.75f, 2.3f, 0.62f, -0.2f, 0.33f, 2.7f, 12.f},
    {kCarHatchback, Vec4(0.18f, 0.36f, 0.62f, 1.f), 3.9f, 1.7f, 0.72f, 2.2f, 0.66f, -0.45f, 0.31f, 2.45f, 11.f},
    {kCarEstate, Vec4(0.2f, 0.42f, 0.26f, 1.f), 4.7f, 1.8f, 0.75f, 3.0f, 0.64f, -0.55f, 0.33f, 2.8f, 11.5f},
    {kCarPickup, Vec4(0.85f, 0.85f, 0.82f, 1.f), 5.1f, 1.9f, 0.85f, 1.7f, 0.72f, 0.65f, 0.38f, 3.1f, 10.5f},
    {kCarVan, Vec4(0.92f, 0.72f, 0.18f, 1.f), 4.9f, 1.95f, 0.95f, 3.9f, 1.0f, -0.35f, 0.36f, 3.0f, 10.f},
};

// A glow with w above zero also sets the emission colour and makes the material unlit, so a lamp
// keeps its colour whatever the scene's light. The default glow of zero gives an ordinary lit
// material.
MaterialPtr sharedMaterial(const char* name, Vec4 color, Vec4 glow = Vec4(0.f)) {
    MaterialPtr m = Material::create(name, color);
    m->flatShading = true;
    if (glow.w > 0.f) {
        m->setColor("_EmissionColor", glow);
        m->unlit = true;
    }
    return m;
}

struct CarMaterials {
    // White, so that the vertex colours of the mesh show unchanged and one material serves all
    // five paints.
    MaterialPtr body = sharedMaterial("mtl_carBody", Vec4(1.f));
    MaterialPtr wheel = sharedMaterial("mtl_carWheel", Vec4(1.f));
    MaterialPtr head = sharedMaterial("mtl_carHeadlight", Vec4(1.f, 0.96f, 0.82f, 1.f), Vec4(1.f, 0.95f, 0.8f, 1.f));
    MaterialPtr tail = sharedMaterial("mtl_carTaillight", Vec4(0.95f, 0.08f, 0.05f, 1.f), Vec4(1.f, 0.1f, 0.05f, 1.f));
};

const CarMaterials& materials() {
    static const CarMaterials m;
    return m;
}

MeshPtr bodyMesh(const CarShape& s) {
    MeshBuilder b;
    // The body starts at 0.7 of the wheel radius and the rest is stacked on it. For the saloon the
    // sill is at 0.231 m, the body's top at 0.981 m, the glass ends at 1.477 m and the roof panel
    // at 1.601 m.
    const float sill = s.wheelRadius * 0.7f;
    b.color(s.paint).box(Vec3(s.width, s.bodyHeight, s.length), Vec3(0.f, sill + s.bodyHeight * 0.5f, 0.f));
    const float roof = sill + s.bodyHeight;
    b.color(Vec4(0.16f, 0.2f, 0.26f, 1.f))
        .box(Vec3(s.width * 0.86f, s.cabinHeight * 0.8f, s.cabinLength), Vec3(0.f, roof + s.cabinHeight * 0.4f, s.cabinOffset));
    b.color(s.paint).box(Vec3(s.width * 0.88f, s.cabinHeight * 0.2f, s.cabinLength * 0.96f),
                         Vec3(0.f, roof + s.cabinHeight * 0.9f, s.cabinOffset));
    // Bumpers and a dark underside.
    b.color(Vec4(0.2f, 0.2f, 0.22f, 1.f)).box(Vec3(s.width * 1.02f, 0.18f, 0.16f), Vec3(0.f, sill + 0.12f, s.length * 0.5f));
    b.box(Vec3(s.width * 1.02f, 0.18f, 0.16f), Vec3(0.f, sill + 0.12f, -s.length * 0.5f));
    return b.build();
}

MeshPtr wheelMesh(float radius) {
    MeshBuilder b;
    const float width = 0.26f;
    // The turn of -90 degrees about z lays the cylinder along x, the axle, and the shift by half
    // the width centres it on the wheel's node, so it spins about its own middle.
    b.color(Vec4(0.07f, 0.07f, 0.08f, 1.f)).transform(Vec3(-width * 0.5f, 0.f, 0.f), math::angleAxis(-90.f, Vec3(0.f, 0.f, 1.f)));
    b.cylinder(radius, width, 10, false);
    // A lighter hub bar shows the wheel turning.
    b.transform(Vec3(0.f)).color(Vec4(0.65f, 0.65f, 0.68f, 1.f)).box(Vec3(width * 1.05f, radius * 1.4f, 0.12f));
    return b.build();
}

Node* lamp(Node* parent, const char* name, Vec3 at, const MaterialPtr& material) {
    Node* n = Node::create(name, parent);
    n->setLocalPosition(at);
    n->addComponent<MeshRenderer>(procedural::box(Vec3(0.32f, 0.16f, 0.06f)), material);
    return n;
}

Node* buildCar(const CarShape& s, Node* parent) {
    const CarMaterials& m = materials();
    Node* root = Node::create(s.name, parent);
    root->setTag("RoadCar");
    aiCarDriver* driver = root->addComponent<aiCarDriver>();
    driver->maxSpeed = s.maxSpeed;
    driver->wpSwitchDistance = 3.f;
    Node* body = Node::create("body", root);
    body->addComponent<MeshRenderer>(bodyMesh(s), m.body);

    const MeshPtr wheel = wheelMesh(s.wheelRadius);
    // Wheel centres lie 0.1 m inside the body's side; with a half width of 0.13 m the tyres stand
    // out by 0.03 m.
    const float track = s.width * 0.5f - 0.1f;
    for (const float z : {s.wheelBase * 0.5f, -s.wheelBase * 0.5f})
        for (const float x : {track, -track}) {
            Node* w = Node::create("wheel", root);
            // Raised by its radius, the tyre touches y = 0, so the car's root belongs on the road
            // surface.
            w->setLocalPosition(Vec3(x, s.wheelRadius, z));
            w->addComponent<MeshRenderer>(wheel, m.wheel);
            driver->wheels.emplace_back(w);
        }

    const float lampY = s.wheelRadius * 0.7f + s.bodyHeight * 0.6f;
    const float lampX = s.width * 0.5f - 0.28f;
    Node* head = Node::create("headlights", root);
    lamp(head, "headlightL", Vec3(-lampX, lampY, s.length * 0.5f + 0.01f), m.head);
    lamp(head, "headlightR", Vec3(lampX, lampY, s.length * 0.5f + 0.01f), m.head);
    // A child of the headlights group, so switching the group switches the light too. It hangs 5 m
    // ahead of the nose, which lights the road in front although a point light has no direction.
    Node* beam = Node::create("beam", head);
    beam->setLocalPosition(Vec3(0.f, 1.2f, s.length * 0.5f + 5.f));
    Light* light = beam->addComponent<Light>(LightType::Point);
    light->color = Vec3(1.f, 0.9f, 0.7f);
    light->range = 14.f;
    light->intensity = 1.4f;
    Node* tail = Node::create("taillights", root);
    lamp(tail, "taillightL", Vec3(-lampX, lampY, -s.length * 0.5f - 0.01f), m.tail);
    lamp(tail, "taillightR", Vec3(lampX, lampY, -s.length * 0.5f - 0.01f), m.tail);
    // Cars start with dark lamps. Each group is one node, so aiCarEffects can switch it as a
    // whole.
    head->setActive(false);
    tail->setActive(false);
    aiCarEffects* effects = root->addComponent<aiCarEffects>();
    effects->headlights = head;
    effects->taillights = tail;
    return root;
}

}  // namespace

// Each factory captures its row by reference, which stays valid because kShapes lives as long as
// the program. The result keeps the order of the table.
std::vector<const Prefab*> registerCarModels() {
    std::vector<const Prefab*> models;
    for (const CarShape& shape : kShapes)
        models.push_back(Prefabs::add(shape.name, [&shape](Node* parent) { return buildCar(shape, parent); }));
    return models;
}

}  // namespace rc::content

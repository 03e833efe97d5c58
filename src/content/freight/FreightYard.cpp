/*
 * Sets up a scene with two parallel tracks: passenger platforms on the main line, and coal loader,
 * unloader and yard on the siding. The stock is registered first because the spawners at the end
 * take their prefabs by name. In between come the light, ground, tracks, controls, camera and
 * devices. The trains are left to the trainSpawner components, one for each track. The bare
 * "place_" nodes are stopping points that the driveToPlace script step finds by name.
 */
#include "content/freight/FreightYard.h"

#include <string>
#include <vector>

#include "builder/trainSpawner.h"
#include "camera/GameplayCamera.h"
#include "content/freight/FreightDevices.h"
#include "content/hud/GameplayHud.h"
#include "content/passengers/Passengers.h"
#include "content/rollingstock/RollingStock.h"
#include "content/yard/Yard.h"
#include "game/lvlControl.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "train/gpControl.h"

namespace rc::content {
namespace {

using namespace freightyard;

constexpr float kTrackStart = -300.f, kTrackEnd = 900.f;  // metres along the line

// The node carries nothing but its name and position. Scripts look it up by that name, so it must
// be unique in the scene and renaming it breaks them.
Node* place(const char* name, float x, float z) {
    Node* n = Node::create(name);
    n->setPosition(Vec3(x, 0.f, z));
    return n;
}

void spawner(const char* name, float x, float z, std::vector<const Prefab*> units) {
    Node* at = Node::create(name);
    at->setPosition(Vec3(x, 0.f, z));
    trainSpawner* ts = at->addComponent<trainSpawner>();
    ts->pos = at;
    // Sized before the next line moves the vector away; afterwards units.size() would no longer
    // give the number of units.
    ts->bkw.assign(units.size(), false);
    ts->unitLibrary = std::move(units);
}

void ground() {
    Node* g = Node::create("Ground");
    // The plane is 1400 m long and centred at z = 300, so it reaches from -400 to 1000, 100 m
    // beyond the tracks at both ends.
    g->setPosition(Vec3(0.f, -0.8f, 300.f));
    static const MaterialPtr grass = [] {
        MaterialPtr m = Material::create("mtl_freightyardGround", Vec4(0.36f, 0.46f, 0.26f, 1.f));
        m->flatShading = true;
        return m;
    }();
    g->addComponent<MeshRenderer>(procedural::plane(400.f, 1400.f), grass);
    BoxCollider* c = g->addComponent<BoxCollider>();
    c->size = Vec3(400.f, 0.2f, 1400.f);
    // Lowers the 0.2 m thick box by half its height, so its top coincides with the visible plane.
    c->center = Vec3(0.f, -0.1f, 0.f);
}

}  // namespace

void buildFreightYardScene(Runtime&) {
    // Has to precede the Prefabs::find calls below, whose results go to the spawners without a
    // check.
    registerRollingStock();
    registerPassengerFigures();

    Node* sun = Node::create("Sun");
    sun->setRotation(math::euler(42.f, 135.f, 0.f));
    sun->addComponent<Light>(LightType::Sun)->color = Vec3(1.f, 0.94f, 0.84f);
    RenderSettings::current().ambientSkyColor = Vec3(0.42f, 0.48f, 0.6f);
    ground();

    buildYardTrack("Track_Main", 0.f, kTrackStart, kTrackEnd, false);
    buildYardTrack("Track_Siding", kSidingX, kTrackStart, kTrackEnd, false);

    Node* gameplay = Node::create("gpControl");
    gpControl* gp = gameplay->addComponent<gpControl>();
    // Each mask holds one bit per layer: touches use layer 0, and layers 8, 9 and 10 together make
    // 1792.
    gp->touchMask = 1u << 0;
    gp->clampMask = (1u << 8) | (1u << 9) | (1u << 10);
    buildGameplayHud(*gp);
    // The mission.yardLoads probe has an answer only while this object exists.
    Node::create("lvlControl")->addComponent<lvlControl>();

    Node* camera = Node::create("cam_Gameplay");
    camera->setTag("MainCamera");
    camera->setPosition(Vec3(-30.f, 12.f, -80.f));
    camera->lookAt(Vec3(kSidingX * 0.5f, 1.f, 20.f));
    // Twice the length of the tracks and more, so their far ends stay visible from the start.
    camera->addComponent<Camera>()->farClip = 2500.f;
    addGameplayCamera(*camera);

    buildPaxPlatform("platform_1", Vec3(0.f, 0.f, kPlatform1Z), kPlatformLength, 1, 1);
    buildPaxPlatform("platform_end", Vec3(0.f, 0.f, kPlatformEndZ), kPlatformLength, -1, -1);
    buildCoalLoader("coalLoader", Vec3(kSidingX, 0.f, kLoaderZ));
    buildCoalUnloader("coalUnloader", Vec3(kSidingX, 0.f, kUnloaderZ));
    buildFreightYard("freightYard_0", Vec3(kSidingX, 0.f, kYardZ), 0, kYardLength);

    // Where script runs stop a consist's middle (half way between its end units' centres): the
    // coach behind its switcher on the platforms; the hopper, between switcher and box car, under
    // the loader and over the unloader.
    place("place_platform1", 0.f, kPlatform1Z + kPlatformLength * 0.5f + 9.3f);
    // Uses the same offset as the first platform, so the same consist stops alike at both. A
    // consist of another length or order would need other offsets, because the driver brings its
    // middle to the node, not the coach.
    place("place_platformEnd", 0.f, kPlatformEndZ + kPlatformLength * 0.5f + 9.3f);
    place("place_loader", kSidingX, kLoaderZ - 0.5f);
    place("place_unloader", kSidingX, kUnloaderZ - 0.5f);
    // The yard's own centre: a consist stopped here extends about equally to both sides of it.
    place("place_yard", kSidingX, kYardZ);

    // Consist 0: the switcher pushing a coach toward the station; consist 1: a switcher with a
    // hopper and a box car on the siding.
    spawner("trainSpawner_Pax", 0.f, -120.f, {Prefabs::find(stock::kDieselSwitcher), Prefabs::find(stock::kCoach)});
    // Scripts address units by number, as in car.0.1 for the coach above, so changing the order of
    // the spawners or of the units in a list can shift what those numbers mean.
    spawner("trainSpawner_Freight", kSidingX, -120.f,
            {Prefabs::find(stock::kDieselSwitcher), Prefabs::find(stock::kHopper), Prefabs::find(stock::kBoxCar)});
}

}  // namespace rc::content

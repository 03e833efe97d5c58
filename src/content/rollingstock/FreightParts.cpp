/*
 * Fits freight equipment to a wagon body that already exists: the load manager with matching wheel
 * heights, destination lamps, the coal hopper's parts and a choice of flat-car cargo. The new
 * nodes are children of the body and share one material. The unit's bogies and wheels must be
 * filled in before addLoadManager reads them, and addLoadManager must come before addCoalLoad,
 * which looks the manager up on the body.
 */
#include "content/rollingstock/FreightParts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/rollingstock/RollingStockMeshes.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Procedural.h"
#include "train/Bogie.h"
#include "train/CoalLoad.h"
#include "train/LoadManager.h"
#include "train/devices/destAgent.h"
#include "train/randomizeCargo.h"
#include "train/trainUnit.h"

namespace rc::content {
using namespace stock;
namespace {

constexpr float kGravity = 9.81f;  // m/s^2

MaterialPtr freightMaterial() {
    static const MaterialPtr m = Material::create("mtl_freight", Vec4(1.f));
    return m;
}

Node* part(Node* parent, const char* name, Vec3 local) {
    Node* n = Node::create(name, parent);
    n->setLocalPosition(local);
    return n;
}

}  // namespace

void addLoadManager(Node* body, trainUnit& unit, const FreightSettings& settings) {
    LoadManager* manager = body->addComponent<LoadManager>();
    manager->tu = &unit;
    // The wagon body goes first in the list and the bogies follow; empty bogie references and
    // bogies without a rigid body are left out.
    manager->rb.emplace_back(body->getComponent<RigidBody>());
    for (const Ref<Bogie>& bogie : unit.bogies)
        if (Bogie* b = bogie.get())
            if (RigidBody* rb = b->node().getComponent<RigidBody>()) manager->rb.emplace_back(rb);
    manager->emptyWeight = settings.emptyWeight;
    manager->maxLoadWeight = settings.maxLoadWeight;
    manager->load = settings.load;
    // The template's wheels were placed for its own springs; the load manager's springs differ, so
    // each wheel moves by the difference in static sag and the wagon still rides at its design
    // height with the template's load.
    std::vector<float> oldSag;
    // At least 1, so a unit without wheels does not divide by zero.
    const float n = static_cast<float>(std::max<std::size_t>(1, unit.wheels.size()));
    // The sag must be taken before Initialise changes the springs. A wheel without a collider
    // still adds a 0, which keeps the indices in step with unit.wheels. For example, 24000 kg on 8
    // wheels is 29430 N each, and a spring of 1000000 N/m gives 0.029 m.
    for (const trainWheel& w : unit.wheels)
        oldSag.push_back(w.wc ? settings.emptyWeight * kGravity / n / w.wc->suspensionSpring.spring : 0.f);
    // Masses and springs match the load from the first physics step, before the start step runs.
    manager->Initialise();
    for (std::size_t i = 0; i < unit.wheels.size(); ++i)
        if (WheelCollider* wc = unit.wheels[i].wc.get()) {
            // Mass and spring are both the manager's values now. If 0.029 m of sag becomes 0.049
            // m, the wheel moves down by 0.02 m, which cancels the extra compression and keeps the
            // body level.
            const float newSag = manager->totalMass() * kGravity / n / wc->suspensionSpring.spring;
            Node& wheel = wc->node();
            wheel.setLocalPosition(wheel.localPosition() + Vec3(0.f, oldSag[i] - newSag, 0.f));
        }
}

void addDestinationMarker(Node* body, trainUnit& unit, float hl, float height) {
    destAgent* marker = body->addComponent<destAgent>();
    for (float s : {1.f, -1.f}) {
        // `hl` is measured from the body's centre to its end, so the lamps sit 1 m short of the
        // front, the right one first in the list.
        Node* lamp = part(body, s > 0.f ? "destIndR" : "destIndL", Vec3(s * 1.5f, height, hl - 1.f));
        marker->ind.emplace_back(lamp->addComponent<MeshRenderer>(procedural::box(Vec3(0.06f, 0.4f, 0.4f), Vec4(1.f)), freightMaterial()));
    }
    unit.DA = marker;
}

void addCoalLoad(Node* body, trainUnit& unit, float hl) {
    Node* trigger = part(body, "freightTrigger", Vec3(0.f, hopperHeapHigh(), 0.f));
    trigger->setTag(CoalLoad::kTag);
    trigger->setLayer(kFreightTriggerLayer);
    BoxCollider* volume = trigger->addComponent<BoxCollider>();
    // Ends 1 m short of the body at both ends: for `hl` 6 it is 10 m long. Being 1 m high and
    // centred on the heap's top level, it reaches half a metre above and below it.
    volume->size = Vec3(2.f, 1.f, hl * 2.f - 2.f);
    volume->isTrigger = true;

    // The heap rises straight up from the floor of the hopper to just under its rim.
    Node* low = part(body, "freightLowPoint", Vec3(0.f, hopperHeapLow(), 0.f));
    Node* high = part(body, "freightHighPoint", Vec3(0.f, hopperHeapHigh(), 0.f));
    // Starts hidden at the low point. The heap and both markers share the body as parent, so their
    // local positions can be compared and copied directly.
    Node* heap = part(body, "coalHeap", low->localPosition());
    heap->addComponent<MeshRenderer>(coalHeap(), freightMaterial());
    heap->setActive(false);

    // The end walls inside the body: the heap's ray stops there.
    for (float s : {1.f, -1.f}) {
        const float mid = (hopperHeapLow() + hopperHeapHigh()) * 0.5f;
        Node* wall = part(body, s > 0.f ? "hopperWallF" : "hopperWallB", Vec3(0.f, mid, s * (hl - 0.45f)));
        wall->setLayer(kHopperWallLayer);
        BoxCollider* c = wall->addComponent<BoxCollider>();
        // The wall is centred on the heap's travel and 0.4 m taller than it, leaving 0.2 m to
        // spare at the top and bottom, so a level ray meets it at any heap height.
        c->size = Vec3(2.6f, hopperHeapHigh() - hopperHeapLow() + 0.4f, 0.1f);
    }

    Node* dustNode = part(body, "coalDust", Vec3(0.f, hopperHeapHigh() + 0.4f, 0.f));
    ParticleSystem* dust = dustNode->addComponent<ParticleSystem>();
    // The dust waits until it is started. At 25 particles a second living 2 s each, about 50 are
    // in the air at once.
    dust->playOnStart = false;
    dust->emissionRate = 25.f;
    dust->lifetime = 2.f;
    dust->startSpeed = 0.6f;
    dust->coneAngle = 60.f;
    dust->emitRadius = 1.5f;
    dust->startSize = 0.6f;
    dust->endSize = 2.5f;

    CoalLoad* coal = trigger->addComponent<CoalLoad>();
    // Found only if addLoadManager has already run on this body.
    coal->loadManager = body->getComponent<LoadManager>();
    coal->freightVisual = heap;
    coal->freightLowPoint = low;
    coal->freightHighPoint = high;
    coal->ps_Dust = dust;
    // A mask with the single bit of the wall layer, so the ray ignores the wagon's other
    // colliders.
    coal->layerMask = 1u << kHopperWallLayer;
    (void)unit;
}

// Builds a model for each cargo kind, hidden, and lists them in kind order for randomizeCargo to
// choose from. They sit at the body's origin, so the height above the deck has to be in the mesh
// itself.
void addRandomCargo(Node* body, float hl) {
    randomizeCargo* chooser = body->addComponent<randomizeCargo>();
    for (int kind = 0; kind < kFlatCarCargoKinds; ++kind) {
        Node* model = part(body, ("cargo" + std::to_string(kind)).c_str(), Vec3(0.f));
        model->addComponent<MeshRenderer>(flatCarCargo(hl, kind), freightMaterial());
        model->setActive(false);
        chooser->cargo.emplace_back(model);
    }
}

}  // namespace rc::content

/*
 * Runs the cycle of spawning, positioning and placing scenery, with its state held in
 * selectedObject and the flag preplace. While preplace is set, the selection is not yet in
 * mapObjects, physics steps keep moving it to the build camera's target, and selecting or spawning
 * another object destroys it. PlaceMapObject() ends that state through
 * MapObject::SetUpMapObject(), which adds the object to the list. After that the selection is just
 * a marked entry of the list.
 */
#include "editor/ObjectSpawner.h"

#include <algorithm>

#include "camera/TBCamera.h"
#include "editor/MapObject.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace rc {
namespace {

TBCamera* buildCamera() {
    const TrackSpawner* editor = TrackSpawner::instance;
    return editor ? editor->tbCamera.get() : nullptr;
}

// Where the build camera looks: its focus node, or where that node is heading.
Vec3 cameraTarget() {
    const TBCamera* camera = buildCamera();
    if (!camera) return Vec3(0.f);
    if (const Node* target = camera->target.get()) return target->position();
    return camera->targetPosition;
}

void setActive(const Ref<Node>& node, bool active) {
    if (Node* n = node.get()) n->setActive(active);
}

}  // namespace

void ObjectSpawner::onStart() { SelectObjectToSpawn(0); }

void ObjectSpawner::onFrame() {
    if (!placerOpen || !placerOpen()) return;
    // Runs before the buttons are set, so a tap that ends the positioning shows on them in the
    // same frame.
    DetectClick();
    const Node* spawn = btn_SpawnObject.get();
    if (preplace && spawn && spawn->activeSelf()) {
        setActive(btn_SpawnObject, false);
        setActive(btn_PlaceObject, true);
    } else if (!preplace) {
        setActive(btn_SpawnObject, true);
        setActive(btn_PlaceObject, false);
    }
    setActive(btn_DeleteObject, !selectedObject.empty());
}

void ObjectSpawner::onPhysicsStep() {
    if (!selectedObject.empty() && preplace) PositionObject();
    if (Text* counter = txt_MapObjectCounter.get())
        counter->text = "Buildings: " + std::to_string(placedCount()) + "/" + std::to_string(MOL);
}

// Counts only live references, since an object destroyed elsewhere leaves an empty entry in
// mapObjects.
int ObjectSpawner::placedCount() const {
    return static_cast<int>(std::count_if(mapObjects.begin(), mapObjects.end(), [](const Ref<MapObject>& m) { return !m.empty(); }));
}

const Prefab* ObjectSpawner::templateAt(int id) const {
    if (id < 0 || id >= static_cast<int>(moLibrary.size())) return nullptr;
    return moLibrary[static_cast<std::size_t>(id)].mo;
}

void ObjectSpawner::SelectObjectToSpawn(int s) {
    // Stored even when out of range; templateAt() then returns null and SpawnObject() does
    // nothing.
    selObjPrefab = s;
    if (Image* icon = img_selObjSprite.get())
        if (s >= 0 && s < static_cast<int>(moLibrary.size())) {
            icon->texture = moLibrary[static_cast<std::size_t>(s)].sprite;
            icon->color = moLibrary[static_cast<std::size_t>(s)].tint;
        }
}

void ObjectSpawner::DetectClick() {
    if (!Input::pointerPressedThisFrame()) return;
    const Vec2 pointer = Input::pointerPosition();
    if (UiSystem::isPointerOverUi(pointer)) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Ray ray = camera->screenPointToRay(pointer);
    RaycastHit hit;
    // Every layer but "Ignore Raycast", where the trees' colliders stand: a tree in front of a
    // building does not take the tap meant for it.
    if (!Physics::raycast(ray.origin, ray.direction, hit, kSelectRayLength, Physics::kDefaultRaycastLayers)) return;
    if (!hit.node || !hit.node->compareTag(MapObject::kTag)) return;
    // The tag is checked on the node that was hit, but the component is taken from its root, so a
    // tap on a tagged child selects the whole object.
    if (MapObject* mo = hit.node->root()->getComponent<MapObject>()) SelectMapObject(*mo);
}

void ObjectSpawner::PositionObject() {
    MapObject* mo = selectedObject.get();
    if (!mo) return;
    mo->node().setPose(cameraTarget(), math::angleAxis(static_cast<float>(yRotation), math::up));
}

void ObjectSpawner::SetRotation(int step) {
    // The angle stops at the ends and does not wrap: 350 + 15 gives 360, and 0 - 15 gives 0.
    yRotation = std::clamp(yRotation + step, 0, kMaxRotation);
    if (Text* readout = txt_tpAngle.get()) readout->text = std::to_string(yRotation);
}

void ObjectSpawner::showMarker(MapObject& mo, bool on) {
    if (MeshRenderer* marker = mo.marker.get()) {
        if (on && mtl_MarkSelected) marker->setMaterial(mtl_MarkSelected);
        marker->node().setActive(on);
    }
}

void ObjectSpawner::moveCameraTarget(Vec3 position) {
    if (TBCamera* camera = buildCamera()) camera->targetPosition = position;
}

void ObjectSpawner::SpawnObject() {
    // An object still being positioned is not counted. With MOL at 30, a spawn goes ahead at 29
    // placed objects and is refused at 30.
    if (placedCount() >= MOL) {
        MapObjectLimitMSG();
        return;
    }
    const Prefab* prefab = templateAt(selObjPrefab);
    if (!prefab) return;
    if (MapObject* previous = selectedObject.get()) showMarker(*previous, false);
    // An object still being positioned gives way to the new one.
    if (preplace)
        if (MapObject* previous = selectedObject.get()) destroy(&previous->node());
    Node* node = instantiate(*prefab, cameraTarget(), math::identity());
    MapObject* mo = node ? node->getComponent<MapObject>() : nullptr;
    // A template without a MapObject cannot be positioned or placed. The selection is cleared as
    // well, because the object it held may just have been destroyed.
    if (!mo) {
        if (node) destroy(node);
        preplace = false;
        selectedObject.reset();
        return;
    }
    selectedObject = mo;
    showMarker(*mo, true);
    preplace = true;
}

void ObjectSpawner::PlaceMapObject() {
    MapObject* mo = selectedObject.get();
    if (!mo || !preplace) return;
    // Brings the object to the current target and angle first, as either may have changed since
    // the last physics step and the test reads the node's position. If the spot is taken, preplace
    // stays set and the player can move on and try again.
    PositionObject();
    if (mo->CheckIntersection()) {
        Log::info("CAN NOT PLACE OBJECT");
        return;
    }
    preplace = false;
    mo->SetUpMapObject();
    showMarker(*mo, true);
}

// With nothing being positioned, the selection simply moves to `mo`. Otherwise a different `mo`
// replaces the unplaced object, which is destroyed, while a tap on the unplaced object itself
// leaves it in positioning.
void ObjectSpawner::SelectMapObject(MapObject& mo) {
    MapObject* current = selectedObject.get();
    if (current) showMarker(*current, false);
    if (!preplace) {
        selectedObject = &mo;
    } else if (current != &mo) {
        if (current) destroy(&current->node());
        preplace = false;
        selectedObject = &mo;
    }
    if (MapObject* selected = selectedObject.get()) {
        showMarker(*selected, true);
        moveCameraTarget(selected->node().position());
    }
}

// A placed object stays in the scene and only loses its marker, but one still being positioned is
// destroyed, since no list holds it.
void ObjectSpawner::DeselectMapObject() {
    MapObject* current = selectedObject.get();
    if (current) showMarker(*current, false);
    if (preplace) {
        if (current) destroy(&current->node());
        preplace = false;
    }
    selectedObject.reset();
}

void ObjectSpawner::DeleteSelectedObject() {
    MapObject* mo = selectedObject.get();
    if (!mo) return;
    // An unplaced object has no entry in mapObjects, so clearing the flag is enough. For a placed
    // one the erase also sweeps out entries that have gone empty.
    if (preplace) preplace = false;
    else std::erase_if(mapObjects, [mo](const Ref<MapObject>& m) { return m.empty() || m.get() == mo; });
    destroy(&mo->node());
    selectedObject.reset();
}

void ObjectSpawner::MapObjectLimitMSG() {
    setActive(pnl_MapObjectLimit, true);
    // Offered up to 199 placed objects and no longer at 200; an unset advertReady counts as no
    // advert.
    const bool offer = advertReady && advertReady() && placedCount() < kAdvertObjectCap;
    setActive(btn_ShowRV, offer);
}

void ObjectSpawner::ShowRV_TEL() {
    // Only asks for the advert with its reward type; MOL is not changed here.
    if (showAdvert) showAdvert(kObjectLimitReward);
    if (loadingPanel) loadingPanel("Loading Advertisment...");
    setActive(pnl_MapObjectLimit, false);
}

}  // namespace rc

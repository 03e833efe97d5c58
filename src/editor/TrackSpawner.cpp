/*
 * Spawns track elements at a connector and keeps the selected one in step with the editor's tp*
 * values. SpawnNewTrackPeace() links the new element, selects it and loads its parameters into
 * those values, and RebuildSelectedTrackPeace() writes them back into the piece and builds it.
 * Selection goes through setSelection(), which keeps selectedTE and selectedTP in agreement.
 */
#include "editor/TrackSpawner.h"

#include <algorithm>

#include "camera/TBCamera.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshRenderer.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"

namespace rc {

TrackSpawner* TrackSpawner::instance = nullptr;

void TrackSpawner::onCreate() { instance = this; }

void TrackSpawner::onDestroy() {
    if (instance == this) instance = nullptr;
}

namespace {
void tintTrackBed(TrackElement* te, const MaterialPtr& material) {
    if (!te || !material) return;
    if (Node* bed = te->trackObj.get())
        if (MeshRenderer* renderer = bed->getComponent<MeshRenderer>()) renderer->setMaterial(material);
}
}  // namespace

// The cast relies on type 0 being used for TrackPeace objects only. Any other type, or null,
// leaves selectedTP empty, and the rebuild then does nothing.
void TrackSpawner::setSelection(TrackElement* te) {
    selectedTE = te;
    selectedTP = (te && te->type == 0) ? static_cast<TrackPeace*>(te) : nullptr;
    selectedTJ = nullptr;  // junctions join the editor with their own class
}

void TrackSpawner::pruneElementList() {
    std::erase_if(trackElementList, [](const Ref<TrackElement>& e) { return e.empty(); });
}

void TrackSpawner::RebuildSelectedTrackPeace() {
    TrackPeace* piece = selectedTP.get();
    if (!piece) return;
    if (piece->connectors.size() > 1)
        if (TrackConnector* end = piece->connectors[1].get(); end && !end->isFree()) return;
    piece->direction = tpDirection;
    piece->radius = tpRadius;
    piece->pathAngle = tpAngle;
    piece->pathDistance = tpDistance;
    piece->grade = tpGrade;
    piece->BuildTrackPeace();
}

void TrackSpawner::DiscardElement(TrackElement& te) {
    // The list entry goes before the node is destroyed, and entries that are already empty go with
    // it.
    std::erase_if(trackElementList, [&te](const Ref<TrackElement>& e) { return e.get() == &te || e.empty(); });
    destroy(&te.node());
}

void TrackSpawner::TryToConnect(TrackConnector& connector) {
    TrackPeace* piece = selectedTP.get();
    if (!piece) return;
    // Set before the rebuild, so that BuildTrackPeace() runs with the target connector in place.
    piece->connPoint = &connector;
    piece->connect = true;
    RebuildSelectedTrackPeace();
}

void TrackSpawner::SpawnNewTrackPeace(TrackConnector& connector) {
    if (cantPlaceTrack) return;
    // Elements that no longer exist must not count towards the limit TEL.
    pruneElementList();
    if (static_cast<int>(trackElementList.size()) >= TEL) {
        if (Node* panel = pnl_TrackSectionLimit.get()) panel->setActive(true);
        return;
    }
    if (selTEPrefab < 0 || selTEPrefab >= static_cast<int>(trackElementPrefabs.size()) || !trackElementPrefabs[selTEPrefab])
        return;
    const Node& at = connector.node();
    // Turned half a turn about the connector's own up axis, so the new element faces the opposite
    // way to the connector it joins.
    Node* node = instantiate(*trackElementPrefabs[selTEPrefab], at.position(),
                             at.rotation() * math::angleAxis(180.f, math::up));
    TrackElement* element = node ? node->getComponent<TrackElement>() : nullptr;
    if (!element) return;
    if (!element->connectors.empty())
        if (TrackConnector* start = element->connectors[0].get()) linkConnectors(*start, connector);

    // Select the new element and build it from its own parameters.
    if (TrackElement* previous = selectedTE.get(); previous && previous != element) {
        tintTrackBed(previous, mtl_track);
        // Deselected first, so the previous element is no longer the selection when it reloads its
        // connector UI.
        setSelection(nullptr);
        previous->ReloadConnectorUI();
        previous->DrawMapLines();
    }
    setSelection(element);
    element->ReloadConnectorUI();
    if (TrackPeace* piece = selectedTP.get()) {
        // The piece's own parameters have to be loaded before the rebuild, which copies the tp*
        // values into the piece. Without this the new piece would take on the shape last set for
        // another one.
        cached_direction = tpDirection = piece->direction;
        cached_radius = tpRadius = piece->radius;
        cached_pathAngle = tpAngle = piece->pathAngle;
        cached_pathDistance = tpDistance = piece->pathDistance;
        cached_pathGrade = tpGrade = piece->grade;
        RebuildSelectedTrackPeace();
    }
    if (TBCamera* camera = tbCamera.get()) camera->targetPosition = element->node().position();
}

}  // namespace rc

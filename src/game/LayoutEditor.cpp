#include "game/LayoutEditor.h"

#include <algorithm>
#include <cmath>

#include "camera/TBCamera.h"
#include "editor/TreeManager.h"
#include "game/_GM_Switch.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"
#include "track/WorldButton.h"
#include "track/junction/FloatText.h"
#include "track/junction/TrackJunction.h"

namespace rc {
namespace {

TrackConnector* connectorAt(const TrackElement& element, std::size_t index) {
    return index < element.connectors.size() ? element.connectors[index].get() : nullptr;
}

// The parameters a piece had when it was selected; the search puts them back when it ends.
struct PieceParameters {
    float radius, pathAngle, pathDistance, grade;
    int direction;
};

}  // namespace

LayoutEditor* LayoutEditor::current() { return dynamic_cast<LayoutEditor*>(TrackSpawner::instance); }

void LayoutEditor::onStart() {
    UpdateTrackPeaceBuildUI();
    SelectTEToSpawn(0);
}

void LayoutEditor::onFrame() {
    const _GM_Switch* modes = _GM_Switch::instance;
    if (!modes || modes->mode != 1 || modes->tbMode != 0) return;
    DetectClick();
    if (Node* button = btn_DeleteTrack.get()) {
        const TrackElement* selected = selectedTE.get();
        button->setActive(selected && !selected->noDelete);
    }
}

void LayoutEditor::onPhysicsStep() {
    setText(txt_trackSectionCounter,
            "Track Sections: " + std::to_string(playerElementCount()) + "/" + std::to_string(TEL));
}

int LayoutEditor::playerElementCount() const {
    int count = 0;
    for (const Ref<TrackElement>& ref : trackElementList)
        if (const TrackElement* element = ref.get(); element && !element->noDelete) ++count;
    return count;
}

void LayoutEditor::setText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->text = value;
}

void LayoutEditor::SelectTEToSpawn(int s) {
    selTEPrefab = s;
    if (Image* icon = img_SelTEButton.get()) {
        const bool known = s >= 0 && s < static_cast<int>(TrackElementPictures.size());
        icon->texture = known ? TrackElementPictures[static_cast<std::size_t>(s)] : nullptr;
        icon->color = Vec4(1.f, 1.f, 1.f, icon->texture ? 1.f : 0.f);
    }
}

// ---- selection by touch -------------------------------------------------------------------------

void LayoutEditor::DetectClick() {
    if (!Input::pointerPressedThisFrame()) return;
    const Vec2 pointer = Input::pointerPosition();
    if (UiSystem::isPointerOverUi(pointer)) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Ray ray = camera->screenPointToRay(pointer);
    // The connectors' buttons stand in the world: a tap on one grows or joins track there.
    if (WorldButton* button = WorldButton::pick(ray, kSelectRayLength)) {
        button->invoke();
        return;
    }
    RaycastHit hit;
    if (!Physics::raycast(ray.origin, ray.direction, hit, kSelectRayLength, lm_SelTrack)) return;
    Node* object = hit.node;
    if (!object) return;
    bool attempted = false;
    if (object->compareTag("TrackPeace")) {
        attempted = true;
        if (Node* owner = object->parent())
            if (TrackPeace* piece = owner->getComponent<TrackPeace>()) SelectTrack(*piece);
    } else if (object->compareTag("TrackJunction")) {
        attempted = true;
        if (TrackJunction* junction = object->root()->getComponent<TrackJunction>()) SelectTrack(*junction);
    }
    if (attempted) moveCameraTarget(hit.point);
}

// ---- parameter panel ----------------------------------------------------------------------------

// The panel shows what is built. While the selected piece is generating or searching, its shape
// is not the panel's to change (a search puts the piece back as it was selected), so a press then
// is refused rather than shown and lost.
bool LayoutEditor::busy(const TrackElement* te) {
    const auto* piece = dynamic_cast<const TrackPeace*>(te);
    return piece && (piece->generating || piece->connectorSearch);
}

bool LayoutEditor::selectedPieceBusy() const { return busy(selectedTP.get()); }

float LayoutEditor::ClampTPGrade() {
    const float limit = tpAngle != 0.f ? std::fabs(tpAngle / 15.f) : tpDistance / 30.f;
    tpGrade = math::roundTenth(std::clamp(tpGrade, -limit, limit));
    return tpGrade;
}

void LayoutEditor::SetTPDistance(int step) {
    if (tpAngle != 0.f || selectedPieceBusy()) return;
    tpDistance = std::clamp(tpDistance + static_cast<float>(step), kDistanceMin, kDistanceMax);
    tpGrade = ClampTPGrade();
    UpdateTrackPeaceBuildUI();
    if (TrackPeace* piece = selectedTP.get(); piece && !piece->generating) RebuildSelectedTrackPeace();
}

void LayoutEditor::SetTPAngle(int step) {
    if (selectedPieceBusy()) return;
    tpAngle = math::roundTenth(std::clamp(tpAngle + static_cast<float>(step), -kAngleLimit, kAngleLimit));
    tpDirection = tpAngle == 0.f ? 0 : (tpAngle > 0.f ? -1 : 1);
    tpGrade = ClampTPGrade();
    UpdateTrackPeaceBuildUI();
    if (TrackPeace* piece = selectedTP.get(); piece && !piece->generating) RebuildSelectedTrackPeace();
}

void LayoutEditor::SetTPRadius(int step) {
    if (selectedPieceBusy()) return;
    tpRadius = std::clamp(tpRadius + static_cast<float>(step), kRadiusMin, kRadiusMax);
    UpdateTrackPeaceBuildUI();
    if (TrackPeace* piece = selectedTP.get(); piece && !piece->generating) RebuildSelectedTrackPeace();
}

void LayoutEditor::SetTPGrade(float step) {
    if (selectedPieceBusy()) return;
    tpGrade += step;
    tpGrade = ClampTPGrade();
    UpdateTrackPeaceBuildUI();
    if (TrackPeace* piece = selectedTP.get(); piece && !piece->generating) RebuildSelectedTrackPeace();
}

bool LayoutEditor::endLinked(const TrackPeace& piece) const {
    const TrackConnector* end = connectorAt(piece, 1);
    return end && !end->isFree();
}

void LayoutEditor::UpdateTrackPeaceBuildUI() {
    const TrackPeace* piece = selectedTP.get();
    if (!selectedTJ.empty() || (piece && endLinked(*piece))) {
        for (const Ref<Text>* text : {&txt_tpDistance, &txt_tpAngle, &txt_tpRadius, &txt_tpGrade}) setText(*text, "-");
        return;
    }
    setText(txt_tpDistance, tpAngle != 0.f ? "-" : floatText(tpDistance));
    setText(txt_tpAngle, floatText(math::roundTenth(tpAngle)));
    setText(txt_tpRadius, floatText(math::roundTenth(tpRadius)));
    setText(txt_tpGrade, floatText(math::roundTenth(tpGrade)));
}

void LayoutEditor::RebuildSelectedTrackPeace() {
    TrackPeace* piece = selectedTP.get();
    if (!piece || endLinked(*piece)) return;
    piece->direction = tpDirection;
    piece->radius = tpRadius;
    piece->pathAngle = tpAngle;
    piece->pathDistance = tpDistance;
    piece->grade = tpGrade;
    piece->BuildTrackPeace();
}

// ---- layout start and growth --------------------------------------------------------------------

void LayoutEditor::moveCameraTarget(Vec3 position) {
    if (TBCamera* camera = tbCamera.get()) camera->targetPosition = position;
}

void LayoutEditor::StartNewTrackBuilder() {
    if (_GM_Switch* modes = _GM_Switch::instance) modes->gameStarted = true;
    if (selTEPrefab >= 0 && selTEPrefab < static_cast<int>(trackElementPrefabs.size()))
        if (const Prefab* prefab = trackElementPrefabs[static_cast<std::size_t>(selTEPrefab)])
            if (Node* node = instantiate(*prefab, kNewLayoutOrigin, math::identity())) {
                // Built from the panel, the piece keeps the panel's shape as its own: a later
                // selection, rebuild or save reads its fields.
                if (TrackPeace* piece = node->getComponent<TrackPeace>()) {
                    piece->direction = tpDirection;
                    piece->radius = tpRadius;
                    piece->pathAngle = tpAngle;
                    piece->pathDistance = tpDistance;
                    piece->grade = tpGrade;
                    piece->drawMapLineWhenBuilt = true;
                    piece->BuildTrackPeace();
                }
                if (TrackElement* element = node->getComponent<TrackElement>()) firstPiece = element;
                moveCameraTarget(node->position());
            }
    TEL = kNewLayoutLimit;
    if (onNewLayout) onNewLayout();
}

void LayoutEditor::TrackSectionLimitMSG() {
    if (Node* panel = pnl_TrackSectionLimit.get()) panel->setActive(true);
    const bool offer = adverts.ready && adverts.ready() && playerElementCount() < kAdvertElementCap;
    if (Node* button = btn_ShowRV.get()) button->setActive(offer);
}

void LayoutEditor::ShowRV_TEL() {
    if (adverts.show) adverts.show(kTrackLimitReward);
    if (_GM_Switch* modes = _GM_Switch::instance) modes->LoadingPanel_ON("Loading Advertisment...");
    if (Node* panel = pnl_TrackSectionLimit.get()) panel->setActive(false);
}

void LayoutEditor::SpawnNewTrackPeace(TrackConnector& connector) {
    if (cantPlaceTrack) return;
    // Only a free end that stays where it is can take a new element.
    if (!connector.isFree() || busy(connector.trackElement.get())) return;
    pruneElementList();
    if (playerElementCount() >= TEL) {
        TrackSectionLimitMSG();
        return;
    }
    if (selTEPrefab < 0 || selTEPrefab >= static_cast<int>(trackElementPrefabs.size())) return;
    const Prefab* prefab = trackElementPrefabs[static_cast<std::size_t>(selTEPrefab)];
    if (!prefab) return;
    const Node& at = connector.node();
    Node* node = instantiate(*prefab, at.position(), at.rotation() * math::angleAxis(180.f, math::up));
    TrackElement* element = node ? node->getComponent<TrackElement>() : nullptr;
    if (!element) return;
    if (TrackConnector* start = connectorAt(*element, 0)) linkConnectors(*start, connector);
    SelectTrack(*element);
    if (const TrackElement* selected = selectedTE.get()) moveCameraTarget(viewPoint(*selected));
}

Vec3 LayoutEditor::viewPoint(const TrackElement& te) {
    // A junction's free ends lie far from its toe: the camera goes between them, so their
    // new-piece buttons stand in the middle of the screen and not under the tool panel.
    if (!dynamic_cast<const TrackJunction*>(&te)) return te.node().position();
    Vec3 sum(0.f);
    int ends = 0;
    for (const Ref<TrackConnector>& ref : te.connectors)
        if (const TrackConnector* c = ref.get(); c && c->isFree()) {
            sum += c->node().position();
            ++ends;
        }
    return ends > 0 ? sum / static_cast<float>(ends) : te.node().position();
}

// ---- selection ----------------------------------------------------------------------------------

void LayoutEditor::clearSelectionFields() {
    selectedTE.reset();
    selectedTP.reset();
    selectedTJ.reset();
}

void LayoutEditor::tintBed(TrackElement& te, const MaterialPtr& material) {
    if (!material) return;
    if (Node* bed = te.trackObj.get())
        if (MeshRenderer* renderer = bed->getComponent<MeshRenderer>()) renderer->setMaterial(material);
}

void LayoutEditor::hideApproved() {
    for (const Ref<TrackConnector>& ref : approvedTrackConnectros)
        if (TrackConnector* c = ref.get()) c->SetConnectable(false);
    approvedTrackConnectros.clear();
}

void LayoutEditor::SelectTrack(TrackElement& te) {
    if (cantPlaceTrack) {
        // The refused piece goes; a tap on another element goes on to select it.
        const bool refusedTapped = selectedTE == &te;
        DeleteSelectedTrackPeace();
        if (refusedTapped || te.destroyed()) return;
    }
    if (TrackElement* previous = selectedTE.get()) {
        if (previous == &te) return;
        clearSelectionFields();
        DeselectTrack(*previous);
    }
    selectedTE = &te;
    if (auto* junction = dynamic_cast<TrackJunction*>(&te)) {
        selectedTJ = junction;
        junction->ReloadConnectorUI();
        UpdateTrackPeaceBuildUI();
    } else if (auto* piece = dynamic_cast<TrackPeace*>(&te)) {
        selectedTP = piece;
        piece->ReloadConnectorUI();
        cached_direction = tpDirection = piece->direction;
        cached_radius = tpRadius = piece->radius;
        cached_pathAngle = tpAngle = piece->pathAngle;
        cached_pathDistance = tpDistance = piece->pathDistance;
        cached_pathGrade = tpGrade = piece->grade;
        UpdateTrackPeaceBuildUI();
        if (!endLinked(*piece)) startRoutine(SearchConnections(Ref<TrackPeace>(piece)));
    }
    tintBed(te, mtl_trackSel);
}

void LayoutEditor::DeselectTrack(TrackElement& te) {
    tintBed(te, mtl_track);
    hideApproved();
    te.ReloadConnectorUI();
    if (TreeManager* trees = TreeManager::instance) trees->RemoveTreesFromTrack(te);
    te.DrawMapLines();
}

void LayoutEditor::ClearSelection() {
    if (cantPlaceTrack) {
        DeleteSelectedTrackPeace();
        return;
    }
    if (TrackElement* previous = selectedTE.get()) {
        clearSelectionFields();
        DeselectTrack(*previous);
    }
}

void LayoutEditor::TryToConnect(TrackConnector& connector) {
    TrackPeace* piece = selectedTP.get();
    if (!piece) return;
    const TrackElement* owner = connector.trackElement.get();
    if (owner == piece || !connector.isFree() || busy(owner)) return;
    if (piece->connectorSearch) {
        // The search still owns the piece: it makes this connection when it has put the piece
        // back, if the piece is still selected then.
        pendingConnect_ = &connector;
        pendingConnectPiece_ = piece;
        return;
    }
    // A generation already under way would not bend to the connector; the press is refused.
    if (piece->generating) return;
    piece->connPoint = &connector;
    piece->connect = true;
    RebuildSelectedTrackPeace();
}

// ---- deletion -----------------------------------------------------------------------------------

void LayoutEditor::DeleteSelectedTrackPeace() {
    cantPlaceTrack = false;
    TrackElement* selected = selectedTE.get();
    if (!selected) return;
    clearSelectionFields();
    DiscardElement(*selected);
}

void LayoutEditor::DiscardElement(TrackElement& te) {
    if (selectedTE == &te) clearSelectionFields();
    std::vector<Ref<TrackElement>> neighbours;
    for (const Ref<TrackConnector>& ref : te.connectors)
        if (const TrackConnector* c = ref.get())
            if (!c->connectedtrackElement.empty()) neighbours.push_back(c->connectedtrackElement);
    std::erase_if(trackElementList, [&te](const Ref<TrackElement>& e) { return e.get() == &te || e.empty(); });
    destroy(&te.node());
    startRoutine(DelayedUIReload(std::move(neighbours), Ref<TrackElement>(&te)));
}

Routine LayoutEditor::DelayedUIReload(std::vector<Ref<TrackElement>> elements, Ref<TrackElement> deleted) {
    // The destruction takes effect after the end of this frame; from then on links to the deleted
    // element read empty and the neighbours' ends count as free.
    co_await endOfFrame();
    while (deleted) co_await nextFrame();
    for (const Ref<TrackElement>& ref : elements)
        if (TrackElement* element = ref.get()) element->ReloadConnectorUI();
    hideApproved();
}

// ---- connection search --------------------------------------------------------------------------

float LayoutEditor::GetYRotationDifference(Quat from, Quat to) {
    float d = math::yaw(to) - math::yaw(from);
    d = d - std::floor(d / 360.f) * 360.f;
    d = std::clamp(d, 0.f, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}

TrackConnector* LayoutEditor::takePendingConnect(const Ref<TrackPeace>& piece) {
    if (pendingConnectPiece_.empty() || pendingConnectPiece_ != piece) return nullptr;
    TrackConnector* target = pendingConnect_.get();
    pendingConnect_.reset();
    pendingConnectPiece_.reset();
    return target;
}

Routine LayoutEditor::SearchConnections(Ref<TrackPeace> pieceRef) {
    TrackPeace* piece = pieceRef.get();
    if (!piece) co_return;
    ++searches_;
    const PieceParameters saved{piece->radius, piece->pathAngle, piece->pathDistance, piece->grade, piece->direction};
    piece->connectorSearch = true;

    // Candidates: free ends of other elements within reach that do not turn back on the piece.
    std::vector<Ref<TrackConnector>> candidates;
    const Vec3 origin = piece->node().position();
    const Quat heading = piece->node().rotation();
    for (const Ref<TrackElement>& ref : trackElementList) {
        const TrackElement* element = ref.get();
        if (!element || element == piece) continue;
        for (const Ref<TrackConnector>& cref : element->connectors) {
            const TrackConnector* c = cref.get();
            if (!c || !c->isFree()) continue;
            if (math::distance(c->node().position(), origin) >= kSearchReach) continue;
            if (std::fabs(GetYRotationDifference(c->node().rotation(), heading)) > kSearchTurnLimit) continue;
            candidates.push_back(cref);
        }
    }

    // The search belongs to the piece only while it stays selected; a new selection ends it early,
    // and connect buttons its last attempt approved are taken back.
    // A deleted piece is gone for the search from the moment it is deleted, not only once the
    // destruction has taken effect at the end of the frame.
    auto alive = [&] { return pieceRef && !pieceRef->destroyed(); };
    auto stillSelected = [&] { return selectedTP == pieceRef; };
    auto connectPressed = [&] { return !pendingConnect_.empty() && pendingConnectPiece_ == pieceRef; };
    for (const Ref<TrackConnector>& candidate : candidates) {
        while (alive() && pieceRef->generating) co_await endOfFrame();
        if (!alive() || !stillSelected() || connectPressed()) break;
        TrackConnector* target = candidate.get();
        if (!target) continue;
        piece->connPoint = target;
        piece->connect = true;
        RebuildSelectedTrackPeace();
    }
    while (alive() && pieceRef->generating) co_await endOfFrame();
    if (!alive()) {
        takePendingConnect(pieceRef);
        --searches_;
        co_return;
    }
    const bool selected = stillSelected();
    if (!selected) {
        // Approvals that arrived after the selection moved on belong to no search of the new one.
        for (const Ref<TrackConnector>& candidate : candidates)
            std::erase_if(approvedTrackConnectros, [&](const Ref<TrackConnector>& c) {
                if (c != candidate || c.empty()) return false;
                c->SetConnectable(false);
                return true;
            });
    }

    piece->connectorSearch = false;
    piece->connPoint.reset();
    piece->connect = false;
    piece->radius = saved.radius;
    piece->pathAngle = saved.pathAngle;
    piece->pathDistance = saved.pathDistance;
    piece->direction = saved.direction;
    piece->grade = saved.grade;
    // A build reads the panel, so the piece's own values go in for the moment the build starts.
    const float panel[] = {tpRadius, tpAngle, tpDistance, tpGrade};
    const int panelDirection = tpDirection;
    tpRadius = saved.radius;
    tpAngle = saved.pathAngle;
    tpDistance = saved.pathDistance;
    tpGrade = saved.grade;
    tpDirection = saved.direction;
    // A press made during this search belongs to this piece: made now if it is still selected
    // and the end is still free to take, dropped otherwise.
    TrackConnector* pending = takePendingConnect(pieceRef);
    if (pending && (!selected || !pending->isFree() || busy(pending->trackElement.get()))) pending = nullptr;
    if (pending) {
        hideApproved();
        piece->connPoint = pending;
        piece->connect = true;
    }
    // The piece the selection has left is rebuilt quietly: its conflict test speaks for no
    // element the player works on, and the camera stays with the new selection.
    piece->quietBuild = !selected;
    piece->drawMapLineWhenBuilt = !selected;
    piece->BuildTrackPeace();
    if (!selected) {
        tpRadius = panel[0];
        tpAngle = panel[1];
        tpDistance = panel[2];
        tpGrade = panel[3];
        tpDirection = panelDirection;
    }
    co_await nextFrame();
    --searches_;
}

// ---- loading ------------------------------------------------------------------------------------

void LayoutEditor::ProcessTracks() { startRoutine(ProcessTracksRoutine()); }

Routine LayoutEditor::ProcessTracksRoutine() {
    if (TreeManager* trees = TreeManager::instance)
        for (const Ref<TrackElement>& ref : trackElementList)
            if (TrackElement* element = ref.get()) trees->RemoveTreesFromTrack(*element);
    co_await endOfFrame();
    std::vector<TrackConnector*> all;
    for (const Ref<TrackElement>& ref : trackElementList)
        if (const TrackElement* element = ref.get())
            for (const Ref<TrackConnector>& c : element->connectors)
                if (TrackConnector* connector = c.get()) all.push_back(connector);
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (math::distance(all[i]->node().position(), all[j]->node().position()) < kLoadLinkDistance)
                linkConnectors(*all[i], *all[j]);
    for (const Ref<TrackElement>& ref : trackElementList)
        if (TrackElement* element = ref.get()) element->ReloadConnectorUI();
    if (onTracksProcessed) onTracksProcessed();
}

}  // namespace rc

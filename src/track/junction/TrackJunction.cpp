/*
 * Settles a junction into the layout on its first frame: it links to its neighbours, then tests
 * for conflicts. Linking comes first because the overlap test ignores the elements its connectors
 * are linked to. The overlap pass gathers colliders about the path points; the ray pass runs when
 * that finds nothing and looks down beside the track. The outcome sets the editor's flag, or
 * discards the junction when the selection has moved on.
 */
#include "track/junction/TrackJunction.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/TrackSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "track/TrackConnector.h"
#include "track/junction/FloatText.h"

namespace rc {
namespace {

constexpr float kOverlapRadius = 2.5f;    // metres about each path point
constexpr int kOverlapCap = 6;            // colliders gathered per point
constexpr float kRailRayOffset = 1.4f;    // metres to each side, just outside the rails
constexpr float kRailRayLength = 1.2f;
constexpr float kRailClearance = 0.95f;   // a hit nearer than this occupies the track's space
constexpr float kAirRayOffset = 4.9f;     // metres to each side, beyond the junction's bed
constexpr float kAirRayLength = 6.f;
constexpr float kAirDepth = 5.f;          // the bed hangs this far above the ground: in the air

}  // namespace

// Compares the raw yaw difference with a half turn, which works in either order for yaws in [0,
// 360): 350 and 171 differ by 179, which is 1 off and passes a tolerance of 2.
bool facingOpposite(float yawA, float yawB, float tolerance) {
    return std::fabs(std::fabs(yawA - yawB) - 180.f) < tolerance;
}

void TrackJunction::onStart() {
    if (TrackSpawner* editor = TrackSpawner::instance) editor->trackElementList.push_back(Ref<TrackElement>(this));
    PlaceTrackJunction();
}

void TrackJunction::PlaceTrackJunction() {
    SearchAndConnect();
    const bool conflict = IntersectionConflict();
    TrackSpawner* editor = TrackSpawner::instance;
    if (!editor) return;
    // The flag speaks of the selected element. A grown junction whose selection has already moved
    // on by its first frame answers for its own conflict: it goes at once.
    const bool leftBySelection = !editor->selectedTE.empty() && editor->selectedTE != this;
    // A junction marked noDelete stays despite a conflict. The return follows at once, so no
    // member is used after the editor has discarded this element.
    if (leftBySelection && conflict && !noDelete && !editor->loading) {
        editor->DiscardElement(*this);
        return;
    }
    if (!leftBySelection) editor->cantPlaceTrack = conflict && !noDelete;
}

void TrackJunction::SearchAndConnect() {
    TrackSpawner* editor = TrackSpawner::instance;
    if (!editor) return;
    // Copied: linking never changes the list, but a reload might reach code that does.
    const std::vector<Ref<TrackElement>> elements = editor->trackElementList;
    for (const Ref<TrackElement>& ref : elements) {
        TrackElement* element = ref.get();
        if (!element || element == this) continue;
        for (const Ref<TrackConnector>& theirs : element->connectors) {
            TrackConnector* c = theirs.get();
            if (!c) continue;
            for (const Ref<TrackConnector>& mine : connectors) {
                TrackConnector* j = mine.get();
                // Only free ends are joined: a link made earlier is never overwritten.
                if (!j || !c->isFree() || !j->isFree()) continue;
                // Position is tested before heading: two ends may share a spot and still point the
                // same way, which is no joint.
                if (math::distance(c->node().position(), j->node().position()) >= kLinkDistance) continue;
                if (!facingOpposite(math::yaw(c->node().rotation()), math::yaw(j->node().rotation()), kLinkFacingTolerance))
                    continue;
                linkConnectors(*c, *j);
                c->ReloadUI();
                j->ReloadUI();
            }
        }
    }
}

// Compares root nodes, so a collider deep inside a linked element is still recognised as part of
// that neighbour.
bool TrackJunction::isLinkedElement(const Node* root) const {
    for (const Ref<TrackConnector>& ref : connectors)
        if (const TrackConnector* c = ref.get())
            if (const TrackElement* linked = c->connectedtrackElement.get())
                if (&const_cast<TrackElement*>(linked)->node() == root) return true;
    return false;
}

bool TrackJunction::OverlapConflict() {
    const TrackSpawner* editor = TrackSpawner::instance;
    // Without an editor there is no track mask, so colliders on all layers are considered.
    const std::uint32_t mask = editor ? editor->lm_TrackIC : 0xFFFFFFFFu;
    Node* self = &node();
    for (const Ref<Node>& pointRef : pathPoints) {
        const Node* point = pointRef.get();
        if (!point) continue;
        std::vector<Collider*> found;
        Physics::overlapSphere(point->position(), kOverlapRadius, found, kOverlapCap, mask);
        for (Collider* collider : found) {
            Node& object = collider->node();
            Node* root = object.root();
            // Default-layer terrain, trees and other track are left to the ray pass, since a
            // sphere about the path would touch the ground under it. The tag "StaticMapObject"
            // cancels this exemption.
            const bool groundOrTrack = object.layer() == 0 && !object.compareTag("StaticMapObject")
                && (object.name() == "Terrain" || object.compareTag("Tree") || root->compareTag("TrackPeace")
                    || root->compareTag("TrackJunction"));
            // Linked neighbours are exempt because their geometry meets this junction at the
            // shared end.
            if (groundOrTrack || root == self || collider->isTrigger || isLinkedElement(root)) continue;
            Log::info("CONFLICT: " + object.name() + "   Tag:  " + root->tag());
            return true;
        }
    }
    return false;
}

// Looks down on both sides of each path point, from 1 m above it in the point's own axes. The
// inner rays find foreign objects in the track's space, the outer ones find the junction's own
// side hanging too deep. Linked neighbours are not exempt here.
bool TrackJunction::RayConflict() {
    Node* self = &node();
    const Vec3 down{0.f, -1.f, 0.f};
    for (const Ref<Node>& pointRef : pathPoints) {
        const Node* point = pointRef.get();
        if (!point) continue;
        struct Side {
            float x;
            const char* conflict;
            const char* distance;
        };
        for (const Side side : {Side{kRailRayOffset, "Track Conflict R: ", "HitInR: "},
                                Side{-kRailRayOffset, "Track Conflict L: ", "HitInL: "}}) {
            RaycastHit hit;
            if (!Physics::raycast(point->transformPoint({side.x, 1.f, 0.f}), down, hit, kRailRayLength)) continue;
            // On a level point the ray starts 1 m up, so a hit nearer than 0.95 m is something
            // standing more than 5 cm above the path point. A hit at 1.1 m lies below the track
            // and passes.
            if (hit.distance < kRailClearance && hit.node->root() != self) {
                Log::info(std::string(side.conflict) + hit.node->name());
                Log::info(std::string(side.distance) + floatText(hit.distance));
                return true;
            }
        }
        for (const float x : {kAirRayOffset, -kAirRayOffset}) {
            RaycastHit hit;
            if (!Physics::raycast(point->transformPoint({x, 1.f, 0.f}), down, hit, kAirRayLength)) continue;
            // Here a hit on the junction itself is what counts: at 5.5 m along the ray its side is
            // exposed 4.5 m below the path point. A hit on anything else, such as terrain, leaves
            // that side clear.
            if (hit.node->root() == self && hit.distance > kAirDepth) {
                Log::info("AIR" + hit.node->name());
                return true;
            }
        }
    }
    return false;
}

bool TrackJunction::IntersectionConflict() {
    const TrackSpawner* editor = TrackSpawner::instance;
    // While a scene loads, the test reports no conflict, so a loaded junction is neither marked
    // bad nor discarded.
    if (editor && editor->loading) return false;
    bool conflict = OverlapConflict();
    if (!conflict && !pathPoints.empty()) conflict = RayConflict();
    // Shows the conflict on the bed's material, which needs the editor for the bad-track material.
    if (conflict && editor)
        if (Node* bed = trackObj.get())
            if (MeshRenderer* renderer = bed->getComponent<MeshRenderer>()) renderer->setMaterial(editor->mtl_trackBad);
    return conflict;
}

}  // namespace rc

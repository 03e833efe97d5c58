#include "track/TrackPeace.h"

#include <algorithm>
#include <utility>

#include "camera/TBCamera.h"
#include "editor/MapLineDrawer.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "track/GeneratorBase.h"
#include "track/GeneratorRail.h"
#include "track/GeneratorRailgrab.h"
#include "track/GeneratorTrack.h"
#include "track/MeshHolder.h"
#include "track/PathPoint.h"
#include "track/PathPointController.h"
#include "track/TrackConnector.h"

namespace rc {

std::function<void(TrackPeace&)> TrackPeace::onLoadedPieceBuilt;

namespace {
// A controller that has had this many frames and still shows no meshes never will (it had no
// template to work with); the generation then gives up instead of waiting forever.
constexpr int kMaxWaitFrames = 10;

MeshRenderer* rendererOf(const Ref<Node>& object) {
    Node* node = object.get();
    return node ? node->getComponent<MeshRenderer>() : nullptr;
}

// Most colliders one overlap sphere of the conflict test takes into account.
constexpr int kMaxOverlaps = 6;
constexpr float kOverlapRadius = 2.5f;
// Points whose spheres are first tested together as one larger sphere, and how far that sphere
// reaches beyond theirs (so whatever touches one of them surely touches it).
constexpr std::size_t kOverlapRun = 16;
constexpr float kOverlapRunMargin = 0.25f;

// The in-the-air test: rays down from this high above a point's level (metres), this far to each
// side (metres, beyond the embankment's upper slopes), reaching as deep as the embankment does
// (plus a little, so a foot resting on the ground counts), or this deep when the piece has no base.
constexpr float kAirRayStart = 1.f;
// The rays beside the track: this long, and a hit nearer than this is a conflict.
constexpr float kSideRayLength = 1.2f;
constexpr float kSideConflictDepth = 0.95f;
constexpr float kAirRayOffset = 4.9f;
constexpr float kAirRayDefaultDepth = 5.f;
constexpr float kAirGroundTolerance = 0.05f;

// The level's ground as the rays see it: a height field whose mesh collider lies in the world
// exactly as its drawn triangles do (the collider's mesh is the terrain's own, on an unturned,
// unscaled node). A ray straight down meets that surface where its height lies within the ray's
// reach, so such a ray can be answered from the height field without a physics query. Only
// answers clear of the reach's ends by a millimetre are given; the rest go to the physics world.
class GroundField {
public:
    explicit GroundField(const Node* ground) {
        if (!ground || ground->destroyed() || !ground->activeInHierarchy()) return;
        const Terrain* terrain = ground->getComponent<Terrain>();
        const MeshCollider* collider = ground->getComponent<MeshCollider>();
        if (!terrain || terrain->resolution() < 2 || !collider || collider->isTrigger || !collider->inWorld()) return;
        if (!collider->mesh || collider->mesh != terrain->mesh()) return;
        if (!((Physics::kDefaultRaycastLayers >> ground->layer()) & 1u)) return;
        if (ground->rotation() != math::identity() || ground->lossyScale() != Vec3(1.f)) return;
        terrain_ = terrain;
        collider_ = collider;
    }
    const Collider* collider() const { return collider_; }
    // Whether the ground, where a ray down from `from` meets it at all, lies deeper than `depth`
    // below it (false: not known).
    bool deeperThan(Vec3 from, float depth) const {
        if (!terrain_) return false;
        const Vec3 at = terrain_->normalizedPosition(from);
        constexpr float kEdge = 1e-4f;
        const bool inside = at.x > kEdge && at.x < 1.f - kEdge && at.z > kEdge && at.z < 1.f - kEdge;
        const bool outside = at.x < -kEdge || at.x > 1.f + kEdge || at.z < -kEdge || at.z > 1.f + kEdge;
        if (outside) return true;  // no ground there for a ray to meet
        if (!inside) return false;
        const float d = from.y - terrain_->sampleHeight(from);
        constexpr float kClear = 1e-3f;
        // A ray starting under the surface never crosses it.
        return d > depth + kClear || d < -kClear;
    }
    // Whether a ray down from `from`, `reach` metres long, meets the ground (false: not known).
    bool meets(Vec3 from, float reach) const {
        if (!terrain_) return false;
        const Vec3 at = terrain_->normalizedPosition(from);
        constexpr float kEdge = 1e-4f;
        if (!(at.x > kEdge && at.x < 1.f - kEdge && at.z > kEdge && at.z < 1.f - kEdge)) return false;
        const float depth = from.y - terrain_->sampleHeight(from);
        constexpr float kClear = 1e-3f;
        return depth > kClear && depth < reach - kClear;
    }

private:
    const Terrain* terrain_ = nullptr;
    const Collider* collider_ = nullptr;
};

MeshCollider* addMeshCollider(Node& node) {
    MeshHolder* holder = node.getComponent<MeshHolder>();
    MeshCollider* collider = node.addComponent<MeshCollider>();
    if (holder) collider->setMesh(holder->collisionMesh());
    return collider;
}

void setMaterial(const Ref<Node>& object, const MaterialPtr& material) {
    if (!material) return;
    if (MeshRenderer* renderer = rendererOf(object)) renderer->setMaterial(material);
}
}  // namespace

void TrackPeace::onStart() {
    if (TrackSpawner* editor = TrackSpawner::instance) editor->trackElementList.emplace_back(this);
}

void TrackPeace::BuildTrackPeace() {
    const TrackSpawner* editor = TrackSpawner::instance;
    if (Node* save = connPointSave.get(); save && !(editor && editor->loading)) destroy(save);
    startRoutine(Generate());
}

void TrackPeace::DrawMapLines() {
    if (MapLineDrawer* drawer = mapLineDrawer.get()) drawer->Draw();
}

Routine TrackPeace::Generate() {
    TrackSpawner* editor = TrackSpawner::instance;
    const bool loading = editor && editor->loading;
    if (loading) connectorSearch = false;
    const bool quiet = std::exchange(quietBuild, false);
    const bool drawLine = std::exchange(drawMapLineWhenBuilt, false);
    if (generating) co_return;
    generating = true;
    const bool startedSelected = editor && editor->selectedTP == this;
    if (connectorSearch) currentConnectorResearched = false;

    // The previous generation's objects go at once; its centre line at the end of the frame.
    if (trackObj) {
        for (Ref<Node>* object : {&trackObj, &railObj, &railgrabObj, &baseObj})
            if (Node* n = object->get()) destroyNow(n);
        if (!pathPoints.empty())
            if (Node* first = pathPoints.front().get())
                if (Node* container = first->parent(); container && container != &node()) destroy(container);
        pathPoints.clear();
    }
    while (trackObj || railObj || railgrabObj) co_await nextFrame();

    Node* controllerNode = pathGenPrefab ? instantiate(*pathGenPrefab, node().position(), node().rotation()) : nullptr;
    PathPointController* controller = controllerNode ? controllerNode->getComponent<PathPointController>() : nullptr;
    if (!controller) {
        if (controllerNode) destroy(controllerNode);
        generating = false;
        co_return;
    }
    pathGen = controller;
    controller->trackPeace = this;
    if (GeneratorTrack* g = controller->generatorTrack.get()) g->trackPeace = this;
    if (GeneratorRail* g = controller->generatorRail.get()) g->trackPeace = this;
    if (GeneratorRailgrab* g = controller->generatorRailgrab.get()) g->trackPeace = this;
    if (GeneratorBase* g = controller->generatorBase.get()) g->trackPeace = this;
    controller->distanceBetweenPoints = distanceBetweenPoints;
    if (loading || !editor) {
        controller->radius = radius;
        controller->pathAngle = pathAngle;
        controller->pathDistance = pathDistance;
        controller->direction = direction;
        controller->grade = grade;
    } else {
        controller->radius = editor->tpRadius;
        controller->pathAngle = editor->tpAngle;
        controller->pathDistance = editor->tpDistance;
        controller->direction = editor->tpDirection;
        controller->grade = editor->tpGrade;
    }

    // The controller works on its first frame; in search mode it may decide without meshes.
    for (int frames = 0; !trackObj || !railObj || !railgrabObj; ++frames) {
        controller = pathGen.get();
        const bool decided = connectorSearch && currentConnectorResearched;
        if (!controller || decided || frames > kMaxWaitFrames) {
            if (decided && controller && controller->connectionSuccess)
                if (TrackConnector* target = connPoint.get()) {
                    target->SetConnectable(true);
                    if (TrackSpawner* ed = TrackSpawner::instance) ed->approvedTrackConnectros.emplace_back(target);
                }
            connPoint = nullptr;
            connect = false;
            if (controller) {
                if (PathPoint* extra = controller->extraPathPoint.get()) {
                    std::erase(controller->pathPoints, Ref<PathPoint>(extra));
                    destroy(&extra->node());
                }
                destroy(controllerNode);
            }
            generating = false;
            co_return;
        }
        co_await nextFrame();
    }
    controller = pathGen.get();
    editor = TrackSpawner::instance;

    // Finish the meshes.
    static const int railLayer = Physics::layer("railCM");
    static const int railgrabLayer = Physics::layer("railGrabM");
    if (Node* bed = trackObj.get()) {
        setMaterial(trackObj, editor ? editor->mtl_track : nullptr);
        addMeshCollider(*bed);
        bed->setTag("TrackPeace");
    }
    if (Node* rail = railObj.get()) {
        setMaterial(railObj, editor ? editor->mtl_rail : nullptr);
        addMeshCollider(*rail);
        rail->setLayer(railLayer);
    }
    if (Node* guide = railgrabObj.get()) {
        MeshCollider* collider = addMeshCollider(*guide);
        if (editor && editor->pmtl_slide) collider->setMaterial(*editor->pmtl_slide);
        guide->setLayer(railgrabLayer);
    }
    if (Node* base = baseObj.get()) addMeshCollider(*base);
    // The new colliders join the physics world after the conflict test's overlap pass: they are
    // always harmless to it, and a triangle mesh in every overlap sphere would cost more than the
    // rest of the generation.
    heldColliders_.clear();
    for (const Ref<Node>* object : {&trackObj, &railObj, &railgrabObj, &baseObj})
        if (Node* n = object->get())
            if (MeshCollider* collider = n->getComponent<MeshCollider>()) {
                collider->setEnabled(false);
                heldColliders_.emplace_back(collider);
            }
    if (!connectorSearch)
        for (const Ref<Node>* object : {&trackObj, &railObj, &baseObj})
            if (MeshRenderer* renderer = rendererOf(*object)) renderer->setEnabled(true);
    if (editor && editor->selectedTP == this) setMaterial(trackObj, editor->mtl_trackSel);

    // Keep the bare centre line.
    if (controller) {
        if (PathPoint* extra = controller->extraPathPoint.get()) {
            std::erase(controller->pathPoints, Ref<PathPoint>(extra));
            destroy(&extra->node());
        }
        pathPoints.clear();
        pathPoints.reserve(controller->pathPoints.size());
        Node* container = nullptr;
        for (const Ref<PathPoint>& p : controller->pathPoints)
            if (PathPoint* point = p.get()) {
                if (!container) container = point->node().parent();
                pathPoints.emplace_back(&point->node());
                point->CleanUp();
            }
        if (container) container->setParent(&node(), true);
    }

    // Conflicts with the world.
    const bool conflict = IntersectionConflict();
    releaseHeldColliders();
    // The flag speaks of the element the player works on: a search probe or a piece the selection
    // has left must not raise it for, or clear it under, another element.
    const bool leftBySelection = startedSelected && !(editor && editor->selectedTP == this);
    const bool ownWork = !connectorSearch && !quiet && !leftBySelection;
    // The map's own track is never deleted, so its conflicts raise no flag.
    if (editor && ownWork) editor->cantPlaceTrack = conflict && !noDelete;
    // A quiet build restores the shape the piece had when it was selected. When that shape was
    // accepted before, the piece stays and is not shown as a conflict (the element that now
    // crosses it answers for the conflict); a piece that never stood clean goes.
    const bool discard = conflict && !noDelete && !loading && (leftBySelection || (quiet && !accepted_));
    if (conflict && quiet && !discard && editor)
        setMaterial(trackObj, editor->selectedTP == this ? editor->mtl_trackSel : editor->mtl_track);
    if (loading || (ownWork && !conflict)) accepted_ = true;
    if (conflict && controller) controller->connectionSuccess = false;

    // Link to the target.
    if (connect) {
        TrackConnector* target = connPoint.get();
        TrackConnector* end = connectors.size() > 1 ? connectors[1].get() : nullptr;
        // Both ends must still be free: another link made meanwhile is not overwritten.
        if (controller && controller->connectionSuccess && !loading && target && end && target->isFree() && end->isFree()) {
            end->connectedtrackElement = target->trackElement;
            target->connectedtrackElement = this;
            end->ReloadUI();
            if (TrackElement* other = target->trackElement.get()) other->ReloadConnectorUI();
            if (editor) {
                for (const Ref<TrackConnector>& c : editor->approvedTrackConnectros)
                    if (TrackConnector* approved = c.get()) approved->SetConnectable(false);
                editor->approvedTrackConnectros.clear();
            }
            Node* save = Node::create("CPS", nullptr);
            save->setPose(target->node().position(), target->node().rotation());
            save->setParent(&node(), true);
            connPointSave = save;
        }
        connPoint = nullptr;
        connect = false;
    }

    if (controllerNode) destroy(controllerNode);
    generating = false;
    if (loading) {
        DrawMapLines();
        if (onLoadedPieceBuilt) onLoadedPieceBuilt(*this);
    } else if (!connectorSearch && editor) {
        if (ownWork)
            if (TBCamera* camera = editor->tbCamera.get())
                if (Node* e = endPoint.get()) camera->targetPosition = e->position();
        if (drawLine || leftBySelection) DrawMapLines();
        // A conflicting shape that the selection had already left: the selection change that
        // would have removed it came too early, so it goes now.
        if (discard) {
            editor->DiscardElement(*this);
            co_return;
        }
    }
    co_await nextFrame();
}

void TrackPeace::releaseHeldColliders() {
    for (const Ref<Collider>& c : heldColliders_)
        if (Collider* collider = c.get()) collider->setEnabled(true);
    heldColliders_.clear();
}

float TrackPeace::embankmentDepth(const std::vector<const Node*>& points) const {
    const Node* base = baseObj.get();
    const MeshHolder* holder = base ? base->getComponent<MeshHolder>() : nullptr;
    if (!holder || !holder->mesh || holder->mesh->vertices.empty() || points.empty()) return kAirRayDefaultDepth;
    // The base's vertices are in world coordinates and its cross-section is the same at every
    // point, so its lowest vertex hangs below the lowest point by the embankment's depth.
    float lowestPoint = points.front()->position().y;
    for (const Node* point : points) lowestPoint = std::min(lowestPoint, point->position().y);
    float lowestVertex = holder->mesh->vertices.front().y;
    for (const Vec3& v : holder->mesh->vertices) lowestVertex = std::min(lowestVertex, v.y);
    return std::max(lowestPoint - lowestVertex, 0.f) + kAirGroundTolerance;
}

bool TrackPeace::IntersectionConflict() {
    const TrackSpawner* editor = TrackSpawner::instance;
    if (editor && editor->loading) return false;
    const std::uint32_t mask = editor ? editor->lm_TrackIC : ~0u;
    Node* self = &node();

    // The neighbours at this piece's ends may touch it; so may the target it is about to join.
    std::vector<const Node*> linked;
    for (const Ref<TrackConnector>& c : connectors)
        if (TrackConnector* connector = c.get())
            if (TrackElement* other = connector->connectedtrackElement.get()) linked.push_back(&other->node());
    if (connect)
        if (TrackConnector* target = connPoint.get())
            if (TrackElement* other = target->trackElement.get()) linked.push_back(&other->node());

    conflictKind = Conflict::None;
    auto kindOf = [](Collider& collider) {
        Node& n = collider.node();
        const Node* root = n.root();
        if (root->compareTag("TrackPeace") || root->compareTag("TrackJunction")) return Conflict::Track;
        return n.name() == "Terrain" ? Conflict::Ground : Conflict::Obstacle;
    };
    // What was deleted this frame (an element the player removed) is gone for the layout, though
    // its colliders stay until the frame ends.
    auto deleted = [](Collider& collider) { return collider.node().destroyed(); };
    auto harmless = [&](Collider& collider) {
        Node& n = collider.node();
        Node* root = n.root();
        if (n.layer() == 0 && !n.compareTag("StaticMapObject")
            && (n.name() == "Terrain" || n.compareTag("Tree") || root->compareTag("TrackPeace") || root->compareTag("TrackJunction")))
            return true;
        if (root == self || collider.isTrigger) return true;
        if (deleted(collider)) return true;
        if (root->compareTag("UnitContainer") || n.compareTag("Player")) return true;
        return std::find(linked.begin(), linked.end(), root) != linked.end();
    };

    // This piece's colliders that are held out of the world still take their places among the
    // colliders a sphere finds (nearest bounds centre first), so the same others are looked at as
    // if they were there. Each of them reaches every sphere about a point of its own centre line;
    // their meshes are in world coordinates.
    std::vector<Vec3> heldCentres;
    for (const Ref<Collider>& c : heldColliders_)
        if (const auto* collider = dynamic_cast<const MeshCollider*>(c.get()))
            if (collider->mesh && ((mask >> collider->node().layer()) & 1u))
                heldCentres.push_back(collider->mesh->bounds().center);

    bool conflict = false;
    std::vector<Collider*> found;
    std::vector<float> heldDistances;
    auto sphereTest = [&](const Node& point) {
        const Vec3 centre = point.position();
        found.clear();
        Physics::overlapSphere(centre, kOverlapRadius, found, kMaxOverlaps, mask);
        heldDistances.clear();
        for (const Vec3& h : heldCentres) heldDistances.push_back(math::distance(h, centre));
        std::sort(heldDistances.begin(), heldDistances.end());
        int places = kMaxOverlaps;
        std::size_t nearerHeld = 0;
        for (Collider* collider : found) {
            const float d = math::distance(collider->bounds().center, centre);
            while (nearerHeld < heldDistances.size() && heldDistances[nearerHeld] < d) {
                ++nearerHeld;
                --places;
            }
            if (places-- <= 0) break;
            if (!harmless(*collider)) {
                conflict = true;
                conflictKind = kindOf(*collider);
                return;
            }
        }
    };
    // Whether a collider is harmless does not depend on the sphere that finds it. So a run of
    // points is first tested as one sphere holding all of theirs: when everything in it is
    // harmless, none of the small spheres can find a conflict, and only a run whose sphere holds
    // something harmful is tested point by point, in order (the same answer, at a fraction of the
    // queries).
    //
    // The same sphere tells where the rays beside the track can only meet the ground: it is asked
    // for the rays' layers too, and a run where nothing but the level's height field lies on them
    // keeps its sphere for the ray test.
    const GroundField field(editor ? editor->terrain.get() : nullptr);
    struct RunSphere {
        Vec3 centre;
        float radius;
    };
    std::vector<RunSphere> groundOnly;           // runs where the rays can only meet the ground
    std::vector<int> runOf(pathPoints.size(), -1);  // index into groundOnly, per path point
    std::vector<const Node*> run;
    for (std::size_t first = 0; first < pathPoints.size() && !conflict; first += kOverlapRun) {
        run.clear();
        Vec3 low(0.f), high(0.f);
        for (std::size_t i = first; i < std::min(pathPoints.size(), first + kOverlapRun); ++i)
            if (const Node* point = pathPoints[i].get()) {
                const Vec3 c = point->position();
                low = run.empty() ? c : glm::min(low, c);
                high = run.empty() ? c : glm::max(high, c);
                run.push_back(point);
            }
        if (run.empty()) continue;
        const Vec3 middle = 0.5f * (low + high);
        float reach = 0.f;
        for (const Node* point : run) reach = std::max(reach, math::distance(point->position(), middle));
        found.clear();
        const float radius = reach + kOverlapRadius + kOverlapRunMargin;
        Physics::overlapSphere(middle, radius, found, 0, mask | Physics::kDefaultRaycastLayers);
        auto onLayers = [](const Collider* c, std::uint32_t layers) { return ((layers >> c->node().layer()) & 1u) != 0; };
        if (field.collider()
            && std::all_of(found.begin(), found.end(), [&](const Collider* c) {
                   return c == field.collider() || !onLayers(c, Physics::kDefaultRaycastLayers);
               })) {
            for (std::size_t i = first; i < std::min(pathPoints.size(), first + kOverlapRun); ++i)
                runOf[i] = static_cast<int>(groundOnly.size());
            groundOnly.push_back({middle, radius});
        }
        if (std::all_of(found.begin(), found.end(), [&](Collider* c) { return !onLayers(c, mask) || harmless(*c); })) continue;
        for (const Node* point : run) {
            sphereTest(*point);
            if (conflict) break;
        }
    }
    // The ray test sees the piece itself, but its colliders stay held out of the world while the
    // rays can do without them (their shapes are still being built): a ray that meets nothing
    // else, or only something harmless, finds the same with them. Only where a ray meets
    // something else do they join the world and the ray is cast again.
    auto seeSelf = [&] {
        const bool held = !heldColliders_.empty();
        releaseHeldColliders();
        return held;
    };

    if (!conflict) {
        std::vector<const Node*> points;
        std::vector<int> pointRun;
        points.reserve(pathPoints.size() + 1);
        pointRun.reserve(pathPoints.size() + 1);
        for (std::size_t i = 0; i < pathPoints.size(); ++i)
            if (const Node* point = pathPoints[i].get()) {
                points.push_back(point);
                pointRun.push_back(runOf[i]);
            }
        if (const Node* end = endPoint.get()) {
            points.push_back(end);
            pointRun.push_back(-1);
        }
        const Vec3 down(0.f, -1.f, 0.f);
        const float airReach = kAirRayStart + embankmentDepth(points);
        // A side ray wholly inside a sphere that found nothing but the ground on the rays' layers
        // meets the ground or nothing; where the ground lies deeper than the conflict depth, the
        // ray finds no conflict (also with the piece's own colliders in the world).
        auto clearBeside = [&](Vec3 from, int r) {
            if (r < 0) return false;
            const RunSphere& sphere = groundOnly[static_cast<std::size_t>(r)];
            const float inner = sphere.radius - kOverlapRunMargin;
            if (math::distance(from, sphere.centre) >= inner || math::distance(from + down * kSideRayLength, sphere.centre) >= inner)
                return false;
            return field.deeperThan(from, kSideConflictDepth);
        };
        for (std::size_t j = 0; j < points.size(); ++j) {
            const Node* point = points[j];
            RaycastHit hit;
            // Something occupies the space from 0.05 m to 1 m above the point's level beside it.
            for (float side : {1.4f, -1.4f})
                if (const Vec3 from = point->transformPoint(Vec3(side, 1.f, 0.f));
                    !clearBeside(from, pointRun[j])
                    && Physics::raycast(from, down, &hit, kSideRayLength) && hit.distance < kSideConflictDepth && hit.collider
                    && hit.collider->node().root() != self
                    && (!seeSelf()
                        || (Physics::raycast(from, down, &hit, kSideRayLength) && hit.distance < kSideConflictDepth && hit.collider
                            && hit.collider->node().root() != self))
                    && !deleted(*hit.collider)) {
                    conflict = true;
                    conflictKind = kindOf(*hit.collider);
                }
            if (conflict) break;
            // Far to its side the ground must lie within the embankment's reach; a ray that meets
            // only the piece itself there (or nothing) finds the piece standing in the air.
            for (float side : {kAirRayOffset, -kAirRayOffset}) {
                const Vec3 from = point->transformPoint(Vec3(side, kAirRayStart, 0.f));
                if (field.meets(from, airReach)) continue;
                auto cast = [&] {
                    return Physics::raycastAll(from, down, airReach, Physics::kDefaultRaycastLayers, QueryTriggers::Ignore);
                };
                std::vector<RaycastHit> hits = cast();
                const auto ground = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) {
                    return h.collider && h.collider->node().root() != self;
                });
                if (ground != hits.end()) continue;
                // The piece's own surfaces name the place in the log.
                if (seeSelf()) hits = cast();
                const Node* own = !hits.empty() && hits.front().collider ? &hits.front().collider->node() : baseObj.get();
                Log::info("AIR" + (own ? own->name() : std::string()));
                conflict = true;
                // Off the terrain there is no ground at all: the map ends there.
                conflictKind = Conflict::Ground;
                if (const Node* ground = editor ? editor->terrain.get() : nullptr)
                    if (const Terrain* terrain = ground->getComponent<Terrain>()) {
                        const Vec3 at = terrain->normalizedPosition(point->position());
                        if (at.x < 0.f || at.x > 1.f || at.z < 0.f || at.z > 1.f) conflictKind = Conflict::MapEdge;
                    }
                break;
            }
            if (conflict) break;
        }
    }
    if (conflict && editor) setMaterial(trackObj, editor->mtl_trackBad);
    return conflict;
}

}  // namespace rc

// The track templates: the path point (four template segments and their anchor groups), the path
// point controller with its four generators, and the track piece with its connectors, buttons,
// buffer stops, end point and map line.
#include <array>
#include <memory>
#include <string>

#include "content/track/TrackContent.h"
#include "content/track/TrackProfile.h"
#include "editor/MapLineDrawer.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "track/GeneratorBase.h"
#include "track/GeneratorRail.h"
#include "track/GeneratorRailgrab.h"
#include "track/GeneratorTrack.h"
#include "track/PathPoint.h"
#include "track/PathPointController.h"
#include "track/TrackConnector.h"
#include "track/TrackPeace.h"
#include "track/WorldButton.h"

namespace rc::content {

namespace tp = track_profile;

namespace {

// ---- cross-sections, left to right in the point's frame (x right, y up)

constexpr std::array<Vec2, 4> kTrackAnchors{{
    {-tp::kBedShoulderHalfWidth, tp::kBedShoulder},
    {-tp::kBedHalfWidth, tp::kBallastTop},
    {tp::kBedHalfWidth, tp::kBallastTop},
    {tp::kBedShoulderHalfWidth, tp::kBedShoulder},
}};
// Per rail: foot and head of the outer face, then head and foot of the inner face (left rail),
// or inner face then outer face (right rail): always left to right.
constexpr std::array<Vec2, 8> kRailAnchors{{
    {-tp::kRailOuter, -tp::kRailHeight},
    {-tp::kRailOuter, 0.f},
    {-tp::kRailInner, 0.f},
    {-tp::kRailInner, -tp::kRailHeight},
    {tp::kRailInner, -tp::kRailHeight},
    {tp::kRailInner, 0.f},
    {tp::kRailOuter, 0.f},
    {tp::kRailOuter, -tp::kRailHeight},
}};
// Left wall foot and top, right wall foot and top.
constexpr std::array<Vec2, 4> kRailgrabAnchors{{
    {-tp::kGuideHalfWidth, tp::kGuideBottom},
    {-tp::kGuideHalfWidth, tp::kGuideTop},
    {tp::kGuideHalfWidth, tp::kGuideBottom},
    {tp::kGuideHalfWidth, tp::kGuideTop},
}};
constexpr std::array<Vec2, 6> kBaseAnchors{{
    {-tp::kBaseFootHalfWidth, tp::kBaseFoot},
    {-tp::kBaseToeHalfWidth, tp::kBaseToe},
    {-tp::kBaseTopHalfWidth, tp::kBaseTop},
    {tp::kBaseTopHalfWidth, tp::kBaseTop},
    {tp::kBaseToeHalfWidth, tp::kBaseToe},
    {tp::kBaseFootHalfWidth, tp::kBaseFoot},
}};

constexpr float kSegmentLength = 1.f;  // authored length; the generators bend it to the next point

constexpr Vec4 kBallast{0.46f, 0.44f, 0.41f, 1.f};
constexpr Vec4 kSleeper{0.34f, 0.25f, 0.17f, 1.f};
constexpr Vec4 kEarth{0.42f, 0.37f, 0.27f, 1.f};

// A segment under construction: vertices by index, quads wound to face `outward`.
struct Segment {
    MeshPtr mesh = std::make_shared<Mesh>();

    void set(std::size_t index, Vec3 p, Vec2 uv, Vec4 color = Vec4(1.f)) {
        if (mesh->vertices.size() <= index) {
            mesh->vertices.resize(index + 1, Vec3(0.f));
            mesh->uv.resize(index + 1, Vec2(0.f));
            mesh->colors.resize(index + 1, Vec4(1.f));
        }
        mesh->vertices[index] = p;
        mesh->uv[index] = uv;
        mesh->colors[index] = color;
    }
    std::uint32_t add(Vec3 p, Vec2 uv, Vec4 color) {
        const auto index = static_cast<std::uint32_t>(mesh->vertices.size());
        set(index, p, uv, color);
        return index;
    }
    // Quad a-b-c-d (in order around it), wound so that its face looks along `outward`.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vec3 outward) {
        const auto& v = mesh->vertices;
        const Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
        auto& t = mesh->triangles;
        if (glm::dot(n, outward) >= 0.f) t.insert(t.end(), {a, b, c, a, c, d});
        else t.insert(t.end(), {a, c, b, a, d, c});
    }
    MeshPtr finish(bool keepColors) {
        if (!keepColors) mesh->colors.clear();
        mesh->recalculateNormals();
        mesh->recalculateBounds();
        return mesh;
    }
};

Vec3 at(Vec2 section, float z) { return Vec3(section.x, section.y, z); }

// A strip across anchored sections: vertex 2k leads (at this point), 2k+1 trails (bent onto
// anchor k of the next point).
MeshPtr stripSegment(const Vec2* anchors, std::size_t count, const float* u, const Vec4* colors, Vec3 (*outward)(Vec2, Vec2)) {
    Segment s;
    for (std::size_t k = 0; k < count; ++k) {
        s.set(2 * k, at(anchors[k], 0.f), Vec2(u[k], 0.f), colors[k]);
        s.set(2 * k + 1, at(anchors[k], kSegmentLength), Vec2(u[k], 1.f), colors[k]);
    }
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const auto a = static_cast<std::uint32_t>(2 * k);
        s.quad(a, a + 1, a + 3, a + 2, outward(anchors[k], anchors[k + 1]));
    }
    return s.mesh;
}

Vec3 upAndOut(Vec2 a, Vec2 b) {
    // The face normal of a section edge a->b (left to right) that points up / outward.
    const Vec2 edge = b - a;
    return glm::normalize(Vec3(-edge.y, edge.x, 0.f));
}

void sleeperBox(Segment& s, float z) {
    const float x = tp::kSleeperHalfLength, w = tp::kSleeperWidth * 0.5f;
    const float top = tp::kSleeperTop, bottom = tp::kBallastTop - 0.03f;
    auto face = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
        const auto ia = s.add(a, Vec2(0.f), kSleeper), ib = s.add(b, Vec2(0.f), kSleeper);
        const auto ic = s.add(c, Vec2(0.f), kSleeper), id = s.add(d, Vec2(0.f), kSleeper);
        s.quad(ia, ib, ic, id, outward);
    };
    // The top and the two long sides; the ends stand only a few centimetres out of the ballast.
    face({-x, top, z - w}, {-x, top, z + w}, {x, top, z + w}, {x, top, z - w}, math::up);
    face({-x, top, z - w}, {x, top, z - w}, {x, bottom, z - w}, {-x, bottom, z - w}, {0.f, 0.f, -1.f});
    face({-x, top, z + w}, {x, top, z + w}, {x, bottom, z + w}, {-x, bottom, z + w}, {0.f, 0.f, 1.f});
}

// The bed strip leads the track-bed segment: 4 sections, 3 quads.
constexpr std::uint32_t kBedStripVertices = 2 * kTrackAnchors.size();
constexpr std::uint32_t kBedStripIndices = 6 * (kTrackAnchors.size() - 1);

MeshPtr trackBedSegment() {
    constexpr float u[] = {0.f, 0.15f, 0.85f, 1.f};
    constexpr Vec4 colors[] = {kBallast, kBallast, kBallast, kBallast};
    Segment s{stripSegment(kTrackAnchors.data(), kTrackAnchors.size(), u, colors, &upAndOut)};
    // Sleepers stand at their own point; only the bed strip is bent.
    sleeperBox(s, 0.25f * kSegmentLength);
    sleeperBox(s, 0.75f * kSegmentLength);
    return s.finish(true);
}

// The rail segment: three faces per rail (two sides and the head), four vertices each, with the
// trailing vertices that the rail generator's table moves.
MeshPtr railSegment() {
    Segment s;
    struct Corner { int vertex; int anchor; bool trailing; };
    struct Face { Corner c[4]; Vec3 outward; float u0, u1; };
    const Face faces[] = {
        {{{0, 6, true}, {1, 6, false}, {2, 7, false}, {3, 7, true}}, {1.f, 0.f, 0.f}, 0.13f, 0.22f},    // right rail, outer side
        {{{4, 4, false}, {5, 4, true}, {6, 5, true}, {7, 5, false}}, {-1.f, 0.f, 0.f}, 0.f, 0.09f},    // right rail, inner side
        {{{8, 5, true}, {9, 5, false}, {10, 6, false}, {11, 6, true}}, {0.f, 1.f, 0.f}, 0.09f, 0.13f},  // right rail, head
        {{{12, 2, true}, {13, 2, false}, {14, 3, false}, {15, 3, true}}, {1.f, 0.f, 0.f}, 0.f, 0.09f},  // left rail, inner side
        {{{16, 0, false}, {17, 0, true}, {18, 1, true}, {19, 1, false}}, {-1.f, 0.f, 0.f}, 0.13f, 0.22f}, // left rail, outer side
        {{{20, 1, true}, {21, 1, false}, {22, 2, false}, {23, 2, true}}, {0.f, 1.f, 0.f}, 0.09f, 0.13f}, // left rail, head
    };
    for (const Face& f : faces)
        for (int k = 0; k < 4; ++k) {
            const Corner& c = f.c[k];
            const float u = (k == 0 || k == 3) ? f.u0 : f.u1;
            s.set(static_cast<std::size_t>(c.vertex), at(kRailAnchors[static_cast<std::size_t>(c.anchor)], c.trailing ? kSegmentLength : 0.f),
                  Vec2(u, c.trailing ? 1.f : 0.f));
        }
    // The heads' triangles lead: they are the rails' solid part, the surface the wheels roll on.
    for (bool heads : {true, false})
        for (const Face& f : faces)
            if ((f.outward.y > 0.f) == heads)
                s.quad(static_cast<std::uint32_t>(f.c[0].vertex), static_cast<std::uint32_t>(f.c[1].vertex),
                       static_cast<std::uint32_t>(f.c[2].vertex), static_cast<std::uint32_t>(f.c[3].vertex), f.outward);
    return s.finish(false);
}
constexpr std::uint32_t kRailVertices = 24;
constexpr std::uint32_t kRailHeadIndices = 2 * 6;

// The rail-guide channel: its left wall (0-3) and right wall (4-7), facing each other.
MeshPtr railgrabSegment() {
    Segment s;
    const auto& a = kRailgrabAnchors;
    s.set(0, at(a[1], 0.f), Vec2(0.f));
    s.set(1, at(a[1], kSegmentLength), Vec2(0.f));
    s.set(2, at(a[0], kSegmentLength), Vec2(0.f));
    s.set(3, at(a[0], 0.f), Vec2(0.f));
    s.set(4, at(a[2], 0.f), Vec2(0.f));
    s.set(5, at(a[2], kSegmentLength), Vec2(0.f));
    s.set(6, at(a[3], kSegmentLength), Vec2(0.f));
    s.set(7, at(a[3], 0.f), Vec2(0.f));
    s.quad(0, 1, 2, 3, {1.f, 0.f, 0.f});   // walls face into the channel
    s.quad(4, 5, 6, 7, {-1.f, 0.f, 0.f});
    MeshPtr mesh = s.finish(false);
    mesh->uv.clear();
    return mesh;
}

// The base strip's quad across its top (anchors 2 and 3) lies under the track bed everywhere.
constexpr std::uint32_t kBaseTopLane = 2;
constexpr std::uint32_t kBaseTopBegin = 6 * kBaseTopLane;
constexpr std::uint32_t kBaseTopEnd = kBaseTopBegin + 6;
static_assert(tp::kBaseTopHalfWidth < tp::kBedShoulderHalfWidth && tp::kBaseTop < tp::kBedShoulder,
              "the track bed covers the base's top");

MeshPtr baseSegment() {
    constexpr float u[] = {0.f, 0.2f, 0.4f, 0.6f, 0.8f, 1.f};
    constexpr Vec4 colors[] = {kEarth, kBallast, kBallast, kBallast, kBallast, kEarth};
    Segment s{stripSegment(kBaseAnchors.data(), kBaseAnchors.size(), u, colors, &upAndOut)};
    return s.finish(true);
}

struct SegmentMeshes {
    MeshPtr track = trackBedSegment();
    MeshPtr rail = railSegment();
    MeshPtr railgrab = railgrabSegment();
    MeshPtr base = baseSegment();
};

const SegmentMeshes& segmentMeshes() {
    static const SegmentMeshes meshes;
    return meshes;
}

TrackMaterials makeMaterials() {
    TrackMaterials m;
    m.rail = Material::create("mtl_rail", Vec4(0.55f, 0.52f, 0.5f, 1.f));
    m.track = Material::create("mtl_track", Vec4(1.f));
    m.trackSel = Material::create("mtl_trackSel", Vec4(0.75f, 1.f, 0.6f, 1.f));
    m.trackSel->setColor("_EmissionColor", Vec4(0.12f, 0.2f, 0.05f, 1.f));
    m.trackBad = Material::create("mtl_trackBad", Vec4(1.f, 0.35f, 0.3f, 1.f));
    m.trackBad->setColor("_EmissionColor", Vec4(0.35f, 0.03f, 0.02f, 1.f));
    m.base = Material::create("mtl_base", Vec4(1.f));
    m.base->flatShading = true;
    m.mapLine = Material::create("mtl_mapLine", Vec4(0.95f, 0.85f, 0.3f, 1.f));
    m.mapLine->unlit = true;
    m.mapLine->fog = false;
    m.buffer = Material::create("mtl_bufferStop", Vec4(0.8f, 0.12f, 0.1f, 1.f));
    m.newPieceButton = Material::create("mtl_btnNewTrack", Vec4(0.2f, 0.85f, 0.3f, 1.f));
    m.newPieceButton->unlit = true;
    m.connectButton = Material::create("mtl_btnConnect", Vec4(0.25f, 0.55f, 1.f, 1.f));
    m.connectButton->unlit = true;
    return m;
}

TrackMaterials& materialsStore() {
    static TrackMaterials materials = makeMaterials();
    return materials;
}

// ---- the path point

// The anchor groups: each cross-section's anchors in the point's frame.
template <std::size_t N>
std::array<Vec3, N> anchorGroup(const std::array<Vec2, N>& sections) {
    std::array<Vec3, N> anchors{};
    for (std::size_t k = 0; k < N; ++k) anchors[k] = at(sections[k], 0.f);
    return anchors;
}
const std::array<Vec3, 4> kTrackGroup = anchorGroup(kTrackAnchors);
const std::array<Vec3, 8> kRailGroup = anchorGroup(kRailAnchors);
const std::array<Vec3, 4> kRailgrabGroup = anchorGroup(kRailgrabAnchors);
const std::array<Vec3, 6> kBaseGroup = anchorGroup(kBaseAnchors);

TrackSegment segment(const MeshPtr& mesh, const MaterialPtr& material) {
    TrackSegment s;
    s.mesh = mesh;
    s.material = material;
    return s;
}

Node* buildPathPoint(Node* parent) {
    const SegmentMeshes& meshes = segmentMeshes();
    const TrackMaterials& mats = trackMaterials();
    Node* root = Node::create("PathPoint", parent);
    PathPoint* point = root->addComponent<PathPoint>();
    point->meshTrack = segment(meshes.track, mats.track);
    // The bed strip is the solid part; the sleepers on it are only drawn.
    point->meshTrack.solidVertices = kBedStripVertices;
    point->meshTrack.solidIndices = kBedStripIndices;
    // Long straight run-ins and run-outs carry a sleeper pair per metre like the rest.
    point->meshTrack.authoredLength = kSegmentLength;
    point->meshRail = segment(meshes.rail, mats.rail);
    point->meshRail.solidVertices = kRailVertices;
    point->meshRail.solidIndices = kRailHeadIndices;
    point->meshRailgrab = segment(meshes.railgrab, nullptr);
    point->meshBase = segment(meshes.base, mats.base);
    // Nothing reaches the base's top under the bed: the collider leaves it out.
    point->meshBase.coveredBegin = kBaseTopBegin;
    point->meshBase.coveredEnd = kBaseTopEnd;
    point->vPointsTrack = kTrackGroup;
    point->vPointsRail = kRailGroup;
    point->vPointsRailgrab = kRailgrabGroup;
    point->vPointsBase = kBaseGroup;
    return root;
}

// ---- the controller

Node* buildController(Node* parent) {
    Node* root = Node::create("PathPointController", parent);
    PathPointController* controller = root->addComponent<PathPointController>();
    controller->pathPointPrefab = Prefabs::find(kPathPointPrefab);
    controller->generatorTrack = root->addComponent<GeneratorTrack>();
    controller->generatorRail = root->addComponent<GeneratorRail>();
    controller->generatorRailgrab = root->addComponent<GeneratorRailgrab>();
    controller->generatorBase = root->addComponent<GeneratorBase>();
    return root;
}

// ---- the track piece

MeshPtr bufferStopMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.color(Vec4(0.25f, 0.22f, 0.2f, 1.f));
        for (float x : {-tp::kRailCentre, tp::kRailCentre}) b.box(Vec3(0.16f, 1.0f, 0.16f), Vec3(x, 0.5f, 0.f));
        b.box(Vec3(0.16f, 0.16f, 1.5f), Vec3(-tp::kRailCentre, 0.3f, 0.7f));
        b.box(Vec3(0.16f, 0.16f, 1.5f), Vec3(tp::kRailCentre, 0.3f, 0.7f));
        b.color(Vec4(1.f));
        b.box(Vec3(2.2f, 0.3f, 0.25f), Vec3(0.f, 0.95f, 0.f));
        b.color(Vec4(0.95f, 0.95f, 0.9f, 1.f));
        for (float x : {-0.5f, 0.5f}) b.box(Vec3(0.3f, 0.32f, 0.27f), Vec3(x, 0.95f, 0.f));
        return b.build();
    }();
    return mesh;
}

MeshPtr plusMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.box(Vec3(2.4f, 0.7f, 0.7f));
        b.box(Vec3(0.7f, 2.4f, 0.7f));
        b.box(Vec3(0.7f, 0.7f, 2.4f));
        return b.build();
    }();
    return mesh;
}

MeshPtr diamondMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.transform(Vec3(0.f), math::euler(45.f, 0.f, 45.f));
        b.box(Vec3(1.7f));
        return b.build();
    }();
    return mesh;
}

Node* worldButton(Node* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& material, Vec3 local) {
    Node* node = Node::create(name, parent);
    node->setLocalPosition(local);
    node->addComponent<MeshRenderer>(mesh, material);
    node->addComponent<WorldButton>();
    node->setActive(false);
    return node;
}

Node* buildTrackPeace(Node* parent) {
    Node* root = Node::create("TrackPeace", parent);
    root->setTag("TrackPeace");
    TrackPeace* piece = root->addComponent<TrackPeace>();
    piece->pathGenPrefab = Prefabs::find(kPathPointControllerPrefab);
    piece->distanceBetweenPoints = 1;
    piece->radius = 200;
    piece->pathAngle = 0;
    piece->pathDistance = 100;
    piece->direction = 0;
    piece->grade = 0;

    TrackConnector* start = buildTrackConnector(root, "Connector0", piece);
    Node* end = Node::create("EndPoint", root);
    end->setLocalPosition(Vec3(0.f, 0.f, piece->pathDistance));
    TrackConnector* finish = buildTrackConnector(end, "Connector1", piece);
    finish->node().setLocalRotation(math::angleAxis(180.f, math::up));
    piece->endPoint = end;
    piece->connectors = {start, finish};

    Node* line = Node::create("MapLine", root);
    line->setLayer(kMapLineLayer);
    LineRenderer* renderer = line->addComponent<LineRenderer>();
    renderer->width = 6.f;
    renderer->material = trackMaterials().mapLine;
    piece->mapLineDrawer = line->addComponent<MapLineDrawer>();
    return root;
}

// The rail guides' material: the grips slide along the channel without friction.
const PhysicMaterial* slidePhysicMaterial() {
    static const PhysicMaterial material = [] {
        PhysicMaterial m;
        m.dynamicFriction = 0.f;
        m.staticFriction = 0.f;
        return m;
    }();
    return &material;
}

}  // namespace

TrackConnector* buildTrackConnector(Node* parent, const char* name, TrackElement* owner) {
    const TrackMaterials& mats = trackMaterials();
    Node* node = Node::create(name, parent);
    TrackConnector* c = node->addComponent<TrackConnector>();
    c->trackElement = owner;
    // Buttons float above the track just beyond its end, where the next piece would go.
    Node* grow = worldButton(node, "btn_NewTrackPeace", plusMesh(), mats.newPieceButton, Vec3(0.f, 4.f, -4.f));
    Node* join = worldButton(node, "btn_Connect", diamondMesh(), mats.connectButton, Vec3(0.f, 4.f, 3.f));
    Ref<TrackConnector> self(c);
    grow->getComponent<WorldButton>()->addListener([self] { if (self) self->NewTrackPeace(); });
    join->getComponent<WorldButton>()->addListener([self] { if (self) self->Connect(); });
    c->btn_NewTrackPeace = grow;
    c->btn_Connect = join;
    Node* buffer = Node::create("RailBuffer", node);
    buffer->setLocalPosition(Vec3(0.f, 0.f, 0.6f));
    buffer->addComponent<MeshRenderer>(bufferStopMesh(), mats.buffer);
    c->railBuffer = buffer;
    return c;
}

const TrackMaterials& trackMaterials() { return materialsStore(); }

std::uint32_t trackConflictMask() {
    return (1u << 0) | (1u << Physics::layer("railCM")) | (1u << Physics::layer("railGrabM"));
}

void registerTrackContent() {
    (void)trackMaterials();
    (void)segmentMeshes();
    Prefabs::add(kPathPointPrefab, buildPathPoint);
    Prefabs::add(kPathPointControllerPrefab, buildController);
    Prefabs::add(kTrackPeacePrefab, buildTrackPeace);
}

TrackSpawner* createTrackEditorState(Node* parent) {
    registerTrackContent();
    const TrackMaterials& mats = trackMaterials();
    Node* node = Node::create("TrackSpawner", parent);
    TrackSpawner* editor = node->addComponent<TrackSpawner>();
    editor->mtl_rail = mats.rail;
    editor->mtl_track = mats.track;
    editor->mtl_trackSel = mats.trackSel;
    editor->mtl_trackBad = mats.trackBad;
    editor->pmtl_slide = slidePhysicMaterial();
    editor->lm_TrackIC = trackConflictMask();
    editor->lm_SelTrack = 1u << 0;
    editor->trackElementPrefabs = {Prefabs::find(kTrackPeacePrefab)};
    editor->TEL = 30;
    return editor;
}

}  // namespace rc::content

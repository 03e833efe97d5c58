// The four merged meshes: segment bending, merging, and the flat shading of the base.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "TrackTestSupport.h"
#include "content/track/TrackProfile.h"
#include "platform/render/MeshRenderer.h"
#include "track/GeneratorBase.h"
#include "track/GeneratorRail.h"
#include "track/GeneratorRailgrab.h"
#include "track/GeneratorTrack.h"
#include "track/MeshHolder.h"
#include "track/PathPoint.h"
#include "track/TrackMeshGeneration.h"

using namespace rc;
using namespace rc::testing;

namespace {
// Instantiates the path point prefab at a world position, turned by a yaw in degrees about the up
// axis, so a test can lay out a line of points by hand without generating a piece.
PathPoint* pathPointAt(Vec3 p, float yaw, const char* name) {
    Node* n = instantiate(*Prefabs::find(content::kPathPointPrefab), p, math::angleAxis(yaw, math::up));
    n->setName(name);
    return n->getComponent<PathPoint>();
}

// Counts on a fresh instance of the prefab, because a build takes the segments off the points it
// merges and they can't be asked afterwards. The instance is destroyed at once so that it doesn't
// stay in the test's world.
std::size_t templateVertices(TrackSegment PathPoint::*segment) {
    Node* n = instantiate(*Prefabs::find(content::kPathPointPrefab));
    const std::size_t count = (n->getComponent<PathPoint>()->*segment).mesh->vertices.size();
    destroyNow(n);
    return count;
}

// One row of the parameterised test: the label for the test name, a function that runs one
// generator on a list of points, and the accessor of the description that generator works from.
struct Kind {
    const char* name;
    void (*run)(const std::vector<Ref<PathPoint>>&);
    const TrackMeshKind& (*kind)();
};

// Gives each generator class the same plain function signature, so that the four can sit in one
// table of function pointers. The points must be handed over before MoveVertices, which does the
// bending and merging.
template <class G>
void runGenerator(const std::vector<Ref<PathPoint>>& points) {
    Node* host = Node::create("Generator");
    G* g = host->addComponent<G>();
    g->pathPoints = points;
    g->MoveVertices();
}

class Generators : public TrackWorld, public ::testing::WithParamInterface<Kind> {};
}  // namespace

// Runs one generator on hand-placed points, then splits the merged vertices into two groups: those
// in the kind's table must have moved to the next point's anchors, and the rest must lie where the
// template puts them. Because the points climb and turn, a vertex carried over in the wrong
// point's frame would miss its place.
TEST_P(Generators, TrailingVerticesLandOnTheNextPointsAnchorsAndTheClosingPointIsLeftOut) {
    const Kind k = GetParam();
    const TrackMeshKind& kind = k.kind();
    // Three points that climb and turn; the third only closes the second segment.
    std::vector<Ref<PathPoint>> points = {
        pathPointAt(Vec3(5.f, 1.f, 2.f), 20.f, "PathPoint0"),
        pathPointAt(Vec3(5.5f, 1.4f, 3.1f), 28.f, "PathPoint1"),
        pathPointAt(Vec3(6.3f, 1.9f, 4.0f), 37.f, "PathPointExtra"),
    };
    // A copy, not a reference: the run below takes the segments off the first two points, and the
    // authored vertices are still needed for the comparison.
    const Mesh templateMesh = *(points[0].get()->*kind.segment).mesh;
    const std::size_t perSegment = templateMesh.vertices.size();
    k.run(points);
    Node* merged = rt.findNode(kind.resultName);
    ASSERT_NE(merged, nullptr);
    const Mesh& mesh = *merged->getComponent<MeshHolder>()->mesh;
    ASSERT_EQ(mesh.vertices.size(), 2 * perSegment) << "one segment per point before the closing point";
    for (std::size_t segment = 0; segment < 2; ++segment) {
        const PathPoint& next = *points[segment + 1];
        for (std::size_t t = 0; t < kind.tableSize; ++t) {
            const VertexAnchor pair = kind.table[t];
            // Merged vertices lie segment after segment, each in template order. With 100 vertices
            // per segment, vertex 7 of the second segment would be at index 107.
            const Vec3 v = mesh.vertices[segment * perSegment + static_cast<std::size_t>(pair.vertex)];
            const Vec3 anchor = next.anchorPosition(next.*kind.anchors, static_cast<std::size_t>(pair.anchor));
            EXPECT_NEAR(math::distance(v, anchor), 0.f, 1e-4f) << k.name << " segment " << segment << " vertex " << pair.vertex;
        }
        // Every other vertex keeps its authored place at its own point.
        for (std::size_t v = 0; v < perSegment; ++v) {
            // Vertices listed in the table were already checked against the anchors above, and
            // they no longer lie at their authored place, so they are skipped here.
            bool moved = false;
            for (std::size_t t = 0; t < kind.tableSize; ++t) moved = moved || kind.table[t].vertex == static_cast<int>(v);
            if (moved) continue;
            const Vec3 authored = points[segment]->node().transformPoint(templateMesh.vertices[v]);
            EXPECT_NEAR(math::distance(mesh.vertices[segment * perSegment + v], authored), 0.f, 1e-4f)
                << k.name << " segment " << segment << " vertex " << v;
        }
    }
    // The merged segments are gone from the points; the template is untouched.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_FALSE((points[i].get()->*kind.segment).present()) << k.name;
    EXPECT_TRUE((points[2].get()->*kind.segment).present()) << "the closing point keeps its segment";
    // The merged object is drawn (once the piece switches it on) except the rail guide.
    const MeshRenderer* renderer = merged->getComponent<MeshRenderer>();
    // A kind without addRenderer must have no renderer at all, not merely one that is switched
    // off, which is why the pointer itself is compared with the flag.
    EXPECT_EQ(renderer != nullptr, kind.addRenderer);
    if (renderer) {
        EXPECT_FALSE(renderer->enabled()) << "the piece switches renderers on when it finishes";
    }
    // UVs are present exactly when the kind asks for them, while normals are required for every
    // kind, one per vertex.
    EXPECT_EQ(mesh.uv.empty(), !kind.copyUVs);
    EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
}

INSTANTIATE_TEST_SUITE_P(
    AllFour, Generators,
    ::testing::Values(Kind{"track", &runGenerator<GeneratorTrack>, &GeneratorTrack::kind},
                      Kind{"rail", &runGenerator<GeneratorRail>, &GeneratorRail::kind},
                      Kind{"railgrab", &runGenerator<GeneratorRailgrab>, &GeneratorRailgrab::kind},
                      Kind{"base", &runGenerator<GeneratorBase>, &GeneratorBase::kind}),
    [](const auto& info) { return std::string(info.param.name); });

// The piece stands away from the origin and is turned, so that a mesh object which inherited the
// piece's transform would show up.
TEST_F(TrackWorld, PieceMeshesAreWorldSpaceWithOneSegmentPerPoint) {
    TrackPeace* piece = newPiece(Vec3(12.f, 0.f, -7.f), 140.f);
    ASSERT_TRUE(build(piece, straight(60.f)));
    const std::size_t k = piece->pathPoints.size();
    // Holds a pointer to the piece's reference and a member pointer to the matching segment, so
    // one loop can check the four kinds against their own templates.
    struct Expect { const Ref<Node>* object; TrackSegment PathPoint::*segment; bool drawn; };
    for (const Expect& e : {Expect{&piece->trackObj, &PathPoint::meshTrack, true},
                            Expect{&piece->railObj, &PathPoint::meshRail, true},
                            Expect{&piece->railgrabObj, &PathPoint::meshRailgrab, false},
                            Expect{&piece->baseObj, &PathPoint::meshBase, true}}) {
        Node* object = e.object->get();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->parent(), &piece->node());
        // The vertices are already in world space, so although the object is a child of the piece,
        // its own matrix must not add an offset. Otherwise the piece's (12, 0, -7) would be
        // applied a second time.
        const Mat4& toWorld = object->localToWorldMatrix();
        EXPECT_NEAR(glm::length(Vec3(toWorld[3])), 0.f, 1e-3f) << object->name() << " sits at the world origin";
        // The closing point is already gone from pathPoints and had no segment in the merged mesh,
        // so the remaining count is also the number of segments.
        EXPECT_EQ(object->getComponent<MeshHolder>()->mesh->vertices.size(), k * templateVertices(e.segment)) << object->name();
        const MeshRenderer* renderer = object->getComponent<MeshRenderer>();
        EXPECT_EQ(renderer != nullptr && renderer->enabled(), e.drawn) << object->name();
    }
    // The bare centre line keeps no segments or anchor groups.
    for (const Ref<Node>& p : piece->pathPoints) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->childCount(), 0u);
        EXPECT_EQ(p->getComponent<PathPoint>(), nullptr);
    }
}

// The four kinds built side by side make exactly the meshes that building them one after the
// other makes, and hand them to the piece in the same order.
TEST_F(TrackWorld, KindsBuiltTogetherMatchKindsBuiltInTurn) {
    // A climbing, turning line with a long run-in segment, the last point closing it.
    auto line = [] {
        // The points follow a circle of radius 300 in steps of 0.9 degrees, about 4.7 m apart,
        // rising 0.05 per point. The whole line is shifted well away from the origin, where float
        // rounding is coarser and a different order of arithmetic would be more likely to show.
        std::vector<Ref<PathPoint>> points;
        for (int i = 0; i < 60; ++i) {
            const float a = 0.9f * static_cast<float>(i);
            const Vec3 at(300.f - 300.f * std::cos(a * math::kDegToRad), 0.05f * static_cast<float>(i), 300.f * std::sin(a * math::kDegToRad));
            points.emplace_back(pathPointAt(at + Vec3(800.f, 0.f, -400.f), -a, i == 59 ? "PathPointExtra" : "PathPoint"));
        }
        // Moves the last point before the closing one by 12, so the segments on both sides of it
        // no longer have the regular length.
        points[58]->node().translate(Vec3(0.f, 0.f, -12.f));
        return points;
    };
    Node* togetherHost = Node::create("Together");
    TrackElement* together = togetherHost->addComponent<TrackElement>();
    Node* inTurnHost = Node::create("InTurn");
    TrackElement* inTurn = inTurnHost->addComponent<TrackElement>();
    // The order matters: it is the order in which both ways attach their results, and the child
    // names are compared index by index below.
    const TrackMeshKind* kinds[] = {&GeneratorTrack::kind(), &GeneratorRail::kind(), &GeneratorRailgrab::kind(), &GeneratorBase::kind()};

    // Each way gets its own line of points, since building uses up their segments. The two lines
    // come from the same arithmetic, so their inputs are identical.
    buildTrackMeshes(line(), together, kinds);
    const std::vector<Ref<PathPoint>> second = line();
    // Bending has to come before merging, which takes the segments off the points. One line serves
    // all four kinds because each kind uses only its own segment of a point.
    for (const TrackMeshKind* kind : kinds) {
        bendTrackSegments(second, *kind);
        mergeTrackSegments(second, inTurn, *kind);
    }

    ASSERT_EQ(togetherHost->childCount(), inTurnHost->childCount());
    for (std::size_t c = 0; c < togetherHost->childCount(); ++c)
        EXPECT_EQ(togetherHost->child(c)->name(), inTurnHost->child(c)->name());
    for (const TrackMeshKind* kind : kinds) {
        // pieceField is the member of TrackElement in which a kind's result is stored, so this
        // also checks that each result landed in the right field.
        const Node* a = (together->*kind->pieceField).get();
        const Node* b = (inTurn->*kind->pieceField).get();
        ASSERT_TRUE(a && b) << kind->resultName;
        const MeshHolder* ha = a->getComponent<MeshHolder>();
        const MeshHolder* hb = b->getComponent<MeshHolder>();
        // Both the drawn mesh and the solid one are compared, with plain equality and no
        // tolerance: even a last-digit difference or a changed vertex order fails.
        for (const auto& [ma, mb] : {std::pair{ha->mesh, hb->mesh}, std::pair{ha->solidMesh, hb->solidMesh}}) {
            ASSERT_TRUE(ma && mb) << kind->resultName;
            EXPECT_EQ(ma->vertices, mb->vertices) << kind->resultName;
            EXPECT_EQ(ma->triangles, mb->triangles) << kind->resultName;
            EXPECT_EQ(ma->normals, mb->normals) << kind->resultName;
            EXPECT_EQ(ma->uv, mb->uv) << kind->resultName;
            EXPECT_EQ(ma->colors, mb->colors) << kind->resultName;
        }
        EXPECT_EQ(a->getComponent<MeshRenderer>() != nullptr, b->getComponent<MeshRenderer>() != nullptr);
    }
}

// The normals start at an impossible value, so one that was never written is noticed. Vertices 4
// and 5 share a position, which makes the last triangle's cross product zero; its normal must come
// out as exactly zero, not as the NaN that dividing by a zero length would give.
TEST(AssignSameSmoothingGroup, GivesEveryTriangleItsOwnFaceNormal) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}};
    // Two triangles sharing vertices, then a degenerate one.
    mesh.triangles = {0, 1, 2, 2, 1, 3, 4, 5, 6};
    mesh.normals.assign(mesh.vertices.size(), Vec3(9.f));
    GeneratorBase::AssignSameSmoothingGroup(&mesh);
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    for (int v : {0, 1, 2, 3}) EXPECT_NEAR(glm::distance(mesh.normals[v], Vec3(0, 1, 0)), 0.f, 1e-6f) << v;
    for (int v : {4, 5, 6}) EXPECT_EQ(mesh.normals[v], Vec3(0.f)) << "zero area, zero normal at " << v;

    LogCapture log;
    // A null mesh is reported in the log once and must not crash.
    GeneratorBase::AssignSameSmoothingGroup(nullptr);
    EXPECT_EQ(log.count("Mesh is null."), 1);
}

// The floor gives vertices 0, 1 and 2 the normal (0, 1, 0); the wall comes later in the list and
// overwrites 0 and 1 with (1, 0, 0). Vertex 2 belongs to the floor alone and keeps the up normal.
// The order of triangles therefore decides the shading of shared vertices.
TEST(AssignSameSmoothingGroup, ASharedVertexKeepsTheLastTrianglesNormal) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    mesh.triangles = {0, 1, 2, 0, 3, 1};  // floor (up), then a wall through x = 0
    GeneratorBase::AssignSameSmoothingGroup(&mesh);
    const Vec3 wall = glm::normalize(glm::cross(mesh.vertices[3] - mesh.vertices[0], mesh.vertices[1] - mesh.vertices[0]));
    EXPECT_NEAR(glm::distance(mesh.normals[0], wall), 0.f, 1e-6f);
    EXPECT_NEAR(glm::distance(mesh.normals[2], Vec3(0, 1, 0)), 0.f, 1e-6f);
}

namespace {
// Positions compared bit for bit: a crack is two vertices a float rounding apart.
struct PositionIds {
    std::map<std::tuple<float, float, float>, int> ids;
    // A new position gets the current size of the map as its id (0, 1, 2 and so on); for a known
    // one emplace inserts nothing and returns the existing entry. Vertices duplicated for shading
    // or by merging thus count as one as long as their coordinates are equal.
    int of(Vec3 p) { return ids.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<int>(ids.size())).first->second; }
};

// Edges used by a single triangle that lie across the track on one of its inner joints: where
// two segments should meet exactly and do not.
int openJointEdges(const Mesh& mesh, const std::vector<Ref<Node>>& joints) {
    PositionIds ids;
    std::map<std::pair<int, int>, int> uses;
    std::map<std::pair<int, int>, std::pair<Vec3, Vec3>> ends;
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const Vec3 a = mesh.vertices[mesh.triangles[t + e]], b = mesh.vertices[mesh.triangles[t + (e + 1) % 3]];
            const int ia = ids.of(a), ib = ids.of(b);
            // Sorting the two ids makes the edge the same whichever way round a triangle runs
            // along it. The ids must be named variables, because std::minmax returns references to
            // its arguments.
            const auto key = std::minmax(ia, ib);
            ++uses[key];
            ends[key] = {a, b};
        }
    int open = 0;
    for (const auto& [key, count] : uses) {
        // An edge that two triangles share is closed. One used once is a border, which is normal
        // along the sides of the track, so only those lying on a joint are counted below.
        if (count != 1) continue;
        const auto [a, b] = ends[key];
        for (const Ref<Node>& joint : joints) {
            const Vec3 c = joint->position(), f = joint->forward();
            // On the joint means within 1 mm of the plane through the point, square to its forward
            // direction. The 8 m limit keeps out other parts of the track that happen to cross the
            // same endless plane, as a curve may.
            auto onJoint = [&](Vec3 p) { return std::fabs(glm::dot(p - c, f)) < 1e-3f && math::distance(p, c) < 8.f; };
            if (onJoint(a) && onJoint(b)) {
                ++open;
                // An edge counts once, even if it would fit more than one joint.
                break;
            }
        }
    }
    return open;
}

const Mesh& drawnMesh(const Ref<Node>& object) { return *object->getComponent<MeshHolder>()->mesh; }
// The mesh physics uses, which may have fewer triangles than the drawn one.
const Mesh& colliderMesh(const Ref<Node>& object) { return *object->getComponent<MeshHolder>()->collisionMesh(); }

// Distances along a ray to every triangle it crosses (double precision, both faces).
std::vector<double> rayHits(const Mesh& mesh, glm::dvec3 origin, glm::dvec3 dir, double reach) {
    std::vector<double> hits;
    // The box around the ray's whole length, used to reject most triangles cheaply before the
    // exact test.
    const glm::dvec3 lo = glm::min(origin, origin + dir * reach), hi = glm::max(origin, origin + dir * reach);
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const glm::dvec3 a(mesh.vertices[mesh.triangles[t]]), b(mesh.vertices[mesh.triangles[t + 1]]),
            c(mesh.vertices[mesh.triangles[t + 2]]);
        // The slack of 1e-6 is needed because the box of an axis-aligned ray has no thickness, and
        // rounding could otherwise reject a flat triangle or one that only touches the ray.
        if (glm::any(glm::lessThan(glm::max(a, glm::max(b, c)), lo - 1e-6))
            || glm::any(glm::greaterThan(glm::min(a, glm::min(b, c)), hi + 1e-6)))
            continue;
        const glm::dvec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
        const double det = glm::dot(e1, p);
        // The ray runs parallel to the triangle, or the triangle has no area. Only the size of the
        // determinant is tested, not its sign, so that both faces count.
        if (std::fabs(det) < 1e-15) continue;
        const glm::dvec3 s = origin - a;
        const double u = glm::dot(s, p) / det;
        const glm::dvec3 q = glm::cross(s, e1);
        const double v = glm::dot(dir, q) / det;
        const double d = glm::dot(e2, q) / det;
        // u and v are the barycentric coordinates of the crossing. The slack lets a ray exactly on
        // an edge hit, possibly in both neighbouring triangles, so the list can hold the same
        // distance twice. Distances are in lengths of dir, which callers pass as a unit vector.
        if (u >= -1e-9 && v >= -1e-9 && u + v <= 1 + 1e-9 && d >= 0 && d <= reach) hits.push_back(d);
    }
    return hits;
}
}  // namespace

// Far out, a world-space float holds about a tenth of a millimetre: the segments on both sides of
// a joint must take the very same joint vertices, or a wheel's ray can slip between them.
TEST_F(TrackWorld, MergedMeshesFarFromTheOriginHaveNoCracksAtTheJoints) {
    struct Case { const char* name; Vec3 at; float yaw; PieceShape shape; };
    for (const Case& c : {Case{"R 300 arc", Vec3(1130.f, 0.f, -870.f), 37.f, arc(300.f, 90.f, -1)},
                          Case{"graded straight", Vec3(-1310.f, 0.f, 260.f), 211.f, straight(80.f, 2.f)}}) {
        TrackPeace* piece = newPiece(c.at, c.yaw);
        ASSERT_TRUE(build(piece, c.shape)) << c.name;
        ASSERT_GT(piece->pathPoints.size(), 2u);
        // The first point is left out because no segment ends there: the open edges at the piece's
        // start are a true border. Each later point is where one segment ends and the next begins.
        const std::vector<Ref<Node>> joints(piece->pathPoints.begin() + 1, piece->pathPoints.end());
        for (const Ref<Node>* object : {&piece->railObj, &piece->railgrabObj, &piece->trackObj, &piece->baseObj}) {
            EXPECT_EQ(openJointEdges(drawnMesh(*object), joints), 0) << c.name << " " << (*object)->name();
            EXPECT_EQ(openJointEdges(colliderMesh(*object), joints), 0) << c.name << " " << (*object)->name() << " collider";
        }
        destroyNow(&piece->node());
    }
}

// The colliders are the drawn solid surfaces, however few triangles they take: probing rays meet
// each collider where they meet the surface it stands for, on straights, grades and arcs.
TEST_F(TrackWorld, CollidersCoverTheDrawnSolidSurfaces) {
    namespace tp = content::track_profile;
    // For downward rays, across holds sideways offsets from the centre line. For sideways rays it
    // holds the direction, -1 or 1, and must have length 1 so that hits are measured in metres.
    struct Probe {
        const char* name;
        Ref<Node> TrackElement::*object;
        std::vector<float> across;  // offsets in the point's frame
        bool sideways;              // rays from the centre line out to the side, at the guide's mid height
    };
    const float head = tp::kRailCentre;
    const std::vector<Probe> probes = {
        {"rail heads", &TrackElement::railObj, {-tp::kRailOuter + 0.004f, -head, -tp::kRailInner - 0.004f, tp::kRailInner + 0.004f, head, tp::kRailOuter - 0.004f}, false},
        {"guide walls", &TrackElement::railgrabObj, {-1.f, 1.f}, true},
        {"bed", &TrackElement::trackObj, {-1.55f, -1.3f, -0.6f, 0.f, 0.9f, 1.4f, 1.58f}, false},
        {"base slopes", &TrackElement::baseObj, {-6.f, -4.9f, -2.f, -1.7f, 1.8f, 3.f, 4.9f, 6.2f}, false},
    };
    struct Case { const char* name; Vec3 at; float yaw; PieceShape shape; };
    for (const Case& c : {Case{"straight", Vec3(-1250.f, 0.f, 640.f), 12.f, straight(120.f)},
                          Case{"graded straight", Vec3(30.f, 0.f, 20.f), 290.f, straight(70.f, -3.f)},
                          Case{"R 200 arc", Vec3(410.f, 0.f, 1190.f), 160.f, arc(200.f, 45.f, 1)}}) {
        TrackPeace* piece = newPiece(c.at, c.yaw);
        ASSERT_TRUE(build(piece, c.shape)) << c.name;
        const auto& points = piece->pathPoints;
        for (const Probe& probe : probes) {
            const Ref<Node>& object = piece->*probe.object;
            const Mesh& drawn = drawnMesh(object);
            const Mesh& collider = colliderMesh(object);
            // Every seventh segment is enough of a sample. The bound keeps points[i + 1] valid, so
            // the segment after the last point is not probed.
            for (std::size_t i = 0; i + 1 < points.size(); i += 7)
                for (float along : {0.37f, 0.81f, 1.f}) {  // 1: on the joint with the next segment
                    const Node& p = *points[i];
                    const Node& q = *points[i + 1];
                    // On an arc this lies on the chord between the two points, slightly off the
                    // true curve. That does no harm, since the drawn mesh and the collider are
                    // probed with the very same ray.
                    const glm::dvec3 centre = glm::mix(glm::dvec3(p.position()), glm::dvec3(q.position()), double(along));
                    const glm::dvec3 right(p.right()), up(0, 1, 0);
                    for (float x : probe.across) {
                        // Sideways rays start on the centre line at the guide's mid height;
                        // downward rays start 2 m above the centre line, shifted by the offset.
                        const glm::dvec3 origin = probe.sideways ? centre + up * double(tp::kGuideMid) : centre + right * double(x) + up * 2.0;
                        const glm::dvec3 dir = probe.sideways ? right * double(x) : -up;
                        const std::vector<double> seen = rayHits(drawn, origin, dir, 12.0);
                        const std::vector<double> hit = rayHits(collider, origin, dir, 12.0);
                        SCOPED_TRACE(std::string(c.name) + " " + probe.name + " point " + std::to_string(i) + " at "
                                     + std::to_string(along) + " across " + std::to_string(x));
                        // Both lists must hold something before min_element and max_element are
                        // dereferenced, and a gap in either surface is a failure in itself.
                        ASSERT_FALSE(seen.empty());
                        ASSERT_FALSE(hit.empty());
                        // Downward: the surface under the sleepers; sideways: the nearest wall.
                        const double expected = probe.sideways ? *std::min_element(seen.begin(), seen.end())
                                                               : *std::max_element(seen.begin(), seen.end());
                        // The collider's nearest hit is what a wheel or grip ray would meet first.
                        // Going down, it is held against the farthest drawn hit: if a ray crossed
                        // a sleeper at 2.1 m and the bed at 2.3 m, the collider would have to
                        // answer 2.3 m, to within 1 mm.
                        EXPECT_NEAR(*std::min_element(hit.begin(), hit.end()), expected, 1e-3);
                    }
                }
        }
        destroyNow(&piece->node());
    }
}

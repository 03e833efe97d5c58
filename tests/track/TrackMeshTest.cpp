// The four merged meshes: segment bending, merging, and the flat shading of the base.
#include "TrackTestSupport.h"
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
PathPoint* pathPointAt(Vec3 p, float yaw, const char* name) {
    Node* n = instantiate(*Prefabs::find(content::kPathPointPrefab), p, math::angleAxis(yaw, math::up));
    n->setName(name);
    return n->getComponent<PathPoint>();
}

std::size_t templateVertices(TrackSegment PathPoint::*segment) {
    Node* n = instantiate(*Prefabs::find(content::kPathPointPrefab));
    const std::size_t count = (n->getComponent<PathPoint>()->*segment).mesh->vertices.size();
    destroyNow(n);
    return count;
}

struct Kind {
    const char* name;
    void (*run)(const std::vector<Ref<PathPoint>>&);
    const TrackMeshKind& (*kind)();
};

template <class G>
void runGenerator(const std::vector<Ref<PathPoint>>& points) {
    Node* host = Node::create("Generator");
    G* g = host->addComponent<G>();
    g->pathPoints = points;
    g->MoveVertices();
}

class Generators : public TrackWorld, public ::testing::WithParamInterface<Kind> {};
}  // namespace

TEST_P(Generators, TrailingVerticesLandOnTheNextPointsAnchorsAndTheClosingPointIsLeftOut) {
    const Kind k = GetParam();
    const TrackMeshKind& kind = k.kind();
    // Three points that climb and turn; the third only closes the second segment.
    std::vector<Ref<PathPoint>> points = {
        pathPointAt(Vec3(5.f, 1.f, 2.f), 20.f, "PathPoint0"),
        pathPointAt(Vec3(5.5f, 1.4f, 3.1f), 28.f, "PathPoint1"),
        pathPointAt(Vec3(6.3f, 1.9f, 4.0f), 37.f, "PathPointExtra"),
    };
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
            const Vec3 v = mesh.vertices[segment * perSegment + static_cast<std::size_t>(pair.vertex)];
            const Vec3 anchor = next.anchorPosition(next.*kind.anchors, static_cast<std::size_t>(pair.anchor));
            EXPECT_NEAR(math::distance(v, anchor), 0.f, 1e-4f) << k.name << " segment " << segment << " vertex " << pair.vertex;
        }
        // Every other vertex keeps its authored place at its own point.
        for (std::size_t v = 0; v < perSegment; ++v) {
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
    EXPECT_EQ(renderer != nullptr, kind.addRenderer);
    if (renderer) {
        EXPECT_FALSE(renderer->enabled()) << "the piece switches renderers on when it finishes";
    }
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

TEST_F(TrackWorld, PieceMeshesAreWorldSpaceWithOneSegmentPerPoint) {
    TrackPeace* piece = newPiece(Vec3(12.f, 0.f, -7.f), 140.f);
    ASSERT_TRUE(build(piece, straight(60.f)));
    const std::size_t k = piece->pathPoints.size();
    struct Expect { const Ref<Node>* object; TrackSegment PathPoint::*segment; bool drawn; };
    for (const Expect& e : {Expect{&piece->trackObj, &PathPoint::meshTrack, true},
                            Expect{&piece->railObj, &PathPoint::meshRail, true},
                            Expect{&piece->railgrabObj, &PathPoint::meshRailgrab, false},
                            Expect{&piece->baseObj, &PathPoint::meshBase, true}}) {
        Node* object = e.object->get();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->parent(), &piece->node());
        const Mat4& toWorld = object->localToWorldMatrix();
        EXPECT_NEAR(glm::length(Vec3(toWorld[3])), 0.f, 1e-3f) << object->name() << " sits at the world origin";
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
    GeneratorBase::AssignSameSmoothingGroup(nullptr);
    EXPECT_EQ(log.count("Mesh is null."), 1);
}

TEST(AssignSameSmoothingGroup, ASharedVertexKeepsTheLastTrianglesNormal) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    mesh.triangles = {0, 1, 2, 0, 3, 1};  // floor (up), then a wall through x = 0
    GeneratorBase::AssignSameSmoothingGroup(&mesh);
    const Vec3 wall = glm::normalize(glm::cross(mesh.vertices[3] - mesh.vertices[0], mesh.vertices[1] - mesh.vertices[0]));
    EXPECT_NEAR(glm::distance(mesh.normals[0], wall), 0.f, 1e-6f);
    EXPECT_NEAR(glm::distance(mesh.normals[2], Vec3(0, 1, 0)), 0.f, 1e-6f);
}

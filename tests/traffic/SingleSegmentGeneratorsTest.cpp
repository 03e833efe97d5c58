// The five single-segment generators: vertices from the anchors, and each member's triangles,
// normals and UVs; built once.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshRenderer.h"
#include "track/MeshHolder.h"
#include "track/SingleBasePeaceGenerator.h"
#include "track/SingleRailPeaceGenerator.h"
#include "track/SingleRailgrabPeaceGenerator.h"
#include "track/SingleRoadPeaceGenerator.h"
#include "track/SingleTrackPeaceGenerator.h"

using namespace rc;

namespace {

// Runs each generator on a set of anchor nodes for one frame and compares the finished mesh with
// exact lists. The first half of the anchors goes to vPointsR1 and the second half to vPointsR2,
// and vertices follow that order, so with n anchors per section vertex i and vertex i + n face
// each other along the segment. build returns the runtime, generator and anchors together,
// expectCommon checks what the generators share, and each test adds its own triangles, normals and
// UVs.
struct Built {
    Runtime rt;
    SinglePeaceGenerator* generator = nullptr;
    std::vector<Node*> anchors;
};

// Anchors spread over two sections 10 m apart; each has its own position.
template <class G>
std::unique_ptr<Built> build(int perSection) {
    auto b = std::make_unique<Built>();
    Node* node = Node::create("segment");
    G* g = node->addComponent<G>();
    g->material = Material::create("mtl_test");
    for (int section = 0; section < 2; ++section)
        for (int i = 0; i < perSection; ++i) {
            Node* a = Node::create("anchor");
            // x grows by 0.7 m per anchor and y cycles through 0, 0.1 and 0.2, so no two anchors
            // coincide and a vertex in the wrong place is noticed. The points do not form a real
            // track profile.
            a->setPosition(Vec3(static_cast<float>(i) * 0.7f - 2.f, 0.1f * static_cast<float>(i % 3), 10.f * static_cast<float>(section)));
            (section == 0 ? g->vPointsR1 : g->vPointsR2).emplace_back(a);
            b->anchors.push_back(a);
        }
    b->generator = g;
    // The mesh is built during this frame, so the anchors and the material must be in place before
    // it.
    b->rt.runFrames(1);
    return b;
}

std::vector<int> indices(const Mesh& m) { return std::vector<int>(m.triangles.begin(), m.triangles.end()); }

void expectCommon(const Built& b, const char* meshName) {
    const SinglePeaceGenerator& g = *b.generator;
    ASSERT_TRUE(g.mesh);
    EXPECT_STREQ(g.meshName(), meshName);
    ASSERT_EQ(g.mesh->vertices.size(), b.anchors.size());
    for (std::size_t i = 0; i < b.anchors.size(); ++i) EXPECT_EQ(g.mesh->vertices[i], b.anchors[i]->position()) << i;
    // The generator keeps its own copy of vertices and triangles, but its uv list stays empty even
    // where the mesh has UVs.
    EXPECT_EQ(g.vertices, g.mesh->vertices);
    EXPECT_EQ(g.triangles, indices(*g.mesh));
    EXPECT_TRUE(g.uv.empty());
    ASSERT_TRUE(g.meshFilter && g.meshRenderer);
    EXPECT_EQ(g.meshFilter->mesh, g.mesh);
    EXPECT_EQ(g.meshRenderer->mesh, g.mesh);
    EXPECT_EQ(g.meshRenderer->material(), g.material);
}

std::vector<Vec2> sections(const std::vector<float>& u) {
    std::vector<Vec2> out;
    // One row of u values per section, with v 0 for the first and 1 for the second. Four values
    // give eight UVs, in the same order as the vertices.
    for (const float v : {0.f, 1.f})
        for (const float x : u) out.emplace_back(x, v);
    return out;
}

TEST(SingleSegmentGenerators, TrackBed) {
    auto b = build<SingleTrackPeaceGenerator>(4);
    expectCommon(*b, "TrackPeace_P1");
    // Three quads joined side by side. The first has corners 0, 1, 4 and 5 and is split into 0 4 1
    // and 1 4 5. Neighbouring quads share vertices.
    EXPECT_EQ(indices(*b->generator->mesh), (std::vector<int>{0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7}));
    EXPECT_EQ(b->generator->mesh->normals, std::vector<Vec3>(8, Vec3(0.f, 1.f, 0.f)));
    EXPECT_EQ(b->generator->mesh->uv, sections({0.f, 0.15f, 0.85f, 1.f}));
}

TEST(SingleSegmentGenerators, Rail) {
    auto b = build<SingleRailPeaceGenerator>(8);
    expectCommon(*b, "RailPeace_P1");
    // Two separate strips, vertices 0 to 3 and 4 to 7 with their partners 8 higher, and no
    // triangle between 3 and 4. The last quad begins 7 6 14 where the pattern would give 6 14 7.
    // It is the same triangle with the same winding, but the comparison is exact.
    EXPECT_EQ(indices(*b->generator->mesh), (std::vector<int>{0, 8, 1, 1, 8, 9, 1, 9, 2, 2, 9, 10, 2, 10, 3, 3, 10, 11,
                                                               4, 12, 5, 5, 12, 13, 5, 13, 6, 6, 13, 14, 7, 6, 14, 7, 14, 15}));
    EXPECT_EQ(b->generator->mesh->normals, std::vector<Vec3>(16, Vec3(0.f, 1.f, 0.f)));
    EXPECT_EQ(b->generator->mesh->uv, sections({0.f, 0.09f, 0.13f, 0.22f, 0.f, 0.09f, 0.13f, 0.22f}));
}

TEST(SingleSegmentGenerators, RailGuideHasRecalculatedNormalsAndNoUVs) {
    auto b = build<SingleRailgrabPeaceGenerator>(4);
    expectCommon(*b, "TrackPeace_P1");
    const Mesh& m = *b->generator->mesh;
    // The two quads wind in opposite directions, 0 1 5 4 and 2 6 7 3, so they face opposite sides.
    // Vertices 1 and 2 are not joined.
    EXPECT_EQ(indices(m), (std::vector<int>{0, 5, 4, 0, 1, 5, 2, 6, 7, 2, 7, 3}));
    EXPECT_TRUE(m.uv.empty());
    Mesh expected;
    expected.vertices = m.vertices;
    expected.triangles = m.triangles;
    // The expected normals come from the mesh's own vertices and triangles, so this shows that
    // they were recalculated and not set by hand.
    expected.recalculateNormals();
    EXPECT_EQ(m.normals, expected.normals);
}

TEST(SingleSegmentGenerators, RoadIsThreeSeparateQuadsWithHardNormalsAndATopFrom0_05To0_95) {
    auto b = build<SingleRoadPeaceGenerator>(6);
    expectCommon(*b, "TrackPeace_P1");
    const Mesh& m = *b->generator->mesh;
    // No index is shared between the quads. That lets the points at each edge carry two normals,
    // and is why u repeats 0.05 and 0.95.
    EXPECT_EQ(indices(m), (std::vector<int>{0, 6, 7, 0, 7, 1, 2, 8, 9, 2, 9, 3, 4, 10, 11, 4, 11, 5}));
    const Vec3 left(-1.f, 0.f, 0.f), up(0.f, 1.f, 0.f), right(1.f, 0.f, 0.f);
    // Fixed directions, not derived from the anchors, whose uneven heights would give other
    // normals.
    EXPECT_EQ(m.normals, (std::vector<Vec3>{left, left, up, up, right, right, left, left, up, up, right, right}));
    EXPECT_EQ(m.uv, sections({0.f, 0.05f, 0.05f, 0.95f, 0.95f, 1.f}));
}

TEST(SingleSegmentGenerators, Base) {
    auto b = build<SingleBasePeaceGenerator>(6);
    expectCommon(*b, "BasePeace_P1");
    const Mesh& m = *b->generator->mesh;
    EXPECT_EQ(indices(m), (std::vector<int>{0, 6, 1, 1, 6, 7, 1, 7, 2, 2, 7, 8, 3, 9, 4, 4, 9, 10, 4, 10, 5, 5, 10, 11}));
    // Here u runs along the segment and v across it, unlike the other generators. One side goes
    // from u 1 to 0 and the other from 0 to 1, so sections() cannot produce the list.
    EXPECT_EQ(m.uv, (std::vector<Vec2>{{1.f, 0.f}, {1.f, 0.8f}, {1.f, 1.f}, {0.f, 1.f}, {0.f, 0.8f}, {0.f, 0.f},
                                        {0.f, 0.f}, {0.f, 0.8f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.8f}, {1.f, 0.f}}));
    Mesh expected;
    expected.vertices = m.vertices;
    expected.triangles = m.triangles;
    expected.recalculateNormals();
    EXPECT_EQ(m.normals, expected.normals);
}

TEST(SingleSegmentGenerators, MovingAnAnchorLaterDoesNotChangeTheMesh) {
    auto b = build<SingleRoadPeaceGenerator>(6);
    const std::vector<Vec3> before = b->generator->mesh->vertices;
    const auto version = b->generator->mesh->version();
    // Anchor 3 belongs to vertex 3, so a rebuild in the next five frames would change that vertex.
    b->anchors[3]->setPosition(Vec3(50.f, 5.f, 5.f));
    b->rt.runFrames(5);
    EXPECT_EQ(b->generator->mesh->vertices, before);
    EXPECT_EQ(b->generator->mesh->version(), version);
}

}  // namespace

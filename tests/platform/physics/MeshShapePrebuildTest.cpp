// Mesh collision shapes built ahead on worker threads: the world takes them in place of building
// its own, and what it then finds is what it finds with shapes it built itself.
#include <cmath>
#include <memory>

#include "PhysicsFixture.h"
#include "platform/physics/MeshShapePrebuild.h"

namespace rc::test {
namespace {

// A bumpy 40 x 40 m sheet of 2 x 20 x 20 triangles around (x, 0, z) = origin, heights from a
// formula, so that every ray below meets a triangle of its own.
MeshPtr sheet(float lift = 0.f) {
    auto mesh = std::make_shared<Mesh>();
    constexpr int n = 20;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float x = -20.f + 2.f * static_cast<float>(i), z = -20.f + 2.f * static_cast<float>(j);
            mesh->vertices.emplace_back(x, lift + 0.5f * std::sin(0.7f * x) + 0.3f * std::cos(0.45f * z), z);
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const auto a = static_cast<std::uint32_t>(i * (n + 1) + j), b = a + 1, c = a + n + 1, d = c + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, b, c, b, d, c});
        }
    return mesh;
}

struct MeshShapePrebuildTest : PhysicsFixture {
    Node* ground(const MeshPtr& mesh, Vec3 at = Vec3(0.f), Vec3 scale = Vec3(1.f)) {
        Node* n = node("ground", at);
        n->setLocalScale(scale);
        n->addComponent<MeshCollider>()->setMesh(mesh);
        return n;
    }
    // Rays straight down over a grid of places.
    std::vector<RaycastHit> probe() {
        std::vector<RaycastHit> hits;
        for (float x = -17.3f; x < 18.f; x += 3.1f)
            for (float z = -16.9f; z < 18.f; z += 2.9f) {
                RaycastHit hit;
                EXPECT_TRUE(Physics::raycast(Vec3(x, 10.f, z), Vec3(0.f, -1.f, 0.f), hit, 40.f)) << x << " " << z;
                hits.push_back(hit);
            }
        return hits;
    }
};

}  // namespace

TEST_F(MeshShapePrebuildTest, ThePrebuiltShapeAnswersLikeTheWorldsOwn) {
    Node* own = ground(sheet());
    const std::vector<RaycastHit> expected = probe();
    destroyNow(own);

    const MeshPtr mesh = sheet();
    MeshShapePrebuild::start(mesh);
    MeshShapePrebuild::start(mesh);  // the same build again starts nothing
    EXPECT_EQ(MeshShapePrebuild::waiting(), 1u);
    Node* prebuilt = ground(mesh);
    const std::vector<RaycastHit> hits = probe();
    EXPECT_EQ(MeshShapePrebuild::waiting(), 0u) << "the world took the build";
    ASSERT_EQ(hits.size(), expected.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].distance, expected[i].distance) << i;
        EXPECT_EQ(hits[i].normal, expected[i].normal) << i;
        EXPECT_EQ(hits[i].node, prebuilt);
    }
}

TEST_F(MeshShapePrebuildTest, AnEditOrAnotherScaleAfterTheStartIsBuiltFromTheMeshAsItIs) {
    // Moved up by 5 m after its build was started: the world builds the edited mesh.
    const MeshPtr edited = sheet();
    MeshShapePrebuild::start(edited);
    for (Vec3& v : edited->vertices) v.y += 5.f;
    edited->markChanged();
    Node* a = ground(edited);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0.1f, 10.f, 0.1f), Vec3(0.f, -1.f, 0.f), hit, 40.f));
    EXPECT_EQ(hit.node, a);
    EXPECT_GT(hit.point.y, 4.f);
    destroyNow(a);

    // Started for scale 1, placed under a node of scale 2.
    const MeshPtr scaled = sheet(1.f);
    MeshShapePrebuild::start(scaled);
    Node* b = ground(scaled, Vec3(0.f), Vec3(2.f));
    ASSERT_TRUE(Physics::raycast(Vec3(0.1f, 10.f, 0.1f), Vec3(0.f, -1.f, 0.f), hit, 40.f));
    EXPECT_EQ(hit.node, b);
    EXPECT_GT(hit.point.y, 2.5f) << "the sheet 1 m up, doubled";
    EXPECT_EQ(MeshShapePrebuild::waiting(), 0u);
}

TEST_F(MeshShapePrebuildTest, BuildsNobodyTakesGoWithTheirMeshes) {
    for (int i = 0; i < 8; ++i) MeshShapePrebuild::start(sheet(static_cast<float>(i)));
    EXPECT_EQ(MeshShapePrebuild::waiting(), 0u) << "their meshes are gone already";
    MeshPtr kept = sheet();
    MeshShapePrebuild::start(kept);
    EXPECT_EQ(MeshShapePrebuild::waiting(), 1u);
    kept.reset();
    EXPECT_EQ(MeshShapePrebuild::waiting(), 0u);
    // An empty mesh has nothing to build.
    MeshShapePrebuild::start(std::make_shared<Mesh>());
    EXPECT_EQ(MeshShapePrebuild::waiting(), 0u);
}

}  // namespace rc::test

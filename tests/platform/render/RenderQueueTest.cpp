/*
 * Builds render queues from small scenes and checks which draws come out, in what order and with
 * which matrices. The fixture sets up the camera, the shared cube and two materials; each test
 * places its objects, calls build and reads the opaque, transparent or tree lists. Shadow casters
 * are gathered by a separate call that takes a frustum and a layer mask. One queue serves a whole
 * test, so a second build also shows that old results are replaced.
 */
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/Terrain.h"

using namespace rc;

namespace {

// A camera at the origin looking along +z, and helpers to place unit boxes.
struct QueueTest : ::testing::Test {
    // Declared first, so it exists before the constructor body creates nodes and is destroyed
    // after the queue and the shared resources.
    Runtime rt;
    Camera* cam = nullptr;
    MeshPtr cube = procedural::box(Vec3(1.f));
    MaterialPtr stone = Material::create("stone");
    MaterialPtr wood = Material::create("wood");
    RenderQueue queue;

    QueueTest() {
        Input::reset();
        Input::setScreenSize({1280.f, 720.f});
        cam = Node::create("cam")->addComponent<Camera>();
        cam->farClip = 500.f;
    }
    ~QueueTest() override { Input::reset(); }

    // Returns the renderer so that a test can change it or reach its node. The name is only a
    // label; boxes are recognised by position or material.
    MeshRenderer* boxAt(Vec3 p, MaterialPtr m, int layer = 0, const char* name = "box") {
        Node* n = Node::create(name);
        n->setPosition(p);
        n->setLayer(layer);
        return n->addComponent<MeshRenderer>(cube, std::move(m));
    }
    void build() { queue.build(CameraView::of(*cam)); }
    // Lists material names in queue order, so that neighbouring draws can be compared.
    std::vector<std::string> opaqueNames() const {
        std::vector<std::string> out;
        for (const DrawItem& d : queue.opaque) out.push_back(d.material->name);
        return out;
    }
};

}  // namespace

TEST_F(QueueTest, OnlyEnabledActiveRenderersOnSeenLayersInsideTheViewAreDrawn) {
    boxAt({0.f, 0.f, 10.f}, stone, 0, "visible");
    boxAt({0.f, 0.f, -10.f}, stone, 0, "behind");
    boxAt({0.f, 0.f, 600.f}, stone, 0, "beyond far clip");
    boxAt({0.f, 0.f, 20.f}, stone, 7, "map layer");
    boxAt({0.f, 0.f, 30.f}, stone, 0, "switched off")->setEnabled(false);
    boxAt({0.f, 0.f, 40.f}, stone, 0, "hidden node")->node().setActive(false);
    // Clearing the list leaves no material entry at all, not even a null one.
    MeshRenderer* noMaterial = boxAt({0.f, 0.f, 50.f}, nullptr);
    noMaterial->materials.clear();
    cam->setLayerVisible(7, false);

    build();
    ASSERT_EQ(queue.opaque.size(), 1u);
    // Matrices are indexed by column, so model[3] is the translation and model[3][2] the world z.
    // The value 10 identifies the box named visible.
    EXPECT_NEAR(queue.opaque[0].model[3][2], 10.f, 1e-5f);
    EXPECT_EQ(queue.culled, 2);  // behind and beyond the far clip; the others were never considered

    // The same scene through a camera that sees the map layer only.
    cam->cullingMask = 1u << 7;
    // Assigning the whole mask overrides the earlier hiding of layer 7 and drops layer 0, so just
    // the box at z = 20 remains.
    build();
    ASSERT_EQ(queue.opaque.size(), 1u);
    EXPECT_NEAR(queue.opaque[0].model[3][2], 20.f, 1e-5f);
}

TEST_F(QueueTest, FarClipFollowsTheCamera) {
    boxAt({0.f, 0.f, 300.f}, stone);
    build();
    EXPECT_EQ(queue.opaque.size(), 1u);
    // The box at 300 m lies inside the first limit of 500 m and outside this one, so the limit has
    // to be read again for each build.
    cam->farClip = 200.f;
    build();
    EXPECT_TRUE(queue.opaque.empty());
}

TEST_F(QueueTest, OpaqueDrawsGroupByMaterialAndTransparentOnesRunFarToNear) {
    MaterialPtr glass = Material::create("glass", Vec4(1.f, 1.f, 1.f, 0.5f));
    glass->blend = BlendMode::Transparent;
    MaterialPtr glow = Material::create("glow");
    glow->blend = BlendMode::Additive;
    boxAt({0.f, 0.f, 5.f}, stone);
    boxAt({0.f, 0.f, 6.f}, wood);
    boxAt({0.f, 0.f, 7.f}, stone);
    boxAt({0.f, 0.f, 8.f}, wood);
    boxAt({0.f, 0.f, 12.f}, glass);
    boxAt({0.f, 0.f, 30.f}, glow);
    boxAt({0.f, 0.f, 20.f}, glass);

    build();
    ASSERT_EQ(queue.opaque.size(), 4u);
    // Each material appears as one run.
    const auto names = opaqueNames();
    // Counts one run plus one for each change of name. Grouped draws change once, giving 2, while
    // the order in which the boxes were added would give 4.
    int runs = 1;
    for (std::size_t i = 1; i < names.size(); ++i) runs += names[i] != names[i - 1];
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(queue.transparent.size(), 3u);
    // Additive and transparent draws share one list sorted by distance alone. The boxes were added
    // at 12, 30 and 20 m, so the order found here comes from sorting.
    EXPECT_NEAR(queue.transparent[0].distance, 30.f, 1e-3f);
    EXPECT_NEAR(queue.transparent[1].distance, 20.f, 1e-3f);
    EXPECT_NEAR(queue.transparent[2].distance, 12.f, 1e-3f);
}

TEST_F(QueueTest, EveryMaterialOfARendererIsADrawAndMirroredNodesAreFlagged) {
    MeshRenderer* r = boxAt({0.f, 0.f, 10.f}, stone);
    r->materials.push_back(wood);
    // One negative scale axis turns the winding of the triangles around, which matters to a
    // renderer that culls by winding. The three draws are two for the first box and one for this
    // one.
    boxAt({2.f, 0.f, 10.f}, stone)->node().setLocalScale({-1.f, 1.f, 1.f});
    build();
    ASSERT_EQ(queue.opaque.size(), 3u);
    int mirrored = 0;
    for (const DrawItem& d : queue.opaque) mirrored += d.mirrored;
    EXPECT_EQ(mirrored, 1);
}

TEST_F(QueueTest, ShadowCastersSkipRenderersThatCastNoShadowAndTransparentOnes) {
    MaterialPtr glass = Material::create("glass");
    glass->blend = BlendMode::Transparent;
    boxAt({0.f, 0.f, 10.f}, stone);
    boxAt({0.f, 0.f, 11.f}, stone)->castShadows = false;
    boxAt({0.f, 0.f, 12.f}, glass);
    // The mask admits all 32 layers, so the two missing boxes are left out for their shadow flag
    // and their blend mode.
    queue.buildShadowCasters(Frustum(CameraView::of(*cam).viewProjection), 0xFFFFFFFFu);
    EXPECT_EQ(queue.opaque.size(), 1u);
    EXPECT_TRUE(queue.transparent.empty());
}

TEST_F(QueueTest, TreesAreCulledOneByOneAndBatchedPerPrototype) {
    Node* ground = Node::create("terrain");
    ground->setPosition({-100.f, -1.f, -100.f});
    Terrain* t = ground->addComponent<Terrain>();
    t->setHeights(3, {200.f, 10.f, 200.f}, std::vector<float>(9, 0.1f));
    MaterialPtr leaves = Material::create("leaves");
    t->treePrototypes.push_back({MeshBuilder().cone(2.f, 6.f, 6).build(), leaves, 0.f});
    t->treePrototypes.push_back({MeshBuilder().cylinder(0.3f, 4.f, 5).build(), wood, 0.f});
    // World x = -100 + 200 * nx, z = -100 + 200 * nz: (0.5, 0.55) is 10 m in front of the camera,
    // (0.5, 0.45) 10 m behind it.
    t->setTreeInstances({
        {{0.5f, 0.f, 0.55f}, 1.f, 1.f, 0.f, Vec4(1.f), 0},
        {{0.5f, 0.f, 0.45f}, 1.f, 1.f, 0.f, Vec4(1.f), 0},
        {{0.52f, 0.f, 0.6f}, 1.f, 2.f, 90.f, Vec4(1.f), 1},
        {{0.5f, 0.f, 0.6f}, 1.f, 1.f, 0.f, Vec4(1.f), 5},  // unknown prototype: ignored
    });
    // The height comes from the instance's own y, not from the surface: -1 + 10 * 0 = -1, although
    // the ground here is at -1 + 10 * 0.1 = 0.
    EXPECT_EQ(t->treeWorldPosition(t->treeInstances()[0]), Vec3(0.f, -1.f, 10.f));

    build();
    ASSERT_EQ(queue.trees.size(), 2u);
    EXPECT_EQ(queue.trees[0].instances.size(), 1u);
    ASSERT_EQ(queue.trees[1].instances.size(), 1u);
    // The instance matrix puts the foot at its world place and applies the height scale.
    const Mat4& m = queue.trees[1].instances[0];
    // x = -100 + 200 * 0.52 = 4 and z = -100 + 200 * 0.6 = 20.
    EXPECT_NEAR(m[3][0], 4.f, 1e-4f);
    EXPECT_NEAR(m[3][2], 20.f, 1e-4f);
    // Column 1 is the tree's scaled y axis. Turning the tree does not alter its length, so the
    // length is the height scale of 2.
    EXPECT_NEAR(glm::length(Vec3(m[1])), 2.f, 1e-4f);
    // The terrain surface itself is one opaque draw.
    EXPECT_EQ(queue.opaque.size(), 1u);

    // Rebuilding reuses the batches without keeping last frame's instances.
    build();
    EXPECT_EQ(queue.trees[0].instances.size(), 1u);
}

TEST_F(QueueTest, TreesShowWhenTheirTerrainSurfaceIsOutOfView) {
    // The surface lies 500 m below, beyond the far clip; a tree stands on a pillar of height data
    // far above it, in front of the camera.
    Node* ground = Node::create("terrain");
    ground->setPosition({-100.f, -500.f, -100.f});
    Terrain* t = ground->addComponent<Terrain>();
    // The tree's foot is at y = -500 + 1000 * 0.5 = 0 and z = -100 + 200 * 0.55 = 10, while the
    // height samples of 0 keep the surface at y = -500.
    t->setHeights(2, {200.f, 1000.f, 200.f}, std::vector<float>(4, 0.f));
    t->treePrototypes.push_back({MeshBuilder().cone(2.f, 6.f, 6).build(), wood, 0.f});
    t->setTreeInstances({{{0.5f, 0.5f, 0.55f}, 1.f, 1.f, 0.f, Vec4(1.f), 0}});
    build();
    EXPECT_TRUE(queue.opaque.empty());
    ASSERT_EQ(queue.trees.size(), 1u);
    EXPECT_EQ(queue.trees[0].instances.size(), 1u);
}

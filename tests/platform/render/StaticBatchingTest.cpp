// Static batching: renderers that allow it are drawn as one merged mesh per cell and material, and
// a renderer that changes (material, pose, mesh, shown or not, gone) leaves or rejoins its group.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/StaticBatching.h"

using namespace rc;

namespace {

struct StaticBatchingTest : ::testing::Test {
    Runtime rt;
    Camera* cam = nullptr;
    MeshPtr cube = procedural::box(Vec3(1.f));
    MaterialPtr ballast = Material::create("ballast");
    MaterialPtr selected = Material::create("selected");
    RenderQueue queue;

    StaticBatchingTest() {
        Input::reset();
        Input::setScreenSize({1280.f, 720.f});
        Node* eye = Node::create("cam");
        eye->setPosition(Vec3(0.f, 0.f, -50.f));
        cam = eye->addComponent<Camera>();
        cam->farClip = 1000.f;
    }
    ~StaticBatchingTest() override { Input::reset(); }

    MeshRenderer* piece(Vec3 p, bool batched = true) {
        Node* n = Node::create("piece");
        n->setPosition(p);
        MeshRenderer* r = n->addComponent<MeshRenderer>(cube, ballast);
        r->staticBatching = batched;
        return r;
    }
    void build() { queue.build(CameraView::of(*cam)); }
    // The draws whose mesh is a merged one, by the number of renderers in it.
    std::vector<std::size_t> batchDraws() const {
        std::vector<std::size_t> sizes;
        for (const DrawItem& item : queue.opaque)
            for (const StaticBatch* b : StaticBatching::batches())
                if (item.mesh == &b->mesh) sizes.push_back(b->renderers);
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }
    bool drawnAlone(const MeshRenderer* r) const {
        return std::any_of(queue.opaque.begin(), queue.opaque.end(), [&](const DrawItem& i) { return i.mesh == &r->mesh; });
    }
};

}  // namespace

TEST_F(StaticBatchingTest, NeighboursShareOneDrawPerCellAndMaterial) {
    std::vector<MeshRenderer*> near, far;
    for (int i = 0; i < 10; ++i) near.push_back(piece(Vec3(static_cast<float>(i) * 3.f, 0.f, 20.f)));
    for (int i = 0; i < 3; ++i) far.push_back(piece(Vec3(static_cast<float>(i) * 3.f, 0.f, 20.f + StaticBatching::kCellSize)));
    MeshRenderer* loose = piece(Vec3(-5.f, 0.f, 20.f), false);
    build();
    EXPECT_EQ(queue.opaque.size(), 3u);
    EXPECT_EQ(batchDraws(), (std::vector<std::size_t>{3, 10}));
    EXPECT_TRUE(drawnAlone(loose)) << "a renderer that does not allow batching is drawn as ever";
    EXPECT_TRUE(near[4]->inStaticBatch);

    // The merged mesh holds the members in world coordinates, with their normals and winding.
    const StaticBatch* big = nullptr;
    for (const StaticBatch* b : StaticBatching::batches())
        if (b->renderers == 10) big = b;
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->mesh->vertices.size(), 10 * cube->vertices.size());
    EXPECT_EQ(big->mesh->triangles.size(), 10 * cube->triangles.size());
    EXPECT_NEAR(big->mesh->bounds().min().x, -0.5f, 1e-5f);
    EXPECT_NEAR(big->mesh->bounds().max().x, 27.5f, 1e-5f);
    EXPECT_NEAR(big->mesh->bounds().center.z, 20.f, 1e-5f);
}

TEST_F(StaticBatchingTest, AChangedRendererLeavesOrRejoinsItsGroup) {
    std::vector<MeshRenderer*> pieces;
    for (int i = 0; i < 5; ++i) pieces.push_back(piece(Vec3(static_cast<float>(i) * 3.f, 0.f, 20.f)));
    build();
    EXPECT_EQ(batchDraws(), (std::vector<std::size_t>{5}));

    // A selected piece shows in its own colour: alone with its material, it is drawn on its own.
    pieces[2]->setMaterial(selected);
    build();
    EXPECT_EQ(batchDraws(), (std::vector<std::size_t>{4}));
    EXPECT_TRUE(drawnAlone(pieces[2]));
    EXPECT_FALSE(pieces[2]->inStaticBatch);
    pieces[2]->setMaterial(ballast);
    build();
    EXPECT_EQ(batchDraws(), (std::vector<std::size_t>{5}));

    // Hidden, gone, moved or edited: the group is merged anew from what is there.
    pieces[0]->setEnabled(false);
    destroyNow(&pieces[1]->node());
    build();
    EXPECT_EQ(batchDraws(), (std::vector<std::size_t>{3}));
    pieces[4]->node().setPosition(Vec3(9.f, 7.f, 20.f));
    build();
    ASSERT_EQ(StaticBatching::batches().size(), 1u);
    EXPECT_NEAR(StaticBatching::batches()[0]->mesh->bounds().max().y, 7.5f, 1e-5f);
    EXPECT_EQ(StaticBatching::lastMerged(), 1u);
    build();
    EXPECT_EQ(StaticBatching::lastMerged(), 0u) << "nothing changed, nothing merged";
    auto edited = procedural::box(Vec3(2.f));
    pieces[3]->mesh = edited;
    build();
    EXPECT_NEAR(StaticBatching::batches()[0]->mesh->bounds().min().y, -1.f, 1e-5f);

    // A group left with one piece: it is drawn on its own again.
    pieces[3]->setEnabled(false);
    pieces[4]->setEnabled(false);
    build();
    EXPECT_TRUE(batchDraws().empty());
    EXPECT_TRUE(drawnAlone(pieces[2]));
    EXPECT_FALSE(pieces[2]->inStaticBatch);
}

TEST_F(StaticBatchingTest, AReplacedMergedMeshOutlivesTheQueuesBuiltBeforeIt) {
    for (int i = 0; i < 3; ++i) piece(Vec3(static_cast<float>(i) * 3.f, 0.f, 20.f));
    build();
    ASSERT_EQ(queue.opaque.size(), 1u);
    const std::weak_ptr<Mesh> before = *queue.opaque[0].mesh;
    RenderQueue shadows;
    shadows.buildShadowCasters(Frustum(CameraView::of(*cam).viewProjection), ~0u);
    piece(Vec3(9.f, 0.f, 20.f));
    build();  // replaces the merged mesh the shadow queue points at
    EXPECT_FALSE(before.expired());
    EXPECT_EQ(shadows.opaque[0].mesh->get(), before.lock().get());
    build();
    build();
    EXPECT_TRUE(before.expired()) << "freed once no queue can hold it";
}

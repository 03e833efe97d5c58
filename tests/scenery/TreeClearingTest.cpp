// Tree clearing: every terrain tree gets a collider at start, trees along a committed element go
// (those within 3 m of a centre-line point), and the others keep addressing their own instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/junctions/JunctionContent.h"
#include "editor/TrackSpawner.h"
#include "game/LayoutEditor.h"
#include "editor/Tree.h"
#include "editor/TreeManager.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Terrain.h"
#include "track/TrackElement.h"

using namespace rc;

namespace {

struct TreeScene : ::testing::Test {
    Runtime rt;
    Terrain* terrain = nullptr;
    TreeManager* trees = nullptr;

    TrackSpawner* editor = nullptr;

    void build(const std::vector<Vec3>& points, bool layoutEditor = false) {
        Node* node = Node::create("Terrain");
        node->setPosition(Vec3(-100.f, 0.f, -100.f));
        terrain = node->addComponent<Terrain>();
        terrain->setHeights(2, Vec3(200.f, 10.f, 200.f), std::vector<float>(4, 0.f));
        std::vector<TreeInstance> instances;
        for (const Vec3& p : points) instances.push_back(TreeInstance{terrain->normalizedPosition(p)});
        terrain->setTreeInstances(instances);
        Node* managers = Node::create("managers");
        editor = layoutEditor ? managers->addComponent<LayoutEditor>() : managers->addComponent<TrackSpawner>();
        editor->terrain = node;
        trees = managers->addComponent<TreeManager>();
    }
    // An element whose centre line runs along z from z0 to z1 at x = 0, a point every metre.
    TrackElement* element(float z0, float z1) {
        TrackElement* te = Node::create("element")->addComponent<TrackElement>();
        for (float z = z0; z <= z1; z += 1.f) {
            Node* p = Node::create("PathPoint", &te->node());
            p->setPosition(Vec3(0.f, 0.f, z));
            te->pathPoints.emplace_back(p);
        }
        return te;
    }
    std::vector<int> standingIds() {
        std::vector<int> ids;
        for (Tree* t : rt.findObjectsOfType<Tree>()) ids.push_back(t->id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

}  // namespace

TEST_F(TreeScene, EveryTreeGetsAColliderAtItsFootCarryingItsIndex) {
    build({Vec3(10.f, 0.f, 5.f), Vec3(-20.f, 0.f, 30.f)});
    LogCapture log;
    rt.runFrames(1);
    EXPECT_EQ(log.count("Tree Count: 2"), 1);
    ASSERT_EQ(trees->colliderCount(), 2);
    for (Tree* t : rt.findObjectsOfType<Tree>()) {
        EXPECT_TRUE(t->node().compareTag("Tree"));
        const Vec3 foot = terrain->treeWorldPosition(terrain->treeInstances()[static_cast<std::size_t>(t->id)]);
        EXPECT_LT(math::distance(t->node().position(), foot), 1e-3f);
    }
}

TEST_F(TreeScene, TreesWithin3MetresOfACentreLinePointGoAndTheRestKeepTheirIndices) {
    // The trunk collider is 0.6 m round: 3.4 m from the line it still reaches within 3 m, 3.8 m
    // away it does not.
    build({Vec3(3.4f, 0.f, 10.f), Vec3(3.8f, 0.f, 20.f), Vec3(0.f, 0.f, 30.f), Vec3(-2.f, 0.f, 60.f), Vec3(0.f, 0.f, -40.f)});
    rt.runFrames(1);
    TrackElement* te = element(0.f, 40.f);
    trees->RemoveTreesFromTrack(*te);
    rt.runFrames(1);
    const auto& instances = terrain->treeInstances();
    ASSERT_EQ(instances.size(), 5u);
    EXPECT_LT(instances[0].position.y, -1.f);
    EXPECT_GT(instances[1].position.y, -1.f);
    EXPECT_LT(instances[2].position.y, -1.f);
    EXPECT_GT(instances[3].position.y, -1.f) << "beyond the element's end";
    EXPECT_GT(instances[4].position.y, -1.f);
    EXPECT_EQ(standingIds(), (std::vector<int>{1, 3, 4}));
    for (Tree* t : rt.findObjectsOfType<Tree>()) {
        const Vec3 foot = terrain->treeWorldPosition(instances[static_cast<std::size_t>(t->id)]);
        EXPECT_LT(math::distance(t->node().position(), foot), 1e-3f) << "tree " << t->id;
    }
    // A second element over the same ground removes what is left near it, and no tree twice.
    trees->RemoveTreesFromTrack(*element(55.f, 65.f));
    rt.runFrames(1);
    EXPECT_EQ(standingIds(), (std::vector<int>{1, 4}));
    EXPECT_EQ(trees->aliveTrees(), 2);
}

TEST_F(TreeScene, TheEditorClearsTreesWhenItLeavesAnElementAndWhenItLinksALoadedLayout) {
    build({Vec3(1.f, 0.f, 10.f), Vec3(-1.f, 0.f, 60.f), Vec3(40.f, 0.f, 10.f)}, true);
    rt.runFrames(1);
    auto* layout = static_cast<LayoutEditor*>(editor);
    TrackElement* committed = element(0.f, 20.f);
    layout->trackElementList.emplace_back(committed);
    layout->SelectTrack(*committed);
    EXPECT_EQ(trees->aliveTrees(), 3) << "nothing goes while the element is still being worked on";
    layout->ClearSelection();
    EXPECT_EQ(standingIds(), (std::vector<int>{1, 2}));

    // After a load every element of the layout is cleared along before the ends are linked.
    layout->trackElementList.emplace_back(element(50.f, 70.f));
    layout->ProcessTracks();
    rt.runFrames(1);
    EXPECT_EQ(standingIds(), (std::vector<int>{2}));
}

TEST_F(TreeScene, AJunctionClearsAlongBothOfItsRoutes) {
    const Vec3 end = content::divergingEnd(1);
    build({Vec3(-2.f, 0.f, 48.f),                   // beside the straight route's far end
           Vec3(end.x + 2.f, 0.f, end.z - 1.f),     // beside the diverging route's end
           Vec3(-6.f, 0.f, 26.f),                   // clear of the straight route
           Vec3(end.x + 6.f, 0.f, end.z + 8.f)});   // beyond the diverging end
    content::registerJunctionContent();
    Node* node = instantiate(*Prefabs::find(content::kTurnoutRightPrefab), Vec3(0.f), math::identity());
    auto* junction = node->getComponent<TrackElement>();
    ASSERT_TRUE(junction);
    rt.runFrames(1);
    trees->RemoveTreesFromTrack(*junction);
    rt.runFrames(1);
    EXPECT_EQ(standingIds(), (std::vector<int>{2, 3}));
}

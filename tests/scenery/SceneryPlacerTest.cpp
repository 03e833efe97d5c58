// The scenery placer on a flat terrain with a few trees: turning, placing over terrain and trees,
// refusing a place that touches track, selecting, deleting and the object limit.
#include <gtest/gtest.h>

#include <vector>

#include "camera/TBCamera.h"
#include "content/scenery/SceneryLibrary.h"
#include "editor/MapObject.h"
#include "editor/ObjectSpawner.h"
#include "editor/TrackSpawner.h"
#include "editor/Tree.h"
#include "editor/TreeManager.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"

using namespace rc;

namespace {

constexpr float kSize = 400.f;  // metres of terrain, corner at (-200, 0, -200)

// A flat terrain with trees at the given world points, the track editor state (the build camera
// and the terrain), the tree manager and the placer with the scenery library.
struct PlacerScene : ::testing::Test {
    Runtime rt;
    // These pointers stay null until build has run, so every test calls it first.
    Node* terrainNode = nullptr;
    Terrain* terrain = nullptr;
    TrackSpawner* editor = nullptr;
    TBCamera* camera = nullptr;
    Node* target = nullptr;
    TreeManager* trees = nullptr;
    ObjectSpawner* placer = nullptr;

    // Builds the scene with world origin at the terrain's centre. The heights are set before the
    // mesh and the tree positions are taken from the terrain.
    void build(const std::vector<Vec3>& treePoints) {
        terrainNode = Node::create("Terrain");
        terrainNode->setPosition(Vec3(-kSize * 0.5f, 0.f, -kSize * 0.5f));
        terrain = terrainNode->addComponent<Terrain>();
        terrain->setHeights(2, Vec3(kSize, 10.f, kSize), std::vector<float>(4, 0.f));
        terrainNode->addComponent<MeshCollider>()->mesh = terrain->mesh();
        std::vector<TreeInstance> instances;
        for (const Vec3& p : treePoints) {
            TreeInstance tree;
            tree.position = terrain->normalizedPosition(p);
            instances.push_back(tree);
        }
        terrain->setTreeInstances(instances);

        Node* managers = Node::create("managers");
        editor = managers->addComponent<TrackSpawner>();
        editor->terrain = terrainNode;
        target = Node::create("tbTarget");
        camera = Node::create("cam_TrackBuilder")->addComponent<TBCamera>();
        camera->target = target;
        editor->tbCamera = camera;
        trees = managers->addComponent<TreeManager>();
        placer = managers->addComponent<ObjectSpawner>();
        placer->moLibrary = content::sceneryLibrary();
        placer->mtl_MarkSelected = content::selectedMarkerMaterial();
        placer->MOL = 30;
        placer->pnl_MapObjectLimit = Node::create("pnl_MapObjectLimit");
        placer->pnl_MapObjectLimit->setActive(false);
        placer->btn_ShowRV = Node::create("btn_ShowRV");
        // The tree manager gives the trees their colliders when it starts, so a frame has to pass
        // before anything is placed.
        rt.runFrames(1);
    }
    // Sets the target node and the camera's own copy of the position together, so the two can't
    // disagree.
    void aim(Vec3 at) {
        target->setPosition(at);
        camera->targetPosition = at;
    }
    // Spawns entry `id` at `at`, turned `turn` degrees, and tries to place it.
    MapObject* spawnAt(int id, Vec3 at, int turn = 0) {
        // Returns the object whether or not it could be placed; callers tell the difference by
        // preplace, which stays true after a refusal.
        aim(at);
        placer->SelectObjectToSpawn(id);
        placer->SpawnObject();
        // SetRotation adds a step to the current angle, so the difference is passed: from 30 to a
        // wanted 90 the step is 60.
        placer->SetRotation(turn - placer->yRotation);
        rt.runFrames(1);
        // Taken before placing, so the caller has the object in either outcome.
        MapObject* mo = placer->selectedObject.get();
        placer->PlaceMapObject();
        return mo;
    }
    // Removed trees are not erased but sunk below the ground, so an index given to build stays
    // valid. The index itself is not checked.
    bool standing(int index) const { return terrain->treeInstances()[static_cast<std::size_t>(index)].position.y > -1.f; }
};

// Finds the fence by prefab name, so the test doesn't depend on its place in the library. Gives -1
// if there is none.
int fenceId() {
    const auto& library = content::sceneryLibrary();
    for (std::size_t i = 0; i < library.size(); ++i)
        if (library[i].mo && library[i].mo->name() == content::scenery::kFence) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(SceneryLibrary, EightObjectsEachWithItsIndexCollidersBoxAndMarker) {
    Runtime rt;
    const auto& library = content::sceneryLibrary();
    // A lower limit, so further objects can be added to the library without changing this test.
    ASSERT_GE(library.size(), 8u);
    for (std::size_t i = 0; i < library.size(); ++i) {
        ASSERT_TRUE(library[i].mo) << i;
        SCOPED_TRACE(library[i].mo->name());
        Node* node = instantiate(*library[i].mo);
        const MapObject* mo = node->getComponent<MapObject>();
        ASSERT_TRUE(mo);
        // Objects are chosen for spawning by library index, so an id that differs from it would
        // point to another entry.
        EXPECT_EQ(mo->id, static_cast<int>(i));
        EXPECT_TRUE(node->compareTag(MapObject::kTag));
        EXPECT_FALSE(mo->colliders.empty());
        for (const Ref<Collider>& c : mo->colliders) EXPECT_FALSE(c->enabled()) << "on only once placed";
        // The product is zero as soon as one extent is, so a box flat in any direction fails.
        EXPECT_GT(mo->olbobExtents.x * mo->olbobExtents.y * mo->olbobExtents.z, 0.f);
        ASSERT_TRUE(mo->marker);
        EXPECT_FALSE(mo->marker->node().activeSelf());
        EXPECT_FALSE(library[i].title.empty());
    }
}

TEST_F(PlacerScene, TurningClampsToWholeTurnAndReadsWholeDegrees) {
    build({});
    struct Case {
        int from, step, to;
    };
    // The angle stops at the ends and does not wrap: 350 + 15 gives 360, not 5, and 5 - 15 gives
    // 0, not 350. 0 and 360 remain separate values.
    for (const Case c : {Case{350, 15, 360}, Case{5, -15, 0}, Case{0, 15, 15}, Case{360, 15, 360}, Case{0, -15, 0}}) {
        placer->yRotation = c.from;
        placer->SetRotation(c.step);
        EXPECT_EQ(placer->yRotation, c.to) << c.from << " + " << c.step;
    }
}

TEST_F(PlacerScene, PlacingOverTerrainAndTreesSucceedsAndRemovesExactlyThoseTrees) {
    // The house's box is 5 x 4 m either side of its centre: three trees under it, one beside it.
    build({Vec3(20.f, 0.f, 20.f), Vec3(23.f, 0.f, 22.f), Vec3(17.f, 0.f, 18.f), Vec3(30.f, 0.f, 20.f)});
    // Checked first, because trees without colliders would make the removal checks below
    // meaningless.
    ASSERT_EQ(trees->colliderCount(), 4);
    // The box covers x 15 to 25 and z 16 to 24, so the first three trees are inside and the one at
    // x 30 is 5 m clear.
    MapObject* house = spawnAt(0, Vec3(20.f, 0.f, 20.f), 30);
    ASSERT_TRUE(house);
    EXPECT_FALSE(placer->preplace);
    ASSERT_EQ(placer->mapObjects.size(), 1u);
    EXPECT_EQ(placer->mapObjects[0].get(), house);
    EXPECT_NEAR(math::yaw(house->node().rotation()), 30.f, 1e-3f);
    for (const Ref<Collider>& c : house->colliders) EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(standing(0));
    EXPECT_FALSE(standing(1));
    EXPECT_FALSE(standing(2));
    EXPECT_TRUE(standing(3)) << "outside the box";
    // The count of living trees drops while the array keeps its length, so the two numbers differ
    // on purpose.
    EXPECT_EQ(trees->aliveTrees(), 1);
    EXPECT_EQ(terrain->treeInstanceCount(), 4) << "removed trees keep their places in the array";
}

TEST_F(PlacerScene, TheBoxIgnoresTheObjectsTurn) {
    // A 20 m fence turned a quarter turn still clears (and is tested with) its unturned box: a
    // tree 8 m along x goes although the turned fence runs along z.
    build({Vec3(8.f, 0.f, 0.f), Vec3(0.f, 0.f, 8.f)});
    // Unturned, the fence reaches 10 m either way along x, so the tree at x 8 is inside its box.
    // The tree at z 8 stays, although the turned fence runs over it.
    MapObject* fence = spawnAt(fenceId(), Vec3(0.f), 90);
    ASSERT_TRUE(fence);
    EXPECT_FALSE(placer->preplace);
    EXPECT_FALSE(standing(0));
    EXPECT_TRUE(standing(1));
}

TEST_F(PlacerScene, AnObjectTouchingTrackCannotBePlacedAndStaysPositioning) {
    build({Vec3(20.f, 0.f, 20.f)});
    Node* track = Node::create("TrackPiece");
    // The tag is spelled this way on purpose of the match: it marks the node as track, so keep the
    // spelling.
    track->setTag("TrackPeace");
    track->setPosition(Vec3(22.f, 0.3f, 20.f));
    // 1 m wide around x 22 and 40 m long, it crosses the house's box of x 15 to 25.
    track->addComponent<BoxCollider>()->size = Vec3(1.f, 0.6f, 40.f);
    // Must exist before the attempt, or the refusal message would not be counted.
    LogCapture log;
    MapObject* house = spawnAt(0, Vec3(20.f, 0.f, 20.f));
    ASSERT_TRUE(house);
    EXPECT_EQ(log.count("CAN NOT PLACE OBJECT"), 1);
    EXPECT_TRUE(placer->preplace);
    EXPECT_TRUE(placer->mapObjects.empty());
    EXPECT_TRUE(standing(0)) << "nothing is cleared for an object that is not placed";
    // Moved clear of the track it goes down.
    aim(Vec3(60.f, 0.f, 20.f));
    // At x 60 the box begins at x 55, far from the track. The same object is placed without
    // spawning it again.
    rt.runFrames(1);
    placer->PlaceMapObject();
    EXPECT_FALSE(placer->preplace);
    EXPECT_EQ(placer->mapObjects.size(), 1u);
}

TEST_F(PlacerScene, PlacedObjectsBlockEachOther) {
    build({});
    ASSERT_TRUE(spawnAt(0, Vec3(0.f)));
    ASSERT_EQ(placer->mapObjects.size(), 1u);
    // The first box ends at x 5 and this one begins at x 1, so they overlap by 4 m.
    spawnAt(0, Vec3(6.f, 0.f, 0.f));
    EXPECT_TRUE(placer->preplace) << "its box meets the first house";
    EXPECT_EQ(placer->mapObjects.size(), 1u);
}

TEST_F(PlacerScene, SelectingAPlacedObjectWhilePositioningDestroysThePositioningOne) {
    build({});
    MapObject* placed = spawnAt(0, Vec3(0.f));
    ASSERT_TRUE(placed);
    aim(Vec3(50.f, 0.f, 0.f));
    placer->SpawnObject();
    // Held as a Ref and not as a plain pointer, because the object is about to be destroyed and
    // the Ref then reads as empty.
    const Ref<MapObject> positioning = placer->selectedObject;
    ASSERT_TRUE(positioning && positioning.get() != placed);
    placer->SelectMapObject(*placed);
    // Destruction is checked after a frame has run, here and after the deletion below.
    rt.runFrames(1);
    EXPECT_TRUE(positioning.empty());
    EXPECT_EQ(placer->selectedObject.get(), placed);
    EXPECT_FALSE(placer->preplace);
    EXPECT_TRUE(placed->marker->node().activeSelf());
    EXPECT_EQ(camera->targetPosition, placed->node().position());

    placer->DeleteSelectedObject();
    rt.runFrames(1);
    EXPECT_TRUE(placer->mapObjects.empty());
    EXPECT_TRUE(placer->selectedObject.empty());
}

// Deselecting must also end positioning mode, and the dropped object must not end up in the list
// of placed ones.
TEST_F(PlacerScene, DeselectingDropsAnObjectStillPositioning) {
    build({});
    aim(Vec3(10.f, 0.f, 0.f));
    placer->SpawnObject();
    const Ref<MapObject> positioning = placer->selectedObject;
    placer->DeselectMapObject();
    rt.runFrames(1);
    EXPECT_TRUE(positioning.empty());
    EXPECT_FALSE(placer->preplace);
    EXPECT_TRUE(placer->mapObjects.empty());
}

TEST_F(PlacerScene, AtTheObjectLimitSpawningShowsTheLimitPanelOnly) {
    build({});
    placer->MOL = 3;
    // Spaced 10 m apart along z so that they don't block each other. The helper also returns
    // objects that were refused, so the size check below is what proves all three were placed.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(spawnAt(6, Vec3(0.f, 0.f, 10.f * static_cast<float>(i))));
    ASSERT_EQ(placer->mapObjects.size(), 3u);
    placer->SpawnObject();
    EXPECT_FALSE(placer->preplace);
    EXPECT_TRUE(placer->pnl_MapObjectLimit->activeSelf());
    EXPECT_FALSE(placer->btn_ShowRV->activeSelf()) << "no advert to offer";
    // The button depends on this callback: unset, it stays hidden; once it returns true, showing
    // the message again brings the button up.
    placer->advertReady = [] { return true; };
    placer->MapObjectLimitMSG();
    EXPECT_TRUE(placer->btn_ShowRV->activeSelf());
}

TEST_F(PlacerScene, ATapOnAPlacedObjectSelectsIt) {
    build({Vec3(-30.f, 0.f, 20.f)});
    MapObject* house = spawnAt(0, Vec3(0.f, 0.f, 20.f));
    ASSERT_TRUE(house && !placer->preplace);
    // Placing leaves the house selected, so it is deselected first; otherwise the final check
    // would pass without a tap.
    placer->DeselectMapObject();
    placer->placerOpen = [] { return true; };
    // Input state is shared by the whole program, so it is cleared here and again at the end to
    // keep the scripted tap out of other tests.
    Input::reset();
    Input::setScreenSize(Vec2(1280.f, 720.f));
    Node* eye = Node::create("cam_Main");
    eye->setTag("MainCamera");
    eye->setPosition(Vec3(0.f, 25.f, -40.f));
    eye->lookAt(Vec3(0.f, 2.f, 20.f));
    Camera* view = eye->addComponent<Camera>();
    // Feeds input at the start of each frame; the scripted tap is delivered through this.
    rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    rt.runFrames(1);
    ASSERT_TRUE(placer->selectedObject.empty());
    // The tap is aimed by projecting a point 3 m up on the house, so it still hits if the camera
    // or the screen size changes.
    Input::scriptTap(view->worldToScreenPoint(Vec3(0.f, 3.f, 20.f)));
    rt.runFrames(2);
    EXPECT_EQ(placer->selectedObject.get(), house);
    EXPECT_TRUE(house->marker->node().activeSelf());
    Input::reset();
}

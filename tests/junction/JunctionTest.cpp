/*
 * Runs track junctions inside a live Runtime and checks what their frames leave behind: which
 * connector ends are linked, whether the editor's cantPlaceTrack flag is up, which material the
 * bed shows and what was logged. The fixture puts neighbouring elements into the editor's
 * trackElementList and builds a junction by hand; running frames then does the linking and
 * conflict checking. Neighbours, obstacles and the layer mask therefore have to be in place before
 * the frames run. The last test instantiates the left turnout prefab instead and also throws its
 * switch box.
 */
#include <gtest/gtest.h>

#include "content/junctions/JunctionContent.h"
#include "content/level/Level.h"
#include "editor/TrackSpawner.h"
#include "game/LayoutEditor.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/junction/TrackJunction.h"
#include "train/devices/switchBox.h"

using namespace rc;

namespace {

// The editor state and a hand-made junction: two ends, optional path points, its own bed.
struct JunctionFixture : ::testing::Test {
    // Declared first, so it is constructed before the nodes and materials below and destroyed
    // after those members.
    Runtime rt;
    TrackSpawner* editor = Node::create("TrackSpawner")->addComponent<TrackSpawner>();
    MaterialPtr bad = Material::create("mtl_trackBad");
    MaterialPtr normal = Material::create("mtl_track");

    JunctionFixture() {
        editor->mtl_trackBad = bad;
        // All 32 bits are set, so no layer is masked out of the conflict checks unless a test
        // narrows the mask before running frames.
        editor->lm_TrackIC = 0xFFFFFFFFu;
    }

    // An element with one free end at `position`, heading `yaw`.
    TrackConnector* freeEnd(Vec3 position, float yaw) {
        Node* n = Node::create("Other");
        n->setTag("TrackPeace");
        auto* te = n->addComponent<TrackElement>();
        Node* cn = Node::create("Connector", n);
        cn->setPose(position, math::angleAxis(yaw, math::up));
        auto* c = cn->addComponent<TrackConnector>();
        c->trackElement = te;
        te->connectors = {c};
        // The junction tests find this end through the editor's list, so a neighbour that is not
        // pushed here would not be there to link with.
        editor->trackElementList.push_back(te);
        return c;
    }

    // The ends sit at local z 0 and z 30 with opposite headings, and connectors[0] is the one at
    // the origin that the tests link. With points, seven nodes follow at z 0, 5, 10 and so on up
    // to 30; without them pathPoints stays empty, which switches conflicts off.
    TrackJunction* junction(bool withPoints, bool noDelete = false) {
        Node* root = Node::create("Junction");
        root->setTag("TrackJunction");
        auto* j = root->addComponent<TrackJunction>();
        j->noDelete = noDelete;
        for (const float z : {0.f, 30.f}) {
            Node* cn = Node::create("Connector", root);
            cn->setLocalPose(Vec3(0.f, 0.f, z), math::angleAxis(z == 0.f ? 0.f : 180.f, math::up));
            auto* c = cn->addComponent<TrackConnector>();
            c->trackElement = j;
            j->connectors.push_back(c);
        }
        Node* bed = Node::create("Mesh_Track", root);
        bed->addComponent<MeshRenderer>()->setMaterial(normal);
        j->trackObj = bed;
        if (withPoints)
            for (int i = 0; i <= 30; i += 5) {
                Node* p = Node::create("PathPoint" + std::to_string(i), root);
                p->setLocalPosition(Vec3(0.f, 0.f, static_cast<float>(i)));
                j->pathPoints.push_back(p);
            }
        return j;
    }

    // A static box of `size` centred on `center` on `layer`.
    Node* obstacle(const char* name, Vec3 center, Vec3 size, int layer = 0) {
        Node* n = Node::create(name);
        n->setPosition(center);
        n->setLayer(layer);
        // The size is the full extent: a centre at y 0.5 with height 1 makes a box from y 0 to y
        // 1.
        n->addComponent<BoxCollider>()->size = size;
        return n;
    }
    MaterialPtr bedMaterial(TrackJunction* j) { return j->trackObj->getComponent<MeshRenderer>()->material(); }
};

}  // namespace

TEST_F(JunctionFixture, LinksEndsWithinOneCentimetreThatFaceEachOther) {
    struct Case {
        Vec3 offset;
        float yaw;  // of the other element's end, against the junction's start end (yaw 0)
        bool linked;
    };
    // Distance and heading have to fit together. 5 mm and 4 mm offsets link at 1 and 1.5 degrees
    // away from exactly opposite; 2 cm fails despite a perfect 180, and 177 fails at zero distance
    // because it is 3 degrees off.
    for (const Case c : {Case{Vec3(0.005f, 0.f, 0.f), 179.f, true}, Case{Vec3(0.f, 0.f, -0.004f), 181.5f, true},
                         Case{Vec3(0.005f, 0.f, 0.f), 0.f, false}, Case{Vec3(0.02f, 0.f, 0.f), 180.f, false},
                         Case{Vec3(0.f), 177.f, false}}) {
        // Elements from the previous case still exist as nodes; emptying the list keeps them from
        // being candidates for this case's junction.
        editor->trackElementList.clear();
        TrackConnector* other = freeEnd(c.offset, c.yaw);
        TrackJunction* j = junction(false);
        rt.runFrames(1);
        EXPECT_EQ(!other->isFree(), c.linked) << "offset " << c.offset.x << "," << c.offset.z << " yaw " << c.yaw;
        EXPECT_EQ(j->connectors[0]->connectedtrackElement.get(), c.linked ? other->trackElement.get() : nullptr);
        EXPECT_EQ(editor->trackElementList.back().get(), j) << "the junction joins the element list on its first frame";
        // The next case builds its junction at the same place, so this one has to be gone first.
        destroyNow(&j->node());
    }
}

TEST_F(JunctionFixture, WithoutPathPointsNeverConflicts) {
    // The wall spans z 8 to 12 and x -2 to 2, squarely across the line between the two ends.
    obstacle("Wall", Vec3(0.f, 0.5f, 10.f), Vec3(4.f, 1.f, 4.f), 3);
    // Starting with the flag up shows that the junction lowers it, not merely that it leaves it
    // alone.
    editor->cantPlaceTrack = true;
    TrackJunction* j = junction(false);
    rt.runFrames(2);
    EXPECT_FALSE(editor->cantPlaceTrack);
    EXPECT_EQ(bedMaterial(j), normal);
}

TEST_F(JunctionFixture, OverlapConflictTintsAndRaisesTheFlagUnlessTheJunctionBelongsToTheMap) {
    for (const bool mapOwned : {false, true}) {
        SCOPED_TRACE(mapOwned);
        // This wall encloses the path point at z 10, reaching from z 9.5 to 10.5 and from the
        // ground to 1 m.
        Node* wall = obstacle("Wall", Vec3(0.f, 0.5f, 10.f), Vec3(1.f, 1.f, 1.f), 3);
        // The first pass ends with the flag raised; resetting it keeps that result out of the
        // second.
        editor->cantPlaceTrack = false;
        // Each pass captures its own log, opened before the frames, so the message has to appear
        // again for the map's junction.
        LogCapture log;
        TrackJunction* j = junction(true, mapOwned);
        rt.runFrames(2);
        EXPECT_EQ(editor->cantPlaceTrack, !mapOwned);
        EXPECT_EQ(bedMaterial(j), bad) << "tinted either way";
        EXPECT_TRUE(log.contains("CONFLICT: Wall   Tag:  Untagged"));
        destroyNow(&j->node());
        destroyNow(wall);
    }
}

TEST_F(JunctionFixture, HarmlessNeighboursDoNotConflict) {
    // Ground and trees on layer 0, another track's bed, triggers, and what is linked at an end.
    obstacle("Terrain", Vec3(0.f, -1.f, 15.f), Vec3(50.f, 0.5f, 50.f), 0);
    Node* tree = obstacle("tree", Vec3(2.f, 0.f, 5.f), Vec3(0.5f, 0.5f, 0.5f), 0);
    tree->setTag("Tree");
    Node* zone = obstacle("zone", Vec3(-2.f, 0.f, 20.f), Vec3(1.f), 5);
    zone->getComponent<BoxCollider>()->isTrigger = true;
    TrackConnector* neighbour = freeEnd(Vec3(0.f), 180.f);
    // The box reaches from z -2 to 0, right up to the junction's start end, and hangs below the
    // neighbour's element, which ties it to what is linked there.
    Node* neighbourRail = obstacle("Mesh_Rail", Vec3(0.f, -0.1f, -1.f), Vec3(2.f, 0.1f, 2.f), 3);
    neighbourRail->setParent(&neighbour->trackElement->node());
    TrackJunction* j = junction(true);
    rt.runFrames(2);
    EXPECT_FALSE(editor->cantPlaceTrack);
    EXPECT_EQ(bedMaterial(j), normal);
    // Without this link the rail box would not be exercising the linked-neighbour case at all.
    EXPECT_FALSE(neighbour->isFree());
}

TEST_F(JunctionFixture, SomethingInTheTrackSpaceBesideTheRailsIsARayConflict) {
    // A slab whose top is 0.06 m above the rail tops, 1.4 m right of a point: the ray from 1 m up
    // meets it at 0.94 m. It sits outside every overlap sphere's reach of layers (layer 31 only).
    editor->lm_TrackIC = 1u << 3;
    // The slab covers x 1.25 to 1.55 and z 9.85 to 10.15, leaving the ray 0.15 m of room on every
    // side; its top at y 0.06 gives 1 - 0.06 = 0.94.
    obstacle("Slab", Vec3(1.4f, 0.03f, 10.f), Vec3(0.3f, 0.06f, 0.3f), 31);
    LogCapture log;
    junction(true);
    rt.runFrames(2);
    EXPECT_TRUE(editor->cantPlaceTrack);
    EXPECT_TRUE(log.contains("Track Conflict R: Slab"));
    EXPECT_TRUE(log.contains("HitInR: 0.94"));
}

TEST(TurnoutTemplate, GrownFromAPieceEndLinksEveryCoincidentEndAndSwitchesRoutes) {
    Runtime rt;
    Node* managers = Node::create("GameManagers");
    LayoutEditor* editor = content::createLayoutEditor(managers);
    editor->TEL = 30;
    editor->lm_TrackIC = 0;  // this test is about ends, not conflicts
    // Two free ends where the turnout's exits will be, facing back into it.
    struct End {
        Vec3 position;
        float yaw;
    };
    std::vector<TrackConnector*> ends;
    // Only side -1 runs, to match the left-hand prefab instantiated below; the same sign selects
    // the position and yaw of the diverging exit.
    for (const int side : {-1}) {
        const End exits[] = {{Vec3(0.f, 0.f, content::kTurnoutLength), 0.f},
                             {content::divergingEnd(side), content::divergingYaw(side)}};
        for (const End& e : exits) {
            Node* n = Node::create("Neighbour");
            auto* te = n->addComponent<TrackElement>();
            Node* cn = Node::create("Connector", n);
            cn->setPose(e.position, math::angleAxis(e.yaw, math::up));
            auto* c = cn->addComponent<TrackConnector>();
            c->trackElement = te;
            te->connectors = {c};
            // Both neighbours are listed before the turnout exists, so they are already there when
            // its first frame looks for ends.
            editor->trackElementList.push_back(te);
            ends.push_back(c);
        }
    }
    // Placed at the origin without rotation, so the turnout's local exit positions equal the world
    // positions given to the neighbours.
    Node* node = instantiate(*Prefabs::find(content::kTurnoutLeftPrefab), Vec3(0.f), math::identity());
    auto* j = node->getComponent<TrackJunction>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->type, 1);
    rt.runFrames(2);
    for (TrackConnector* c : ends) EXPECT_FALSE(c->isFree());
    // No neighbour was put at the entry, so this end has to stay free while both exits link.
    EXPECT_TRUE(j->connectors[0]->isFree());
    ASSERT_EQ(j->switchboxes.size(), 1u);
    switchBox* sb = j->switchboxes[0].get();
    EXPECT_TRUE(sb->railgrabMC_0->activeSelf());
    EXPECT_FALSE(sb->railgrabMC_1->activeSelf());
    // The two railgrab nodes swap within the call itself; no frame runs between the switch and the
    // checks.
    sb->switchTrack();
    EXPECT_FALSE(sb->railgrabMC_0->activeSelf());
    EXPECT_TRUE(sb->railgrabMC_1->activeSelf());
}

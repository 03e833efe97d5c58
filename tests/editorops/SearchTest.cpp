/*
 * Runs the layout editor on real track pieces: searching for free ends a selected piece could
 * reach, connecting to one, growing, deleting and linking loaded ends. Selecting a piece starts a
 * search that spreads over several frames and reshapes that piece while it tries ends, so a test
 * calls the editor, lets settle() run the frames and then checks the result. The search leaves its
 * finds in approvedTrackConnectros and shows their connect buttons; a connection or a new
 * selection has to take both back and leave each piece with its proper shape.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/level/Level.h"
#include "content/track/TrackContent.h"
#include "game/LayoutEditor.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"

using namespace rc;

namespace {

// The level's editor with real track pieces; ends of other elements stand where a test wants them.
struct EditorFixture : ::testing::Test {
    Runtime rt;
    LayoutEditor* ed = content::createLayoutEditor(Node::create("GameManagers"));

    EditorFixture() {
        // Far above the handful of elements used here, so the limit does not stop a test from
        // growing track.
        ed->TEL = 400;
        // The plain the track stands on (track built over nothing counts as built in the air).
        Node* ground = Node::create("Terrain");
        // The box is 2 high around -1.6, so its top lies at -0.6, just below track at height 0. It
        // reaches 3000 out from the centre, which covers the piece placed at x = 2000.
        ground->setPosition(Vec3(0.f, -1.6f, 0.f));
        ground->addComponent<BoxCollider>()->size = Vec3(6000.f, 2.f, 6000.f);
    }

    // Unlike end(), this does not put the piece into trackElementList itself.
    TrackPeace* piece(Vec3 at, float yaw = 0.f) {
        Node* n = instantiate(*Prefabs::find(content::kTrackPeacePrefab), at, math::angleAxis(yaw, math::up));
        return n->getComponent<TrackPeace>();
    }
    // An element with one free end, listed in the layout, with its connect button hidden.
    TrackConnector* end(Vec3 position, float yaw) {
        Node* n = Node::create("End");
        auto* te = n->addComponent<TrackElement>();
        Node* cn = Node::create("Connector", n);
        // The pose goes on the connector; its element stays at the origin, so searches and links
        // have to go by the connector's position.
        cn->setPose(position, math::angleAxis(yaw, math::up));
        auto* c = cn->addComponent<TrackConnector>();
        // Connector and element must refer to each other: the tests go from an end to its element,
        // and the element lists its ends.
        c->trackElement = te;
        Node* button = Node::create("btn_Connect", cn);
        button->setActive(false);
        c->btn_Connect = button;
        te->connectors = {c};
        ed->trackElementList.push_back(te);
        return c;
    }
    // Waiting for the search alone is not enough, because a piece may still be rebuilding its
    // track when the search is over. Both must be finished, and two more frames pass before the
    // caller looks.
    void settle(int frames = 600) {
        rt.runUntil(
            [&] {
                const std::vector<TrackPeace*> all = pieces();
                return !ed->searching() && std::none_of(all.begin(), all.end(), [](TrackPeace* p) { return p->generating; });
            },
            frames);
        rt.runFrames(2);
    }
    std::vector<TrackPeace*> pieces() { return rt.findObjectsOfType<TrackPeace>(); }
    bool approved(const TrackConnector* c) const {
        return std::any_of(ed->approvedTrackConnectros.begin(), ed->approvedTrackConnectros.end(),
                           [&](const Ref<TrackConnector>& r) { return r.get() == c; });
    }
};

}  // namespace

TEST_F(EditorFixture, SearchOffersExactlyTheReachableFreeEnds) {
    TrackPeace* p = piece(Vec3(0.f));
    rt.runFrames(1);
    // An end fits when its heading is the one the piece arrives with: 0 after a straight, 90 after
    // the quarter arc.
    TrackConnector* straightAhead = end(Vec3(0.f, 0.f, 150.f), 0.f);
    TrackConnector* rightArc = end(Vec3(200.f, 0.f, 200.f), 90.f);  // a 90 degree arc of radius 200
    // An arc that finishes on its starting heading has not turned at all, so a sideways offset of
    // 8 cannot be bridged by one straight or one arc.
    TrackConnector* tooFarSideways = end(Vec3(8.f, 0.f, 150.f), 0.f);
    // Straights stop at a length of 200, so 320 is too far.
    TrackConnector* outOfReach = end(Vec3(0.f, 0.f, 320.f), 0.f);
    TrackConnector* facingBack = end(Vec3(0.f, 0.f, 120.f), 180.f);
    TrackConnector* taken = end(Vec3(0.f, 0.f, 140.f), 0.f);
    // At 140 with heading 0 this end would fit; the link is what rules it out. Its partner is in
    // the layout too, and the size check below makes sure that it is not offered either.
    linkConnectors(*taken, *end(Vec3(0.f, 0.f, 139.f), 180.f));

    ed->SelectTrack(*p);
    // The search is still running when SelectTrack returns, so nothing about its result can be
    // checked before settle().
    EXPECT_TRUE(ed->searching());
    settle();
    EXPECT_TRUE(approved(straightAhead));
    EXPECT_TRUE(approved(rightArc));
    for (const TrackConnector* c : {tooFarSideways, outOfReach, facingBack, taken}) {
        EXPECT_FALSE(approved(c));
        EXPECT_FALSE(c->btn_Connect->activeSelf());
    }
    EXPECT_EQ(ed->approvedTrackConnectros.size(), 2u);
    EXPECT_TRUE(straightAhead->btn_Connect->activeSelf());
    EXPECT_TRUE(rightArc->btn_Connect->activeSelf());

    // The piece ends as it was selected: out of search mode, its own shape, built.
    EXPECT_FALSE(p->connectorSearch);
    EXPECT_FLOAT_EQ(p->pathAngle, 0.f);
    EXPECT_FLOAT_EQ(p->pathDistance, 100.f);
    EXPECT_EQ(p->direction, 0);
    EXPECT_FALSE(p->trackObj.empty());
    EXPECT_TRUE(p->connectors[1]->isFree());

    // The connect button bends it onto the chosen end and links the two.
    ed->TryToConnect(*straightAhead);
    settle();
    EXPECT_EQ(p->connectors[1]->connectedtrackElement.get(), straightAhead->trackElement.get());
    EXPECT_EQ(straightAhead->connectedtrackElement.get(), p);
    // The end lies 150 straight ahead of the origin, so the length grows from 100 to 150.
    EXPECT_NEAR(p->pathDistance, 150.f, 0.01f);
    EXPECT_TRUE(ed->approvedTrackConnectros.empty());
    EXPECT_FALSE(straightAhead->btn_Connect->activeSelf()) << "the buttons go with the connection";
    EXPECT_FALSE(rightArc->btn_Connect->activeSelf());
}

TEST_F(EditorFixture, SelectionChangeDuringASearchLeavesTheFirstPieceAsItWas) {
    TrackPeace* first = piece(Vec3(0.f));
    TrackPeace* second = piece(Vec3(2000.f, 0.f, 0.f));  // nothing in its reach
    rt.runFrames(1);
    std::vector<TrackConnector*> ends;
    // The ends stand at 130, 150, 170, 190, 210 and 230: four within a straight's reach and two
    // beyond it.
    for (int i = 0; i < 6; ++i) ends.push_back(end(Vec3(0.f, 0.f, 130.f + 20.f * static_cast<float>(i)), 0.f));
    // If the piece were restored from the panel instead of from its own values, it would come back
    // as a 30 degree arc and fail the checks below.
    ed->tpAngle = 30.f;  // the panel holds something else before the selection
    ed->SelectTrack(*first);
    // Three frames leave the search half done. The two assertions confirm that, since otherwise
    // the second selection would interrupt nothing.
    rt.runFrames(3);
    ASSERT_TRUE(ed->searching());
    ASSERT_FALSE(ed->approvedTrackConnectros.empty()) << "the first search has shown buttons to take back";
    ed->SelectTrack(*second);
    settle();

    EXPECT_EQ(ed->selectedTP.get(), second);
    EXPECT_FALSE(first->connectorSearch);
    EXPECT_FALSE(first->generating);
    EXPECT_FLOAT_EQ(first->pathAngle, 0.f);
    EXPECT_FLOAT_EQ(first->pathDistance, 100.f);
    EXPECT_EQ(first->direction, 0);
    EXPECT_FALSE(first->trackObj.empty()) << "rebuilt after the search";
    EXPECT_NEAR(math::distance(first->endPoint->position(), Vec3(0.f, 0.f, 100.f)), 0.f, 0.6f) << "with its own length";
    for (const TrackConnector* c : ends) {
        EXPECT_FALSE(approved(c)) << "no button belongs to the new selection's search";
        EXPECT_FALSE(c->btn_Connect->activeSelf());
    }
    EXPECT_FLOAT_EQ(ed->tpDistance, second->pathDistance) << "the panel shows the new selection";
}

TEST_F(EditorFixture, ConflictingPieceGoesAtTheNextSelectionChange) {
    // A wall across the piece's path, on a layer of the conflict test.
    Node* wall = Node::create("Wall");
    // The wall fills z 59.5 to 60.5 and height 0 to 1, across a piece that runs from z = 0 to 100.
    // The other piece, at x = 500, is well clear of it.
    wall->setPosition(Vec3(0.f, 0.5f, 60.f));
    wall->setLayer(Physics::layer("railCM"));
    wall->addComponent<BoxCollider>()->size = Vec3(6.f, 1.f, 1.f);
    TrackPeace* bad = piece(Vec3(0.f));
    TrackPeace* other = piece(Vec3(500.f, 0.f, 0.f));
    rt.runFrames(1);
    ed->SelectTrack(*bad);
    settle();
    ASSERT_TRUE(ed->cantPlaceTrack);
    // A raw pointer would dangle once the piece is deleted; the Ref turns empty and can still be
    // asked.
    const Ref<TrackPeace> badRef(bad);

    ed->SelectTrack(*other);
    EXPECT_TRUE(ed->selectedTE.get() == other) << "the tap deletes the conflict and goes on to select the tapped piece";
    EXPECT_FALSE(ed->cantPlaceTrack);
    rt.runFrames(1);
    EXPECT_TRUE(badRef.empty());
    // Listed exactly once, and the size of 1 below shows that the deleted piece has left the list.
    EXPECT_EQ(std::count_if(ed->trackElementList.begin(), ed->trackElementList.end(),
                            [&](const Ref<TrackElement>& e) { return e.get() == other; }),
              1);
    EXPECT_EQ(ed->trackElementList.size(), 1u);
}

TEST_F(EditorFixture, GrowingLinksTheNewPieceAndDeletingFreesTheEndAgain) {
    TrackPeace* first = piece(Vec3(0.f));
    rt.runFrames(1);
    ed->SelectTrack(*first);
    settle();
    TrackConnector* tail = first->connectors[1].get();
    ed->SpawnNewTrackPeace(*tail);
    // The new piece becomes the selected one, which is how the test gets hold of it.
    TrackPeace* grown = ed->selectedTP.get();
    ASSERT_NE(grown, nullptr);
    ASSERT_NE(grown, first);
    EXPECT_EQ(tail->connectedtrackElement.get(), grown);
    EXPECT_EQ(grown->connectors[0]->connectedtrackElement.get(), first);
    EXPECT_NEAR(math::distance(grown->node().position(), tail->node().position()), 0.f, 1e-4f);
    // Joined ends look opposite ways, hence the half turn; wrapping brings a sum such as 180 + 180
    // = 360 back to 0.
    EXPECT_NEAR(math::yaw(grown->node().rotation()), math::wrap360(math::yaw(tail->node().rotation()) + 180.f), 0.01f);
    settle();
    EXPECT_EQ(ed->trackElementList.size(), 2u);

    ed->DeleteSelectedTrackPeace();
    EXPECT_TRUE(ed->selectedTE.empty());
    EXPECT_EQ(ed->trackElementList.size(), 1u);
    // The neighbour's end is freed and its buffer shown by delayed work, so two frames must pass
    // first.
    rt.runFrames(2);
    EXPECT_TRUE(tail->isFree());
    ASSERT_TRUE(tail->railBuffer);
    EXPECT_TRUE(tail->railBuffer->activeSelf()) << "the delayed reload shows the buffer stop";
}

TEST_F(EditorFixture, LoadedEndsWithinTenCentimetresAreLinked) {
    struct Case {
        float gap;
        bool linked;
    };
    // The gaps lie on either side of the 0.1 limit: 0.05 links the pair, 0.2 leaves both ends
    // free.
    for (const Case c : {Case{0.05f, true}, Case{0.2f, false}}) {
        // Takes the previous pair out of the layout, so the new one is alone in it.
        ed->trackElementList.clear();
        TrackConnector* a = end(Vec3(0.f), 0.f);
        TrackConnector* b = end(Vec3(c.gap, 0.f, 0.f), 180.f);
        // Counting the calls catches a callback that comes twice as well as one that does not
        // come.
        int done = 0;
        ed->onTracksProcessed = [&] { ++done; };
        ed->ProcessTracks();
        rt.runFrames(2);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(!a->isFree(), c.linked) << c.gap;
        EXPECT_EQ(!b->isFree(), c.linked) << c.gap;
    }
}

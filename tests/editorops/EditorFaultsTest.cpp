// The track editor while pieces are busy: selection changes, growing, connecting and panel presses
// that arrive while a piece is generating or running its connection search, the first piece of a
// new layout, and links to an element that is being deleted. Every piece here is a real track
// piece with colliders, built on a plain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "camera/TBCamera.h"
#include "content/level/Level.h"
#include "content/track/TrackContent.h"
#include "editor/MapLineDrawer.h"
#include "game/LayoutEditor.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Text.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"
#include "track/junction/FloatText.h"
#include "track/junction/TrackJunction.h"

using namespace rc;

namespace {

struct Shape {
    float distance = 100, angle = 0, radius = 200, grade = 0;
    int direction() const { return angle == 0.f ? 0 : (angle > 0.f ? -1 : 1); }
};

// The level's editor on a plain 0.6 m below the rail tops, with a builder camera and the panel's
// four readouts.
struct BusyEditor : ::testing::Test {
    Runtime rt;
    LayoutEditor* ed = nullptr;
    TBCamera* camera = nullptr;
    Text* distanceText = nullptr;
    Text* angleText = nullptr;
    Text* radiusText = nullptr;
    Text* gradeText = nullptr;

    BusyEditor() {
        Log::setQuiet(true);
        ed = content::createLayoutEditor(Node::create("GameManagers"));
        ed->TEL = 400;
        Node* ground = Node::create("Terrain");
        ground->setPosition(Vec3(0.f, -1.6f, 0.f));
        ground->addComponent<BoxCollider>()->size = Vec3(6000.f, 2.f, 6000.f);
        Node* focus = Node::create("tbTarget");
        camera = Node::create("cam_TrackBuilder")->addComponent<TBCamera>();
        camera->target = focus;
        ed->tbCamera = camera;
        distanceText = readout("txt_tpDistance");
        angleText = readout("txt_tpAngle");
        radiusText = readout("txt_tpRadius");
        gradeText = readout("txt_tpGrade");
        ed->txt_tpDistance = distanceText;
        ed->txt_tpAngle = angleText;
        ed->txt_tpRadius = radiusText;
        ed->txt_tpGrade = gradeText;
        rt.runFrames(1);
    }
    static Text* readout(const char* name) { return Node::create(name)->addComponent<Text>(); }

    // A piece built unselected to `shape`, its own fields holding the shape; its start is first
    // linked to `joinStart` when given.
    TrackPeace* built(Vec3 at, float yaw, Shape shape = {}, TrackConnector* joinStart = nullptr) {
        Node* n = instantiate(*Prefabs::find(content::kTrackPeacePrefab), at, math::angleAxis(yaw, math::up));
        TrackPeace* p = n->getComponent<TrackPeace>();
        if (joinStart) linkConnectors(*p->connectors[0], *joinStart);
        p->pathDistance = ed->tpDistance = shape.distance;
        p->pathAngle = ed->tpAngle = shape.angle;
        p->radius = ed->tpRadius = shape.radius;
        p->grade = ed->tpGrade = shape.grade;
        p->direction = ed->tpDirection = shape.direction();
        p->BuildTrackPeace();
        const Ref<TrackPeace> ref(p);
        rt.runUntil([&] { return !ref->generating; }, 60);
        rt.runFrames(1);
        EXPECT_FALSE(ed->cantPlaceTrack) << "a set-up piece is in conflict";
        return p;
    }
    // Short pieces ahead of a piece at the origin heading +z: their start connectors are straight
    // connection candidates for it.
    std::vector<TrackPeace*> targetsAhead(int count) {
        std::vector<TrackPeace*> targets;
        for (int i = 0; i < count; ++i)
            targets.push_back(built(Vec3(0.f, 0.f, 130.f + 40.f * static_cast<float>(i)), 0.f, Shape{30}));
        return targets;
    }
    // A right-hand arc with free ends within reach that it cannot be bent to meet: each failing
    // attempt of its search is built as an ordinary arc that ends elsewhere.
    TrackPeace* arcWithFailingTargets() {
        TrackPeace* arc = built(Vec3(0.f), 0.f, Shape{100, 30});
        for (int i = 0; i < 4; ++i) built(Vec3(-60.f - 30.f * static_cast<float>(i), 0.f, 150.f), -40.f, Shape{30});
        return arc;
    }
    bool busy() {
        if (ed->searching()) return true;
        for (TrackPeace* p : rt.findObjectsOfType<TrackPeace>())
            if (p->generating) return true;
        return false;
    }
    void settle() {
        rt.runUntil([&] { return !busy(); }, 900);
        rt.runFrames(2);
        ASSERT_FALSE(busy()) << "the editor never came to rest";
    }
    static Vec3 endOf(const TrackPeace* p) { return p->connectors[1]->node().position(); }
    int count() {
        ed->pruneElementList();
        return static_cast<int>(ed->trackElementList.size());
    }
};

// A linked pair of ends meet within 1 cm, facing opposite ways within 0.1 degree.
void expectJoined(const TrackConnector& a, const TrackConnector& b) {
    EXPECT_EQ(a.connectedtrackElement.get(), b.trackElement.get());
    EXPECT_EQ(b.connectedtrackElement.get(), a.trackElement.get());
    EXPECT_LT(math::distance(a.node().position(), b.node().position()), 0.01f);
    const float turn = std::fabs(math::deltaAngle(math::yaw(a.node().rotation()), math::yaw(b.node().rotation())));
    EXPECT_NEAR(turn, 180.f, 0.1f);
}

// The piece's map line runs through its centre line to its end connector as it is now.
void expectMapLineOnPiece(const TrackPeace& p) {
    const LineRenderer* line = p.mapLineDrawer->node().getComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), static_cast<int>(p.pathPoints.size()) + 1) << "no map line drawn";
    EXPECT_LT(math::distance(line->points.back(), p.connectors[1]->node().position()), 0.01f);
    EXPECT_LT(math::distance(line->points.front(), p.pathPoints.front()->position()), 0.01f);
}

}  // namespace

TEST_F(BusyEditor, SearchEndingAfterTheSelectionMovedOnLeavesTheEditorAlone) {
    TrackPeace* searched = arcWithFailingTargets();
    const Vec3 searchedEnd = endOf(searched);
    // Another piece whose end is taken (selecting it starts no search) and a wall behind its start.
    TrackPeace* other = built(Vec3(1000.f, 0.f, 0.f), 0.f);
    built(Vec3(1000.f, 0.f, 100.f), 0.f, Shape{30}, other->connectors[1].get());
    Node* wall = Node::create("Wall");
    wall->setPosition(Vec3(1000.f, 0.5f, -20.f));
    wall->setLayer(Physics::layer("railCM"));
    wall->addComponent<BoxCollider>()->size = Vec3(8.f, 1.f, 1.f);

    ed->SelectTrack(*searched);
    ASSERT_TRUE(rt.runUntil([&] { return math::distance(endOf(searched), searchedEnd) > 1.f; }, 60));
    ASSERT_TRUE(ed->searching());
    ed->SelectTrack(*other);
    rt.runFrames(1);
    ed->SelectTEToSpawn(1);
    ed->SpawnNewTrackPeace(*other->connectors[0]);
    auto* turnout = dynamic_cast<TrackJunction*>(ed->selectedTE.get());
    ASSERT_NE(turnout, nullptr);
    const Ref<TrackJunction> turnoutRef(turnout);
    const Vec3 turnoutAt = LayoutEditor::viewPoint(*turnout);  // where growing it put the camera
    rt.runFrames(1);
    settle();

    EXPECT_TRUE(ed->cantPlaceTrack) << "the searched piece's last build cleared the turnout's conflict";
    EXPECT_LT(math::distance(camera->targetPosition, turnoutAt), 0.01f) << "the camera went to the searched piece";
    EXPECT_FALSE(searched->connectorSearch);
    EXPECT_LT(math::distance(endOf(searched), searchedEnd), 0.01f);
    expectMapLineOnPiece(*searched);

    ed->SelectTrack(*searched);
    rt.runFrames(1);
    EXPECT_TRUE(turnoutRef.empty()) << "the conflicting turnout survived the selection change";
    EXPECT_TRUE(ed->selectedTE.get() == searched) << "the tap that removed the turnout selects the tapped piece";
}

TEST_F(BusyEditor, GrowingFromABusyPieceWaitsUntilItsEndStaysPut) {
    // An arc whose failing connection attempts are built as ordinary arcs, each ending elsewhere.
    TrackPeace* arc = arcWithFailingTargets();
    const Vec3 finalEnd = endOf(arc);
    const int before = count();

    ed->SelectTrack(*arc);
    ASSERT_TRUE(rt.runUntil([&] { return math::distance(endOf(arc), finalEnd) > 1.f; }, 60)) << "no attempt moved the end";
    ed->SpawnNewTrackPeace(*arc->connectors[1]);
    EXPECT_EQ(count(), before) << "a piece grew from an end that is still moving";
    EXPECT_EQ(ed->selectedTP.get(), arc);
    settle();

    // A rebuild from the panel moves the end too.
    ed->SetTPAngle(10);
    ASSERT_TRUE(arc->generating);
    ed->SpawnNewTrackPeace(*arc->connectors[1]);
    EXPECT_EQ(count(), before);
    settle();

    ed->SelectTEToSpawn(0);
    ed->SpawnNewTrackPeace(*arc->connectors[1]);
    auto* grown = ed->selectedTP.get();
    ASSERT_NE(grown, arc);
    settle();
    expectJoined(*arc->connectors[1], *grown->connectors[0]);
}

TEST_F(BusyEditor, ConnectPressedDuringASearchStaysWithItsPiece) {
    TrackPeace* searched = built(Vec3(0.f), 0.f);
    std::vector<TrackPeace*> targets = targetsAhead(4);
    TrackPeace* other = built(Vec3(1000.f, 0.f, 0.f), 180.f);  // heading the other way

    // Kept: the press is made once the search has put the piece back.
    ed->SelectTrack(*searched);
    rt.runFrames(2);
    ASSERT_TRUE(ed->searching());
    ed->TryToConnect(*targets[0]->connectors[0]);
    settle();
    expectJoined(*searched->connectors[1], *targets[0]->connectors[0]);

    // Dropped: the selection moves on before the search ends.
    TrackPeace* second = built(Vec3(-500.f, 0.f, 0.f), 0.f);
    targets = {};
    for (int i = 0; i < 4; ++i) targets.push_back(built(Vec3(-500.f, 0.f, 130.f + 40.f * static_cast<float>(i)), 0.f, Shape{30}));
    ed->SelectTrack(*second);
    rt.runFrames(2);
    ASSERT_TRUE(ed->searching());
    ed->TryToConnect(*targets[1]->connectors[0]);
    ed->SelectTrack(*other);
    settle();
    EXPECT_EQ(ed->selectedTP.get(), other);
    EXPECT_TRUE(other->connectors[1]->isFree()) << "the press went to the next selected piece";
    EXPECT_TRUE(second->connectors[1]->isFree()) << "the press outlived its piece's search";
    EXPECT_TRUE(targets[1]->connectors[0]->isFree());
    EXPECT_FLOAT_EQ(other->pathAngle, 0.f);
    EXPECT_FLOAT_EQ(other->pathDistance, 100.f);
    EXPECT_EQ(distanceText->text, "100");
    EXPECT_LT(math::distance(endOf(other), Vec3(1000.f, 0.f, -100.f)), 0.01f);
    ed->SetTPDistance(10);
    settle();
    EXPECT_LT(math::distance(endOf(other), Vec3(1000.f, 0.f, -110.f)), 0.01f) << "the distance buttons work";
}

TEST_F(BusyEditor, PanelShowsWhatIsBuiltWhenPressedWhileThePieceIsBusy) {
    TrackPeace* p = built(Vec3(0.f), 0.f);
    targetsAhead(4);
    struct Press {
        const char* name;
        void (*press)(LayoutEditor&);
    };
    const Press presses[] = {
        {"distance", [](LayoutEditor& e) { e.SetTPDistance(10); }},
        {"angle", [](LayoutEditor& e) { e.SetTPAngle(15); }},
        {"radius", [](LayoutEditor& e) { e.SetTPRadius(10); }},
        {"grade", [](LayoutEditor& e) { e.SetTPGrade(1.f); }},
    };
    for (const bool duringSearch : {true, false}) {
        for (const Press& press : presses) {
            ed->ClearSelection();
            ed->tpAngle = 0.f;
            ed->tpDirection = 0;
            ed->SelectTrack(*p);
            if (duringSearch) {
                rt.runFrames(2);
                ASSERT_TRUE(ed->searching());
            } else {
                settle();
                ed->RebuildSelectedTrackPeace();
                ASSERT_TRUE(p->generating);
            }
            press.press(*ed);
            settle();
            const char* when = duringSearch ? " during the search" : " during a rebuild";
            EXPECT_EQ(distanceText->text, p->pathAngle != 0.f ? "-" : floatText(p->pathDistance)) << press.name << when;
            EXPECT_EQ(angleText->text, floatText(math::roundTenth(p->pathAngle))) << press.name << when;
            EXPECT_EQ(radiusText->text, floatText(math::roundTenth(p->radius))) << press.name << when;
            EXPECT_EQ(gradeText->text, floatText(math::roundTenth(p->grade))) << press.name << when;
            if (p->pathAngle == 0.f)
                EXPECT_NEAR(math::distance(endOf(p), p->node().position()), std::hypot(p->pathDistance, p->grade), 0.01f)
                    << press.name << when;
            // Back to the plain 100 m straight for the next press.
            ed->ClearSelection();
            p->pathDistance = 100;
            p->pathAngle = 0;
            p->direction = 0;
            p->radius = 200;
            p->grade = 0;
        }
    }
}

TEST_F(BusyEditor, FirstPieceOfANewLayoutKeepsThePanelShapeItWasBuiltWith) {
    ed->tpDistance = 200;
    ed->StartNewTrackBuilder();
    settle();
    ASSERT_EQ(count(), 1);
    auto* first = dynamic_cast<TrackPeace*>(ed->trackElementList[0].get());
    ASSERT_NE(first, nullptr);
    const Vec3 start = first->node().position();
    EXPECT_FLOAT_EQ(first->pathDistance, 200.f) << "the piece's own fields (and so the save) say otherwise";
    EXPECT_LT(math::distance(endOf(first), start + Vec3(0.f, 0.f, 200.f)), 0.01f);
    expectMapLineOnPiece(*first);

    ed->SelectTrack(*first);
    settle();
    EXPECT_LT(math::distance(endOf(first), start + Vec3(0.f, 0.f, 200.f)), 0.01f) << "selecting it changed its shape";
    EXPECT_EQ(distanceText->text, "200");
}

TEST_F(BusyEditor, LinkToAnElementBeingDeletedReadsFreeAtOnce) {
    TrackPeace* first = built(Vec3(0.f), 0.f);
    ed->SelectTrack(*first);
    settle();
    ed->SpawnNewTrackPeace(*first->connectors[1]);
    TrackPeace* grown = ed->selectedTP.get();
    ASSERT_NE(grown, first);
    settle();
    ASSERT_FALSE(first->connectors[1]->isFree());

    ed->DeleteSelectedTrackPeace();
    EXPECT_TRUE(first->connectors[1]->isFree()) << "the end still reads linked to the deleted piece";
    // In the same frame: selecting the piece offers its free end and searches from it.
    ed->SelectTrack(*first);
    EXPECT_TRUE(ed->searching());
    EXPECT_EQ(distanceText->text, "100");
    settle();
    ed->SpawnNewTrackPeace(*first->connectors[1]);
    TrackPeace* again = ed->selectedTP.get();
    ASSERT_NE(again, first);
    settle();
    expectJoined(*first->connectors[1], *again->connectors[0]);
}

TEST_F(BusyEditor, LinksMadeMeanwhileAreNeverOverwritten) {
    // A connection whose target end is taken while the piece bends to it is not made.
    TrackPeace* p = built(Vec3(0.f), 0.f);
    TrackPeace* target = built(Vec3(0.f, 0.f, 170.f), 0.f, Shape{30});
    // A piece behind the target's start, built linked to it and then set apart again.
    TrackPeace* taker = built(Vec3(0.f, 0.f, 170.f), 180.f, Shape{30}, target->connectors[0].get());
    target->connectors[0]->connectedtrackElement.reset();
    taker->connectors[0]->connectedtrackElement.reset();
    ed->SelectTrack(*p);
    settle();
    ed->TryToConnect(*target->connectors[0]);
    ASSERT_TRUE(p->generating);
    linkConnectors(*target->connectors[0], *taker->connectors[0]);
    settle();
    EXPECT_TRUE(p->connectors[1]->isFree());
    expectJoined(*target->connectors[0], *taker->connectors[0]);

    // A turnout placed with its toe on a taken end leaves that link alone.
    ed->ClearSelection();
    rt.runFrames(1);
    TrackPeace* first = built(Vec3(-1000.f, 0.f, 0.f), 0.f);
    TrackPeace* second = built(Vec3(-1000.f, 0.f, 100.f), 0.f, Shape{30}, first->connectors[1].get());
    const Node& at = first->connectors[1]->node();
    Node* turnout = instantiate(*ed->trackElementPrefabs[1], at.position(), at.rotation() * math::angleAxis(180.f, math::up));
    rt.runFrames(2);
    expectJoined(*first->connectors[1], *second->connectors[0]);
    const TrackElement* junction = turnout->getComponent<TrackElement>();
    ASSERT_NE(junction, nullptr);
    for (const Ref<TrackConnector>& c : junction->connectors)
        if (c) EXPECT_NE(c->connectedtrackElement.get(), first);
}

TEST_F(BusyEditor, ElementInConflictAfterTheSelectionLeftItGoesAtOnce) {
    Node* wall = Node::create("Wall");
    wall->setPosition(Vec3(0.f, 0.5f, 105.f));
    wall->setLayer(Physics::layer("railCM"));
    wall->addComponent<BoxCollider>()->size = Vec3(8.f, 1.f, 1.f);
    TrackPeace* p = built(Vec3(0.f), 0.f);
    TrackPeace* other = built(Vec3(1000.f, 0.f, 0.f), 0.f);
    built(Vec3(1000.f, 0.f, 100.f), 0.f, Shape{30}, other->connectors[1].get());  // no search on selecting it

    // Reshaped into the wall, and another piece tapped before the rebuild has finished.
    ed->SelectTrack(*p);
    settle();
    const Ref<TrackPeace> reshaped(p);
    ed->SetTPDistance(10);
    ed->SelectTrack(*other);
    settle();
    EXPECT_TRUE(reshaped.empty()) << "the conflicting piece stayed";
    EXPECT_FALSE(ed->cantPlaceTrack);
    EXPECT_EQ(ed->selectedTP.get(), other);

    // A turnout grown into a wall, and another piece tapped in the same frame.
    Node* wall2 = Node::create("Wall");
    wall2->setPosition(Vec3(1000.f, 0.5f, -20.f));
    wall2->setLayer(Physics::layer("railCM"));
    wall2->addComponent<BoxCollider>()->size = Vec3(8.f, 1.f, 1.f);
    TrackPeace* third = built(Vec3(-1000.f, 0.f, 0.f), 0.f);
    built(Vec3(-1000.f, 0.f, 100.f), 0.f, Shape{30}, third->connectors[1].get());
    ed->SelectTEToSpawn(1);
    ed->SpawnNewTrackPeace(*other->connectors[0]);
    const Ref<TrackElement> turnout(ed->selectedTE.get());
    ASSERT_NE(turnout.get(), other);
    ed->SelectTrack(*third);
    settle();
    EXPECT_TRUE(turnout.empty()) << "the conflicting turnout stayed";
    EXPECT_FALSE(ed->cantPlaceTrack) << "the turnout's conflict landed on the next selection";
    EXPECT_EQ(ed->selectedTP.get(), third);
    EXPECT_TRUE(other->connectors[0]->isFree());
}

TEST_F(BusyEditor, TheMapsOwnTrackIsNeverDeletedForAConflict) {
    Node* wall = Node::create("Wall");
    wall->setPosition(Vec3(1.4f, 0.5f, 50.f));
    wall->addComponent<BoxCollider>()->size = Vec3(0.3f, 1.f, 0.3f);
    TrackPeace* siding = built(Vec3(0.f, 0.f, -200.f), 0.f, Shape{30});  // built clear of the wall
    siding->noDelete = true;
    siding->node().setPosition(Vec3(0.f));  // the wall now stands beside it
    TrackPeace* other = built(Vec3(1000.f, 0.f, 0.f), 0.f);
    const Ref<TrackPeace> sidingRef(siding);
    siding->pathDistance = 100;
    ed->SelectTrack(*siding);
    settle();
    EXPECT_FALSE(ed->cantPlaceTrack);
    ed->SelectTrack(*other);
    settle();
    EXPECT_FALSE(sidingRef.empty());
    EXPECT_EQ(ed->selectedTP.get(), other);
}

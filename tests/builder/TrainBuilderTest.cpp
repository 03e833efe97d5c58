// The train builder: the checks of an addition in their order and their messages, the points, the
// spawn area, browsing, removing and placing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/trainBuilder.h"
#include "builder/trainBuilderElement.h"
#include "builder/trainBuilderStation.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

using namespace rc;

namespace {

// A unit template with what the builder and the placement touch.
const Prefab* unitTemplate(const std::string& name, float hl, int price, bool engine) {
    // hl is half the unit's length, so 10 stands for a 20 m unit. It is written both here, in the
    // template's own record, and on the container of each instance; the two must agree.
    UnitTemplate info;
    info.hl = hl;
    info.price = price;
    info.isEngine = engine;
    info.unitName = name;
    // The captures are copies because this function runs each time a unit is created, long after
    // unitTemplate has returned; references to its parameters would dangle by then.
    return Prefabs::add(name, [name, hl, engine](Node* parent) {
        Node* root = Node::create(name, parent);
        root->setTag(unitContainer::kTag);
        unitContainer* c = root->addComponent<unitContainer>();
        c->hl = hl;
        Node* body = Node::create("unit", root);
        trainUnit* u = body->addComponent<trainUnit>();
        u->isEngine = engine;
        u->clampF = Node::create("clampF", Node::create("hookF", body));
        u->clampB = Node::create("clampB", Node::create("hookB", body));
        // The container sits on the root and the unit on a child node, so this link is how code
        // holding the container reaches the unit.
        c->containedUnit = u;
        return root;
    }, info);
}

// The Runtime must stay the first member. Members are built in the order they are declared, and
// the nodes below are created in their initialisers without being handed a runtime; in reverse
// order, the runtime is also the last to go.
struct BuilderTest : ::testing::Test {
    Runtime rt;
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    trainBuilder* tb = Node::create("trainBuilder")->addComponent<trainBuilder>();
    trainBuilderStation* station = Node::create("station")->addComponent<trainBuilderStation>();
    const Prefab* engine = unitTemplate("tb_engine", 10.f, 25, true);   // 20 m
    const Prefab* car = unitTemplate("tb_car", 7.5f, 8, false);         // 15 m
    Node* panel = Node::create("pnl_TrainBuilder");
    Node* msg = Node::create("pnl_MSG");
    Text* msgText = Node::create("txt_MSG")->addComponent<Text>();
    Text* points = Node::create("txt_UnitBudget")->addComponent<Text>();
    Node* noPoints = Node::create("pnl_MSG_NoMorePoints");
    Node* adButton = Node::create("btnS1_AdAvail");
    Node* adNotice = Node::create("btnS2_AdNotAvail");
    bool advertReady = false;

    void SetUp() override {
        // Long enough that the length check stays out of the way; the test about length sets its
        // own limit.
        station->maxLength = 1000.f;
        Node* spawn = Node::create("spawnPos");
        spawn->setPosition(Vec3(0.f, 0.f, 100.f));
        station->spawnPos = spawn;
        station->unitLibrary.units = {engine, car};
        tb->pnl_TrainBuilder = panel;
        tb->pnl_MSG = msg;
        tb->txt_MSG = msgText;
        tb->txt_UnitBudget = points;
        tb->pnl_MSG_NoMorePoints = noPoints;
        tb->btnS1_AdAvail = adButton;
        tb->btnS2_AdNotAvail = adNotice;
        // The flag is read at each call, so a test can change advertReady half way through and the
        // next refusal sees it.
        tb->advertReady = [this] { return advertReady; };
        // All message panels start hidden, so an active one later means that the builder showed
        // it.
        for (Node* n : {msg, noPoints, adButton, adNotice}) n->setActive(false);
        tb->unitBudget = 1000;
        // Opened last, once the station's library and the panels are wired. A test that replaces
        // the library has to open the panel again, while the budget may be changed afterwards
        // without that.
        station->openTrainBuilderPanel();
    }
    // A consist of `units` bare units already in the world, the first `engines` of them engines.
    void worldConsist(int units, int engines) {
        // These units have no container, hooks or price: they exist only to be counted against the
        // world limits.
        TrainPtr t = train::create();
        for (int i = 0; i < units; ++i) {
            trainUnit* u = Node::create("worldUnit")->addComponent<trainUnit>();
            u->isEngine = i < engines;
            t->units.emplace_back(u);
        }
        gp->trains.push_back(t);
    }
    // Browses to the engine (0) or the car (1) and adds it at the back.
    std::string add(int which, int sel = 2) {
        // Browsing stops at the ends of the library, so ten steps back always reach index 0 in
        // these short lists, and `which` then counts from there.
        tb->browseUnits(-10);
        tb->browseUnits(which);
        // Hidden and emptied first, so the text returned can only come from this addition. An
        // empty result does not prove that the unit was accepted: a refusal for lack of points
        // shows another panel and also returns "". Callers that care check the size of trainBuild.
        msg->setActive(false);
        msgText->setText("");
        // The selector carries both end and direction: 0 adds at the front facing forward, 2 at
        // the back facing forward, 3 at the back reversed.
        tb->addTU_selector(sel);
        return msg->activeSelf() ? msgText->text : std::string();
    }
};

TEST_F(BuilderTest, WorldLimitsRefuseWithTheirMessages) {
    struct Case {
        const char* what;
        int worldUnits, worldEngines;
        std::vector<int> adds;  // 0 engine, 1 car
        std::vector<std::string> messages;
    };
    // The limits are 60 units and 10 engines, counting the world and the composed consist
    // together. With 59 in the world the first car makes 60 and passes; the second finds 60
    // already there and is refused. The last case breaks both limits at once, which shows the
    // order of the checks.
    const std::vector<Case> cases = {
        {"59 units in the world take one more, not two", 59, 0, {1, 1}, {"", "Rolling stock limit reached"}},
        {"the limit counts composed units", 58, 0, {1, 1, 0}, {"", "", "Rolling stock limit reached"}},
        {"10 engines in the world: no engine, a car still", 10, 10, {0, 1}, {"Train engine limit reached", ""}},
        {"9 in the world and one composed make 10", 9, 9, {0, 0, 1}, {"", "Train engine limit reached", ""}},
        {"the unit limit is checked before the engine limit", 60, 10, {0}, {"Rolling stock limit reached"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the world and the composed consist count towards the limits, so both are emptied
        // before each case.
        gp->trains.clear();
        // The loop walks a copy because deleteElement takes the element out of trainBuild, which
        // would invalidate the iterators of a loop over the list itself.
        for (const Ref<trainBuilderElement>& e : std::vector(tb->trainBuild)) tb->deleteElement(e.get());
        worldConsist(c.worldUnits, c.worldEngines);
        // The 1000 points of the fixture cover every case, so an empty message here can't be a
        // hidden refusal for points.
        for (std::size_t i = 0; i < c.adds.size(); ++i) EXPECT_EQ(add(c.adds[i]), c.messages[i]) << "add " << i;
    }
}

TEST_F(BuilderTest, APriceEqualToThePointsLeftIsAcceptedAndLeavesNothing) {
    // 33 points: the car leaves 25, exactly the price of the engine, which is then accepted and
    // leaves 0.
    tb->unitBudget = 25 + 8;
    EXPECT_EQ(add(1), "");
    EXPECT_EQ(points->text, "Points available: 25");
    EXPECT_EQ(add(0), "");
    EXPECT_EQ(points->text, "Points available: 0");
    // The size is what proves both additions, since add() returns "" for a refusal for points too.
    ASSERT_EQ(tb->trainBuild.size(), 2u);
    // One more: the no-points panel, with its notice while no advert is ready, else the button.
    EXPECT_EQ(add(1), "") << "no message text";
    EXPECT_TRUE(noPoints->activeSelf());
    EXPECT_FALSE(adButton->activeSelf());
    EXPECT_TRUE(adNotice->activeSelf());
    EXPECT_EQ(tb->trainBuild.size(), 2u);
    advertReady = true;
    // The same refused addition again: the choice between button and notice is made anew at each
    // refusal, not once when the panel opens.
    add(1);
    EXPECT_TRUE(adButton->activeSelf());
    EXPECT_FALSE(adNotice->activeSelf());
}

TEST_F(BuilderTest, ALongUnitIsAcceptedWhileTheConsistSoFarFits) {
    const Prefab* short19 = unitTemplate("tb_19m", 9.75f, 1, false);  // two make 39 m
    const Prefab* long30 = unitTemplate("tb_30m", 15.f, 1, false);
    // The check looks at the length before the addition, not after it. Two units of 19.5 m make 39
    // m, still under 40, so the 30 m unit is let in and the consist grows to 69 m; from then on
    // anything is refused, at either end.
    station->maxLength = 40.f;
    station->unitLibrary.units = {short19, long30};
    // Opened again so that browsing works on the new library.
    station->openTrainBuilderPanel();
    EXPECT_EQ(add(0), "");
    EXPECT_EQ(add(0), "");
    EXPECT_FLOAT_EQ(tb->getBuildTrainLength(), 39.f);
    EXPECT_EQ(add(1), "");
    EXPECT_FLOAT_EQ(tb->getBuildTrainLength(), 69.f);
    EXPECT_EQ(add(1), "Train too long");
    EXPECT_EQ(add(0, 0), "Train too long");
    EXPECT_EQ(tb->trainBuild.size(), 3u);
}

TEST_F(BuilderTest, BrowsingStaysWithinTheLibrary) {
    station->unitLibrary.units = {engine, car, engine};
    station->openTrainBuilderPanel();
    // Each pair is a step and the index expected after it. Steps beyond an end stop there and are
    // not remembered: after +5 at index 2, a single -1 gives 1.
    const std::vector<std::pair<int, int>> steps = {{-1, 0}, {1, 1}, {1, 2}, {1, 2}, {5, 2}, {-1, 1}, {-7, 0}};
    for (auto [step, expected] : steps) {
        tb->browseUnits(step);
        EXPECT_EQ(tb->browsed(), expected) << "after " << step;
    }
}

TEST_F(BuilderTest, RemovingRestoresThePointsAndPlacingDeductsThemForGood) {
    // 60 less 25, 8 and 8 leaves 19, and removing one car gives back 8, so 27. These figures are
    // only the label's; unitBudget itself stays at 60 until the consist is placed.
    tb->unitBudget = 60;
    add(0, 0);        // engine, forward, front
    add(1, 3);        // car, reversed, back
    add(1, 2);        // car, forward, back
    EXPECT_EQ(points->text, "Points available: 19");
    // Index 2 is the car added last, facing forward, so the engine and the reversed car remain to
    // be placed.
    tb->deleteElement(tb->trainBuild[2].get());
    EXPECT_EQ(points->text, "Points available: 27");
    EXPECT_EQ(tb->unitBudget, 60) << "composing spends nothing yet";

    EXPECT_EQ(station->load, 0);
    tb->spawnTrain();
    // Placing takes the price of what is left in the consist, 25 + 8, from the real budget: 60 -
    // 33 = 27.
    EXPECT_EQ(tb->unitBudget, 27);
    EXPECT_EQ(points->text, "Points available: 27");
    EXPECT_TRUE(tb->trainBuild.empty());
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_EQ(gp->trains.size(), 1u);
    const TrainPtr& t = gp->trains[0];
    ASSERT_EQ(t->size(), 2);
    EXPECT_EQ(t->bAxis, 1.f) << "the placed consist stands braked";
    EXPECT_TRUE(t->units[0]->isEngine);
    EXPECT_EQ(t->units[0]->alg, 1);
    EXPECT_EQ(t->units[1]->alg, -1);
    EXPECT_TRUE(t->units[0]->clampedB) << "coupled toward the car";
    EXPECT_TRUE(t->units[1]->clampedB) << "the reversed car turns its rear end toward the engine";
    // With its rear turned to the engine, the car's front is the open end of the train and has
    // nothing to couple to.
    EXPECT_FALSE(t->units[1]->clampedF);
    // The first unit stands at the station's spawnPos, which SetUp put at z = 100.
    EXPECT_NEAR(t->units[0]->node().position().z, 100.f, 1e-3f);
    // Removing from the next consist no longer touches the spent points.
    add(1);
    // The car brings the label down to 19 and its removal back to 27, measured from the budget
    // left after placing.
    tb->deleteElement(tb->trainBuild[0].get());
    EXPECT_EQ(tb->unitBudget, 27);
    EXPECT_EQ(points->text, "Points available: 27");
}

TEST_F(BuilderTest, PlacingNeedsUnitsAndAClearSpawnArea) {
    tb->spawnTrain();
    EXPECT_EQ(msgText->text, "No train cars selected");
    EXPECT_TRUE(gp->trains.empty());

    // The spawn area: a trigger volume; a car standing in it blocks, the player alone does not.
    BoxCollider* volume = station->node().addComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = Vec3(6.f, 5.f, 60.f);
    auto body = [](const char* name, const char* tag) {
        Node* n = Node::create(name);
        n->setTag(tag);
        n->addComponent<BoxCollider>()->size = Vec3(1.f);
        // Kinematic, so gravity doesn't pull the body out of the volume during the frames that
        // follow. Neither body is moved from where it is created, which is inside the volume.
        n->addComponent<RigidBody>()->isKinematic = true;
        return n;
    };
    Node* player = body("character", "Player");
    // Overlaps are found by the physics step, so load is only up to date after some frames have
    // run.
    rt.runFrames(3, Runtime::kFixedStep);
    EXPECT_EQ(station->load, 0) << "the player is not counted";
    add(1);
    msgText->setText("");
    tb->spawnTrain();
    // The new car stands at z = 100, beyond the volume's end at z = 30, and so does not add to the
    // load checked below.
    EXPECT_EQ(gp->trains.size(), 1u) << msgText->text;

    Node* carInArea = body("car", "Untagged");
    add(1);
    rt.runFrames(3, Runtime::kFixedStep);
    EXPECT_EQ(station->load, 1);
    tb->spawnTrain();
    EXPECT_EQ(msgText->text, "Spawn area must be cleared before spawning a new train");
    EXPECT_EQ(gp->trains.size(), 1u);
    EXPECT_EQ(tb->trainBuild.size(), 1u) << "a refused placement keeps the composed consist";
    (void)player;
    (void)carInArea;
}

// On a route the composed train is the one the player drives: without an engine it is refused
// (and kept); elsewhere cars alone may be placed, to be pushed or collected later.
TEST_F(BuilderTest, ARouteTrainNeedsAnEngine) {
    gp->lvlType = trainBuilder::kRouteLevel;
    add(1);
    tb->spawnTrain();
    EXPECT_EQ(msgText->text, trainBuilder::kRouteNeedsEngine);
    EXPECT_TRUE(gp->trains.empty());
    EXPECT_EQ(tb->trainBuild.size(), 1u);
    // The car of the refused attempt is still composed, so the engine joins it at the front and
    // the two leave as one train.
    add(0, 0);
    msgText->setText("");
    tb->spawnTrain();
    EXPECT_EQ(gp->trains.size(), 1u) << msgText->text;

    gp->lvlType = 0;
    add(1);
    tb->spawnTrain();
    // Two in all: the route train placed above and this lone car.
    EXPECT_EQ(gp->trains.size(), 2u) << "cars alone are placed in free play";
}

TEST_F(BuilderTest, PreloadAppendsTheLastUnitWithoutChecksOrRemoveButton) {
    // No points, 60 units and 10 engines: each of the ordinary checks would refuse an addition in
    // this state.
    tb->unitBudget = 0;
    worldConsist(60, 10);
    // Supplies elements that have a remove button, so that the test can see it being hidden.
    tb->btu = [](Node* container) {
        trainBuilderElement* e = Node::create("element", container)->addComponent<trainBuilderElement>();
        e->btn_Delete = Node::create("btn_Delete", &e->node());
        return e;
    };
    tb->preloadTU();
    ASSERT_EQ(tb->trainBuild.size(), 1u);
    // "Last" means last in the library, {engine, car}, hence the car.
    EXPECT_EQ(tb->trainBuild[0]->UC, car);
    EXPECT_EQ(tb->trainBuild[0]->align, 1);
    EXPECT_FALSE(tb->trainBuild[0]->btn_Delete->activeSelf());
    // The price still counts, with nothing to stop the label going below zero: 0 - 8.
    EXPECT_EQ(points->text, "Points available: -8");
}

}  // namespace

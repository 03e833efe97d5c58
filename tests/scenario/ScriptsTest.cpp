// The route scripts: holding at a red signal while the AI train passes, and nothing happening
// before the player sits in a cab.
#include <functional>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "passengers/paxPlatform.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/tcScenario.h"
#include "scenario/tcs_End1.h"
#include "scenario/tcs_Fork1.h"
#include "scenario/tcs_Siding1.h"
#include "scenario/tcs_StopAtStation.h"

using namespace rc;
using rc::test::RouteFixture;

namespace {

// The player's block runs along x = 0 from z 0 to z 200, the AI train's along x = 30 from z 0 to
// z 300; the script stands at the origin.
struct ScriptsTest : RouteFixture {
    // The track points sit at the block's two ends, the player's signal 10 m past its end and the
    // limit marker 10 m further on, so a train wholly beyond z 210 has both left the block and
    // passed the signal.
    Node* plrA = point("plr_SP_1", Vec3(0.f));
    Node* plrB = point("plr_SP_1_tail", Vec3(0.f, 0.f, 200.f));
    Node* aiA = point("ai_SP_1", Vec3(30.f, 0.f, 0.f));
    Node* aiB = point("ai_SP_1_tail", Vec3(30.f, 0.f, 300.f));
    Node* plrSignal = lineside("plr_Sgn_1", Vec3(4.f, 0.f, 210.f));
    Node* aiSignal = lineside("ai_Sgn_1", Vec3(34.f, 0.f, 310.f));
    Node* marker = point("plr_SLM_1", Vec3(0.f, 0.f, 220.f));
    TrainPtr mine = consist({Vec3(0.f, 0.f, -300.f), Vec3(0.f, 0.f, -320.f)});
    TrainPtr ai = consist({Vec3(30.f, 0.f, -600.f), Vec3(30.f, 0.f, -620.f)});
    // Members initialise in declaration order, so this line must stay below ai, whose first unit
    // it uses.
    aiTrainDriver* driver = ai->firstUnit()->node().addComponent<aiTrainDriver>();

    // Positions for a two-unit train, front unit first and the second 20 m behind: at(0, 150)
    // gives z 150 and z 130, both inside the player's block.
    static std::vector<Vec3> at(float x, float front) { return {Vec3(x, 0.f, front), Vec3(x, 0.f, front - 20.f)}; }

    // Wires a script to the nodes of both blocks. No frame is run here, so the caller decides when
    // the script gets its first one.
    tcScenario* holdScript() {
        tcScenario* s = Node::create("tcScenario")->addComponent<tcScenario>();
        s->ai_SP_1 = aiA;
        s->ai_SP_1_tail = aiB;
        s->plr_SP_1 = plrA;
        s->plr_SP_1_tail = plrB;
        s->plr_SLM_1 = marker;
        s->plr_Sgn_1 = plrSignal;
        s->ai_Sgn_1 = aiSignal;
        return s;
    }
    // The player drives in and stops inside the block; the script is at state 2 with the AI train
    // released toward its block.
    tcScenario* holdingInTheBlock() {
        // A helper that returns a value can't use ASSERT macros, so a failed check here is
        // recorded and the calling test still carries on.
        tcScenario* s = holdScript();
        drive(mine);
        seconds(1.1);
        // State 1 comes while the train is still 300 m short of the block: both signal displays go
        // red and 25 is announced as the next limit.
        EXPECT_EQ(s->state, 1);
        EXPECT_EQ(aspectOf(plrSignal), 0);
        EXPECT_EQ(panel->aspect(), 0);
        EXPECT_EQ(route->nextSL, 25);
        EXPECT_TRUE(panel->pnl_nextSL->activeSelf());
        place(mine, at(0.f, 150.f));
        seconds(1.0);
        EXPECT_EQ(s->state, 2);
        EXPECT_EQ(aspectOf(aiSignal), 2);
        return s;
    }
};

TEST_F(ScriptsTest, HoldingLeavesEarlyFailsTheRouteForTheRedSignal) {
    holdingInTheBlock();
    // Front at z 100 and rear at z 80 put the AI train wholly inside its block of 0 to 300.
    place(ai, at(30.f, 100.f));  // the AI train is in its block, not yet through
    seconds(1.0);
    EXPECT_FALSE(route->pnl_End->activeSelf());
    // Rear unit at z 240: the whole train is out of the block and past the signal at z 210, which
    // is still red.
    place(mine, at(0.f, 260.f));
    seconds(1.0);
    EXPECT_TRUE(route->pnl_End->activeSelf());
    EXPECT_EQ(route->message(), "Mission Failed, you ignored a red signal");
    EXPECT_EQ(aspectOf(plrSignal), 0);
}

TEST_F(ScriptsTest, HoldingUntilTheAiTrainHasBeenThroughTurnsThePlayersSignalGreen) {
    tcScenario* s = holdingInTheBlock();
    EXPECT_FLOAT_EQ(driver->targetSpeed, 20.f);
    // Being outside the block only counts as having passed once the train has been seen inside.
    // Without that rule the script would clear the player's signal while the AI train is still
    // approaching.
    place(ai, at(30.f, -100.f));
    seconds(1.0);
    EXPECT_EQ(s->state, 2) << "outside its block but never inside it yet";
    // This step sets the memory that the next one depends on, so the stop inside the block can't
    // be left out.
    place(ai, at(30.f, 150.f));
    seconds(1.0);
    EXPECT_TRUE(s->aiWasInBlock());
    // Rear unit at z 680, well past the block's end at z 300.
    place(ai, at(30.f, 700.f));
    seconds(1.0);
    // State 3 swaps the two signals, so they are not both green, and starts the removal of the AI
    // train.
    EXPECT_EQ(s->state, 3);
    EXPECT_EQ(aspectOf(plrSignal), 2);
    EXPECT_EQ(panel->aspect(), 2);
    EXPECT_EQ(aspectOf(aiSignal), 0);
    EXPECT_TRUE(driver->removalStarted());
    EXPECT_FALSE(route->pnl_End->activeSelf());
    // Through the block: the signal goes back to red, the panel lets go and the limit rises.
    const Ref<tcScenario> ref(s);
    // The script goes away during the next two seconds, so from here on it is examined through ref
    // and no longer through s.
    place(mine, at(0.f, 520.f));
    seconds(2.0);
    EXPECT_EQ(aspectOf(plrSignal), 0);
    EXPECT_FALSE(panel->nextSignal);
    EXPECT_EQ(route->currSL, 40);
    EXPECT_FALSE(ref) << "the script removes itself after its last state";
}

// The player's train stays at z -300 throughout, so this covers the AI train's speed while the
// script waits in state 1.
TEST_F(ScriptsTest, TheAiTrainStopsShortOfItsBlockAndSlowsOnTheWayIn) {
    tcScenario* s = holdScript();
    drive(mine);
    seconds(1.1);
    ASSERT_EQ(s->state, 1);
    // Pairs of front position and target speed. The block starts at z 0, so 250 m short gives 15,
    // 150 m short gives 5, and at 100 m the train must already be told to stop.
    const std::vector<std::pair<float, float>> cases = {{-600.f, 20.f}, {-250.f, 15.f}, {-150.f, 5.f}, {-100.f, 0.f}, {-40.f, 0.f}};
    for (const auto& [z, target] : cases) {
        place(ai, at(30.f, z));
        seconds(1.0);
        EXPECT_NEAR(driver->targetSpeed, target, 0.01f) << "front at z " << z;
    }
}

TEST_F(ScriptsTest, NoScriptLeavesState0BeforeThePlayerIsInACab) {
    paxPlatform* platform = point("platform", Vec3(0.f, 0.f, 100.f))->addComponent<paxPlatform>();
    // The scripts are separate types, each with its own state, so a small reader per script lets
    // one loop check them all and name the one that failed.
    std::vector<std::pair<const char*, std::function<int()>>> scripts;
    tcScenario* hold = holdScript();
    scripts.emplace_back("tcScenario", [hold] { return hold->state; });
    tcs_Siding1* siding = Node::create("tcs_Siding1")->addComponent<tcs_Siding1>();
    siding->ai_SP_1 = aiA;
    siding->ai_SP_1_tail = aiB;
    siding->plr_SP_1 = plrA;
    siding->plr_SP_1_tail = plrB;
    siding->plr_Sgn_1 = plrSignal;
    siding->ai_Sgn_1 = aiSignal;
    scripts.emplace_back("tcs_Siding1", [siding] { return siding->state; });
    tcs_Fork1* fork = Node::create("tcs_Fork1")->addComponent<tcs_Fork1>();
    fork->plr_SP_1 = plrA;
    fork->plr_SP_1_tail = plrB;
    fork->plr_SLM_1 = marker;
    fork->plr_Sgn_1 = plrSignal;
    scripts.emplace_back("tcs_Fork1", [fork] { return fork->state; });
    tcs_StopAtStation* stop = Node::create("tcs_StopAtStation")->addComponent<tcs_StopAtStation>();
    stop->paxPL = platform;
    stop->plr_SP_1 = plrA;
    stop->plr_SP_1_tail = plrB;
    stop->plr_SLM_1 = marker;
    stop->plr_Sgn_1 = plrSignal;
    scripts.emplace_back("tcs_StopAtStation", [stop] { return stop->state; });
    tcs_End1* end = Node::create("tcs_End1")->addComponent<tcs_End1>();
    end->plr_SP_1 = plrA;
    end->plr_SP_1_tail = plrB;
    end->plr_Sgn_1 = plrSignal;
    scripts.emplace_back("tcs_End1", [end] { return end->state; });

    // The character walks right through every block, the player's train stands inside them, the
    // AI train too: all a script waits for, except the player in a cab.
    place(mine, at(0.f, 150.f));
    place(ai, at(30.f, 150.f));
    // The four stops are before the block, twice inside it and beyond the signal, so a script that
    // took the character for the train would react at one of them.
    for (float z : {-100.f, 50.f, 150.f, 250.f}) {
        character->setPosition(Vec3(2.f, 0.f, z));
        seconds(1.0);
        for (const auto& [name, state] : scripts) EXPECT_EQ(state(), 0) << name << " with the character at z " << z;
    }
    EXPECT_FALSE(route->pnl_End->activeSelf());
    // The counter-check: nothing but the cab changes, and now each script must leave state 0. That
    // shows the zeros above did not come from scripts that could never start.
    drive(mine);
    seconds(1.0);
    for (const auto& [name, state] : scripts) EXPECT_NE(state(), 0) << name << " once the player drives";
}

TEST_F(ScriptsTest, TheEndOfTheLineCompletesOnlyStandingWhollyInTheLastBlock) {
    tcs_End1* end = Node::create("tcs_End1")->addComponent<tcs_End1>();
    end->plr_SP_1 = plrA;
    end->plr_SP_1_tail = plrB;
    end->plr_Sgn_1 = plrSignal;
    drive(mine);
    character->setPosition(Vec3(0.f, 0.f, 100.f));
    seconds(1.1);
    ASSERT_EQ(end->state, 1);
    EXPECT_EQ(aspectOf(plrSignal), 0);
    trainUnit* lead = mine->firstUnit();
    struct Case {
        const char* what;
        float front, mph;
        bool complete;
    };
    // With the front at z 10 the rear unit is at z -10, outside the block. The cases share one
    // scene, so the completing one must stay last; the message and state checked after the loop
    // are its result.
    const std::vector<Case> cases = {
        {"half in the block, standing", 10.f, 0.f, false},
        {"wholly in, still rolling", 150.f, 0.5f, false},
        {"wholly in, standing", 150.f, 0.f, true},
    };
    for (const Case& c : cases) {
        place(mine, at(0.f, c.front));
        lead->speed = c.mph;
        seconds(1.0);
        EXPECT_EQ(route->pnl_End->activeSelf(), c.complete) << c.what;
    }
    EXPECT_EQ(route->message(), "Route Complete");
    EXPECT_EQ(end->state, 2);
}

TEST_F(ScriptsTest, AtAStationTheSignalClearsOnlyWhenNobodyWaits) {
    Node* platformNode = point("platform", Vec3(0.f, 0.f, 100.f));
    paxPlatform* platform = platformNode->addComponent<paxPlatform>();
    platform->id = 3;
    tcs_StopAtStation* stop = Node::create("tcs_StopAtStation")->addComponent<tcs_StopAtStation>();
    stop->paxPL = platform;
    stop->plr_SP_1 = plrA;
    stop->plr_SP_1_tail = plrB;
    stop->plr_SLM_1 = marker;
    stop->plr_Sgn_1 = plrSignal;
    drive(mine);
    seconds(1.1);
    ASSERT_EQ(stop->state, 1);
    EXPECT_EQ(panel->txt_quickMSG->text, "Stop at next station!");
    EXPECT_TRUE(panel->pnl_quickMSG->activeSelf());
    place(mine, at(0.f, 150.f));
    // Set before time runs on, so the script finds two people waiting when the train has arrived.
    platform->waitingPax = 2;
    seconds(3.0);
    EXPECT_EQ(stop->state, 2);
    EXPECT_FALSE(panel->pnl_quickMSG->activeSelf());
    EXPECT_EQ(aspectOf(plrSignal), 0) << "two still wait";
    // The train has not moved, so the empty platform alone is what lets the script go from state 2
    // to 3.
    platform->waitingPax = 0;
    seconds(1.0);
    EXPECT_EQ(stop->state, 3);
    EXPECT_EQ(aspectOf(plrSignal), 2);
    EXPECT_EQ(route->currSL, 40);
    EXPECT_FALSE(route->pnl_End->activeSelf());
}

TEST_F(ScriptsTest, LeavingAStationBeforeTheSignalClearsFails) {
    paxPlatform* platform = point("platform", Vec3(0.f, 0.f, 100.f))->addComponent<paxPlatform>();
    platform->id = 3;
    tcs_StopAtStation* stop = Node::create("tcs_StopAtStation")->addComponent<tcs_StopAtStation>();
    stop->paxPL = platform;
    stop->plr_SP_1 = plrA;
    stop->plr_SP_1_tail = plrB;
    stop->plr_SLM_1 = marker;
    stop->plr_Sgn_1 = plrSignal;
    drive(mine);
    // The train is put in the block before any time has passed, so the 2.1 seconds below take the
    // script through state 1 to state 2.
    place(mine, at(0.f, 150.f));
    platform->waitingPax = 4;
    seconds(2.1);
    ASSERT_EQ(stop->state, 2);
    // Rear unit at z 300, past the signal while four people still wait. The script fails the route
    // and stays in state 2.
    place(mine, at(0.f, 320.f));
    seconds(1.0);
    EXPECT_EQ(route->message(), "Mission Failed, you ignored a red signal");
    EXPECT_EQ(stop->state, 2);
}

// No one is put in a cab here: a single frame is enough for this script to set the limit.
TEST_F(ScriptsTest, ACoalRouteStartsAtFiveMph) {
    Node::create("tcs_CoalStart1")->addComponent<tcs_CoalStart1>();
    rt.runFrames(1);
    EXPECT_EQ(route->currSL, 5);
}

}  // namespace

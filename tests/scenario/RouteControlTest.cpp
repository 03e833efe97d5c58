// Route control: blocks, the backing rule, the speedometer colour and the end panel.
#include <string>
#include <vector>

#include "ScenarioFixture.h"

using namespace rc;
using rc::test::RouteFixture;

namespace {

struct RouteControlTest : RouteFixture {};

// Both flags false means the consist straddles one end of the block; no row has both true.
struct BlockCase {
    const char* what;
    float front, back;  // z of the consist's ends; the block runs from z 0 to z 100
    bool inside, outside;
};

TEST_F(RouteControlTest, AConsistIsInsideOutsideOrNeitherOfABlock) {
    Node* a = point("A", Vec3(0.f));
    Node* b = point("B", Vec3(0.f, 0.f, 100.f));
    // Inside needs both ends between 0 and 100, and outside needs both ends off that stretch. So
    // 50 and -30 is neither, while 250 and -150 counts as outside although the consist spans the
    // whole block.
    const std::vector<BlockCase> cases = {
        {"wholly in the block", 80.f, 20.f, true, false},
        {"front in, back short of the entry (half in)", 50.f, -30.f, false, false},
        {"front past the far end, back in", 130.f, 60.f, false, false},
        {"short of the entry", -120.f, -150.f, false, true},
        {"past the far end", 250.f, 210.f, false, true},
        {"front past the far end, back short of the entry", 250.f, -150.f, false, true},
    };
    TrainPtr t = consist({Vec3(0.f), Vec3(0.f), Vec3(0.f)});
    for (const BlockCase& c : cases) {
        // The middle unit goes halfway between the ends, so 80 and 20 put it at 50.
        place(t, {Vec3(0.f, 0.f, c.front), Vec3(0.f, 0.f, (c.front + c.back) * 0.5f), Vec3(0.f, 0.f, c.back)});
        EXPECT_EQ(routeControl::trainIsInsideBlock(t.get(), a, b), c.inside) << c.what;
        EXPECT_EQ(routeControl::trainIsOutsideBlock(t.get(), a, b), c.outside) << c.what;
    }
    // A missing train or marker answers false, so false from one of these does not imply true from
    // the other.
    EXPECT_FALSE(routeControl::trainIsInsideBlock(nullptr, a, b));
    EXPECT_FALSE(routeControl::trainIsOutsideBlock(t.get(), a, nullptr));
}

// Each pair is fed to one reverseStep call and stands for one second, so the speed is also the
// metres covered in that step.
struct ReverseCase {
    const char* what;
    float brakeAtStart;
    std::vector<std::pair<float, float>> checks;  // wheel rpm, speed m/s: one check a second
    int forcedAt;                                  // 1-based check that forces the brake, 0 never
};

TEST_F(RouteControlTest, BackingMoreThanFiveMetresForcesTheBrakeOnce) {
    // Forward travel makes up for backing: 3 back, 3 forward and 4 back leave 4, not 7, so nothing
    // is forced. At a metre a second the fifth check reaches exactly 5, which is still allowed,
    // and the sixth passes it. A brake already fully on is never forced. In the last row 5.5 m are
    // covered at only -0.1 rpm, so the force waits for the second check, when the wheel really
    // turns backwards.
    const std::vector<ReverseCase> cases = {
        {"back 3, forward 3, back 4", 0.f, {{-10.f, 3.f}, {10.f, 3.f}, {-10.f, 4.f}}, 0},
        {"back 6 m in one go, a metre a second", 0.f,
         {{-10.f, 1.f}, {-10.f, 1.f}, {-10.f, 1.f}, {-10.f, 1.f}, {-10.f, 1.f}, {-10.f, 1.f}}, 6},
        {"back 6 m with the brake fully on", 1.f, {{-10.f, 3.f}, {-10.f, 3.f}, {-10.f, 3.f}}, 0},
        {"past 5 m while the wheel barely turns, then backing on", 0.f, {{-0.1f, 5.5f}, {-10.f, 0.1f}}, 2},
    };
    for (const ReverseCase& c : cases) {
        // A new component for each case, since the distance backed adds up inside it from call to
        // call.
        routeControl* rc = Node::create("routeControl2")->addComponent<routeControl>();
        brake->setValue(c.brakeAtStart);
        gp->setBrakes();
        // An earlier case can leave the brake full and the message showing. Both are put back
        // first, because the panel is how this test notices that the brake was forced.
        gp->pnl_MSG->setActive(false);
        int forced = 0;
        for (std::size_t i = 0; i < c.checks.size(); ++i) {
            rc->reverseStep(c.checks[i].first, c.checks[i].second);
            // Keeps the first check that shows the panel, counted from 1; later checks cannot
            // overwrite it.
            if (!forced && gp->pnl_MSG->activeSelf()) forced = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(forced, c.forcedAt) << c.what;
        if (c.forcedAt) {
            EXPECT_EQ(gp->txt_MSG->text, "You can not reverse your train here!") << c.what;
            EXPECT_FLOAT_EQ(brake->value(), 1.f) << c.what;
            EXPECT_FLOAT_EQ(gp->bAxis, 1.f) << c.what << ": the brake is applied, not only drawn";
        }
        destroyNow(&rc->node());
    }
}

TEST_F(RouteControlTest, TheSpeedometerIsRedOnlyWhileTheDrivenEngineIsAboveTheLimit) {
    TrainPtr t = consist({Vec3(0.f)});
    // The limit that the engine's speed is compared with: 30 is above it and turns the text red,
    // while exactly 25 does not.
    route->currSL = 25;
    rt.runFrames(1);
    EXPECT_EQ(speedo->color, Vec4(1.f)) << "nobody drives";
    trainUnit* engine = t->firstUnit();
    engine->isEngine = false;  // keeps the speed the test gives it (no body to measure)
    engine->speed = 30.f;
    rt.runFrames(1);
    EXPECT_EQ(speedo->color, Vec4(1.f)) << "fast, but the player is not in its cab";
    // From here the same speed of 30 counts, because the unit is now the player's engine.
    drive(t);
    rt.runFrames(1);
    EXPECT_EQ(speedo->color, Vec4(1.f, 0.f, 0.f, 1.f));
    engine->speed = 25.f;
    rt.runFrames(1);
    EXPECT_EQ(speedo->color, Vec4(1.f)) << "at the limit is within it";
}

TEST_F(RouteControlTest, TheEndPanelShowsTheMessageOfItsKind) {
    // The order matters: kind 7 sets no text of its own, so it is expected to show what kind 2
    // left just before it.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Route Complete"},
        {1, "Mission Failed, you crashed the train"},
        {2, "Mission Failed, you ignored a red signal"},
        {7, "Mission Failed, you ignored a red signal"},  // another kind leaves the text
    };
    for (const auto& [kind, text] : cases) {
        // Hidden before each call, so every kind has to show the panel itself.
        route->pnl_End->setActive(false);
        route->showEndMSG(kind);
        EXPECT_TRUE(route->pnl_End->activeSelf()) << kind;
        EXPECT_EQ(endText->text, text) << kind;
    }
    // Running into an AI consist asks route control for the crash message.
    ASSERT_TRUE(trainUnit::routeEndMessage);
    // The hook is static and belongs to no particular unit; the assertion before it ends the test
    // if nothing has been installed, as calling an empty one would fail.
    trainUnit::routeEndMessage(1);
    EXPECT_EQ(route->message(), "Mission Failed, you crashed the train");
    // So does the controller's crash.
    route->showEndMSG(0);
    // Kind 0 has just replaced the crash text and the panel is hidden again, so what is found
    // below can come only from setCrash.
    route->pnl_End->setActive(false);
    gp->setCrash();
    // The crash reaches route control when a frame runs, not within setCrash itself.
    rt.runFrames(1);
    EXPECT_TRUE(route->pnl_End->activeSelf());
    EXPECT_EQ(route->message(), "Mission Failed, you crashed the train");
}

}  // namespace

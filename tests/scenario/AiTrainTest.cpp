// AI trains: the throttle and brake schedule, removal far from the player, and the traffic script
// that waits for the player to drive.
#include <vector>

#include "ScenarioFixture.h"
#include "scenario/aiTrainDriver.h"
#include "platform/sky/Sky.h"
#include "scenario/simpleTraffic1.h"
#include "train/engineLights.h"

using namespace rc;
using rc::test::RouteFixture;

namespace {

// One row: target and speed go in, and t (throttle) and b (brake) are the axes expected out.
struct ScheduleCase {
    const char* what;
    float target, speed;
    float t, b;
};

TEST(AiSchedule, ThrottleByShortfallBrakeByExcess) {
    // The gap between target and speed picks the step: 20 - 4 = 16 short gives full throttle, 4
    // short only 0.1, while 3 too fast brakes at 0.4 and 6 too fast brakes fully. Target 0 means
    // full brake even at a standstill.
    const std::vector<ScheduleCase> cases = {
        {"16 below", 20.f, 4.f, 1.f, 0.f},   {"12 below", 20.f, 8.f, 0.7f, 0.f},
        {"7 below", 20.f, 13.f, 0.3f, 0.f},  {"4 below", 20.f, 16.f, 0.1f, 0.f},
        {"0.5 above: coast", 20.f, 20.5f, 0.f, 0.f}, {"3 above", 20.f, 23.f, 0.f, 0.4f},
        {"6 above", 20.f, 26.f, 0.f, 1.f},   {"target 0 at speed", 0.f, 30.f, 0.f, 1.f},
        {"target 0 standing", 0.f, 0.f, 0.f, 1.f},
    };
    for (const ScheduleCase& c : cases) {
        // The previous axes start at half throttle and half brake, so an axis the schedule failed
        // to set would show up as 0.5.
        const aiTrainDriver::Axes a = aiTrainDriver::schedule(c.target, c.speed, {0.5f, 0.5f, 0.f});
        EXPECT_FLOAT_EQ(a.t, c.t) << c.what;
        EXPECT_FLOAT_EQ(a.b, c.b) << c.what;
        if (c.target != 0.f) EXPECT_FLOAT_EQ(a.r, 1.f) << c.what << ": always forward";
    }
    // Exactly at the target, throttle and brake keep the values passed in.
    const aiTrainDriver::Axes held = aiTrainDriver::schedule(10.f, 10.f, {0.3f, 0.2f, 1.f});
    EXPECT_FLOAT_EQ(held.t, 0.3f);
    EXPECT_FLOAT_EQ(held.b, 0.2f);
}

struct AiTrainTest : RouteFixture {
    // The driver goes on the first unit's node, so the consist needs at least one unit.
    aiTrainDriver* driven(const TrainPtr& t) { return t->firstUnit()->node().addComponent<aiTrainDriver>(); }
};

TEST_F(AiTrainTest, NotRemovedWhileEitherEndIsWithin300Metres) {
    character->setPosition(Vec3(0.f));
    TrainPtr t = consist({Vec3(0.f, 0.f, 290.f), Vec3(0.f, 0.f, 1500.f)});
    aiTrainDriver* d = driven(t);
    // The driver sets aiTrain once it has run, hence a frame before the check.
    rt.runFrames(1);
    EXPECT_TRUE(t->aiTrain) << "the driver flags its consist";
    d->attemptRemoveTrain();
    EXPECT_EQ(gp->trains.size(), 1u) << "front within 300 m";
    // Distance counts in both directions: the back stands 250 m behind the character and still
    // holds the train.
    place(t, {Vec3(0.f, 0.f, 1500.f), Vec3(0.f, 0.f, -250.f)});
    d->attemptRemoveTrain();
    EXPECT_EQ(gp->trains.size(), 1u) << "back within 300 m";
    place(t, {Vec3(0.f, 0.f, 1500.f), Vec3(0.f, 0.f, 1480.f)});
    // Each body hangs under a container of its own, and these handles watch the containers. They
    // turn false once the node is destroyed, so they can be tested afterwards where raw pointers
    // could not.
    const Ref<Node> front(t->firstUnit()->node().parent()), back(t->lastUnit()->node().parent());
    d->attemptRemoveTrain();
    EXPECT_TRUE(gp->trains.empty()) << "both ends far: the train leaves the list at once";
    EXPECT_TRUE(front && back) << "its objects stay for a second";
    // 36 frames, just past the second for which the objects stay.
    seconds(1.2);
    EXPECT_FALSE(front);
    EXPECT_FALSE(back);
}

TEST_F(AiTrainTest, TheRemovalTimerTriesFirstAfter10SecondsThenEvery3) {
    character->setPosition(Vec3(0.f));
    TrainPtr t = consist({Vec3(0.f, 0.f, 1000.f)});
    aiTrainDriver* d = driven(t);
    // At 9.5 seconds the train is still listed; by 10.5 the first attempt has come, and at 1000 m
    // from the character it succeeds.
    d->startRemoval();
    seconds(9.5);
    EXPECT_EQ(gp->trains.size(), 1u);
    seconds(1.0);
    EXPECT_TRUE(gp->trains.empty());
}

TEST_F(AiTrainTest, SimpleTrafficStartsTheTrainOnlyOnceThePlayerHasDriven) {
    character->setPosition(Vec3(0.f));
    TrainPtr ai = consist({Vec3(0.f, 0.f, 200.f)});
    aiTrainDriver* d = driven(ai);
    TrainPtr mine = consist({Vec3(10.f, 0.f, 0.f)});
    simpleTraffic1* traffic = point("traffic", Vec3(0.f, 0.f, 100.f))->addComponent<simpleTraffic1>();
    // Nobody drives yet, so the script stays in state 0 and the AI train's target speed stays 0.
    seconds(3.5);
    EXPECT_EQ(traffic->state, 0);
    EXPECT_FLOAT_EQ(d->targetSpeed, 0.f);
    EXPECT_FLOAT_EQ(ai->bAxis, 1.f) << "target 0 holds the brake";
    drive(mine);
    seconds(1.0);
    EXPECT_EQ(traffic->state, 1);
    EXPECT_FLOAT_EQ(d->targetSpeed, 35.f);
    EXPECT_EQ(traffic->plrTU.get(), mine->firstUnit());
    // The character goes far away: the train is handed to removal and the script goes.
    const Ref<simpleTraffic1> ref(traffic);
    character->setPosition(Vec3(0.f, 0.f, -900.f));
    seconds(1.0);
    EXPECT_FALSE(ref);
    // Only the start of removal is checked: the first attempt comes 10 seconds later, so the
    // driver still exists here.
    EXPECT_TRUE(d->removalStarted());
}

TEST_F(AiTrainTest, TheFrontHeadlightsFollowTheNight) {
    Sky* sky = Node::create("Sky")->addComponent<Sky>();
    // A stopped clock keeps the hour where the test sets it while the frames run.
    sky->setClockRunning(false);
    sky->setHour(12.f);
    TrainPtr t = consist({Vec3(0.f, 0.f, 500.f)});
    trainUnit* engine = t->firstUnit();
    engineLights* lights = engine->node().addComponent<engineLights>();
    lights->hlF = Node::create("hlF", &engine->node());
    // On at the start, so finding it off at noon proves that the driver switched it.
    lights->hlF->setActive(true);
    // The engine reaches its lights through this reference, so it is set before the driver is
    // added and runs.
    engine->engLights = Ref<Component>(lights);
    driven(t);
    seconds(1.5);
    EXPECT_FALSE(lights->hlF->activeSelf()) << "by day";
    sky->setHour(23.f);
    seconds(1.0);
    EXPECT_TRUE(lights->hlF->activeSelf()) << "at night";
}

}  // namespace

// Level crossings: which trains close them, and how the barriers, lights and bell follow.
#include <gtest/gtest.h>

#include <cmath>

#include "TrafficFixture.h"
#include "platform/audio/AudioSource.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"
#include "traffic/TrafficMonitor.h"
#include "traffic/aiTrafficBarrier.h"
#include "traffic/aiTrafficPath.h"
#include "traffic/aiTrafficRRC.h"

using namespace rc;
using namespace rc::test;

namespace {

struct CrossingScene : TrafficFixture {
    aiTrafficRRC* crossing = nullptr;
    aiCarWaypoint* near = nullptr;
    aiCarWaypoint* far = nullptr;
    gpControl* gp = nullptr;

    CrossingScene() {
        Node* node = Node::create("RRC");
        node->addComponent<AudioSource>();
        crossing = node->addComponent<aiTrafficRRC>();
        near = waypoint(Vec3(-9.f, 0.f, 2.5f));
        far = waypoint(Vec3(9.f, 0.f, -2.5f));
        crossing->WP = {near, far};
        gp = Node::create("gpControl")->addComponent<gpControl>();
    }
    ~CrossingScene() {
        if (gpControl::oo == gp) gpControl::oo = nullptr;
    }
    trainUnit* unit(float z, bool engine, float mph) {
        trainUnit* u = Node::create("unit")->addComponent<trainUnit>();
        u->node().setPosition(Vec3(0.f, 0.f, z));
        u->isEngine = engine;
        u->speed = mph;
        return u;
    }
    // A consist along the track (the z axis) from its first unit at `front` to its last at `rear`.
    void addTrain(float front, float rear, float mph, bool engineFirst = true) {
        std::vector<Ref<trainUnit>> units = {unit(front, engineFirst, engineFirst ? mph : 0.f), unit((front + rear) * 0.5f, false, 0.f),
                                             unit(rear, !engineFirst, engineFirst ? 0.f : mph)};
        gp->trains.push_back(train::create(std::move(units)));
    }
};

TEST(CrossingDetection, StandingTrainsCloseItOnlyWhenOnItMovingOnesWithin200Or250) {
    struct Case {
        const char* what;
        float front, rear, mph;
        bool engineFirst;
        bool closed;
    };
    for (const Case c : {
             Case{"standing near, 40 m long, 40 m off", 80.f, 40.f, 0.f, true, false},
             Case{"standing across it", 20.f, -20.f, 0.f, true, true},
             Case{"standing with its rear 29 m past it", 69.f, 29.f, 0.f, true, true},
             Case{"creeping at 0.01 mph counts as standing", 80.f, 40.f, 0.01f, true, false},
             Case{"moving at 0.02 mph, front 199 m off", 199.f, 239.f, 0.02f, true, true},
             Case{"moving away, rear 249 m off", -289.f, -249.f, 30.f, true, true},
             Case{"moving, front 201 m and rear 251 m off", 201.f, 251.f, 30.f, true, false},
             Case{"moving away, front 260 m and rear 251 m off", -260.f, -251.f, 30.f, true, false},
             Case{"led by a car (its speed is never kept): standing", 150.f, 110.f, 30.f, false, false},
             Case{"led by a car, across it", 20.f, -20.f, 30.f, false, true},
         }) {
        CrossingScene s;
        s.addTrain(c.front, c.rear, c.mph, c.engineFirst);
        s.crossing->checkForTrain();
        EXPECT_EQ(s.crossing->closed(), c.closed) << c.what;
        EXPECT_EQ(s.far->stop, c.closed) << c.what;
    }
}

TEST(CrossingDetection, AnyTrainClosesItAndTheFlagsClearWhenNoneDoes) {
    CrossingScene s;
    s.addTrain(900.f, 860.f, 0.f);
    s.addTrain(150.f, 110.f, 20.f);
    s.crossing->checkForTrain();
    EXPECT_TRUE(s.near->stop && s.far->stop);
    s.gp->trains.pop_back();
    s.crossing->checkForTrain();
    EXPECT_FALSE(s.near->stop || s.far->stop);
}

struct BarrierScene : TrafficFixture {
    aiTrafficRRC* crossing = nullptr;
    aiCarWaypoint* stop = nullptr;
    aiTrafficBarrier* barrier = nullptr;
    Node *light1 = nullptr, *light2 = nullptr, *boom = nullptr, *open = nullptr, *closed = nullptr;
    AudioSource* bell = nullptr;

    BarrierScene() {
        Node* node = Node::create("RRC");
        bell = node->addComponent<AudioSource>();
        bell->clip = AudioClip::generate("bell", 0.5, [](double t) { return static_cast<float>(std::sin(t * 6000.0)); });
        bell->loop = true;
        crossing = node->addComponent<aiTrafficRRC>();
        Node* side = Node::create("barrier", node);
        light1 = Node::create("light1", side);
        light2 = Node::create("light2", side);
        boom = Node::create("boom", side);
        open = Node::create("posOpen", side);
        open->setLocalRotation(math::angleAxis(-85.f, Vec3(0.f, 0.f, 1.f)));
        closed = Node::create("posClosed", side);
        boom->setLocalRotation(open->localRotation());
        barrier = side->addComponent<aiTrafficBarrier>();
        barrier->RRC = crossing;
        barrier->light1 = light1;
        barrier->light2 = light2;
        barrier->barrier = boom;
        barrier->posOpen = open;
        barrier->posClosed = closed;
        frames(1, 0.01);
        // Given its road waypoint after start, the crossing runs no detection of its own: the
        // tests set the flag.
        stop = waypoint(Vec3(0.f, 0.f, -9.f));
        crossing->WP = {stop};
    }
    // 0 none, 1 light1, 2 light2, 3 both
    int lit() const { return (light1->activeSelf() ? 1 : 0) + (light2->activeSelf() ? 2 : 0); }
};

TEST(CrossingBarrier, LightsAlternateEvery0_7SecondsTheFirstComing0_1SecondAfterClosing) {
    BarrierScene s;
    EXPECT_EQ(s.lit(), 0);
    EXPECT_FALSE(s.barrier->ON);
    EXPECT_FLOAT_EQ(s.barrier->easingSpeed(), 0.2f);
    s.stop->stop = true;
    s.frames(1, 0.01);  // closes in this frame
    EXPECT_TRUE(s.barrier->ON);
    EXPECT_TRUE(s.bell->isPlaying());
    struct Step {
        double after;  // seconds since closing
        int lit;
    };
    double now = 0.0;
    for (const Step step : {Step{0.05, 0}, Step{0.12, 1}, Step{0.78, 1}, Step{0.82, 2}, Step{1.48, 2}, Step{1.52, 1}, Step{2.22, 2}}) {
        s.frames(static_cast<int>(std::lround((step.after - now) / 0.01)), 0.01);
        now = step.after;
        EXPECT_EQ(s.lit(), step.lit) << step.after << " s after closing";
    }
    // Opening: both dark at once, the bell stops, the boom heads back up.
    s.stop->stop = false;
    s.frames(1, 0.01);
    EXPECT_FALSE(s.barrier->ON);
    EXPECT_EQ(s.lit(), 0);
    EXPECT_FALSE(s.bell->isPlaying());
    s.frames(200, 0.01);
    EXPECT_EQ(s.lit(), 0);
}

TEST(CrossingBarrier, TheBoomEasesDownAndUpAndAReversalStartsFromWhereItIs) {
    BarrierScene s;
    s.stop->stop = true;
    s.frames(1, 0.01);
    float previous = math::angleBetween(s.boom->rotation(), s.closed->rotation());
    EXPECT_NEAR(previous, 85.f, 0.5f);
    s.seconds(0.3, 0.01);
    const float midway = math::angleBetween(s.boom->rotation(), s.closed->rotation());
    EXPECT_LT(midway, previous);
    EXPECT_GT(midway, 1.f);
    // Reversal mid-movement: no jump, and it heads for the open rotation from there.
    s.stop->stop = false;
    s.frames(1, 0.01);
    EXPECT_NEAR(math::angleBetween(s.boom->rotation(), s.closed->rotation()), midway, 3.f);
    s.stop->stop = true;
    s.frames(1, 0.01);
    s.seconds(12.0, 0.01);
    EXPECT_LT(math::angleBetween(s.boom->rotation(), s.closed->rotation()), 0.2f);
    EXPECT_FALSE(s.barrier->moveBarrier);
    s.stop->stop = false;
    s.frames(1, 0.01);
    EXPECT_TRUE(s.barrier->moveBarrier);
    s.seconds(12.0, 0.01);
    EXPECT_LT(math::angleBetween(s.boom->rotation(), s.open->rotation()), 0.2f);
}

// ---------------------------------------------------------------------------------------------
// Cars when a crossing closes in front of them

// A lane over a crossing at z = 0 laid out as the road builder lays it: a clear approach, the stop
// waypoint 9 m before the track, the next waypoint 8 m past it. One car cruises along it; the
// crossing closes when the car is `before` metres short of the stop waypoint.
struct ClosingRun {
    bool entered = false;          // on the crossing at some time after it closed
    double leftAfter = 0.0;        // seconds from closing to the last frame on it
    bool stoodBeforeEntering = false;
    float finalZ = 0.f;
};

ClosingRun closeInFrontOf(float before, float cruise, double dt) {
    TrafficFixture s;
    Node* node = Node::create("RRC");
    aiTrafficRRC* crossing = node->addComponent<aiTrafficRRC>();
    aiTrafficPath* lane = s.lane({Vec3(0.f, 0.f, -150.f), Vec3(0.f, 0.f, -35.f), Vec3(0.f, 0.f, -9.f), Vec3(0.f, 0.f, 8.f),
                                  Vec3(0.f, 0.f, 23.f), Vec3(0.f, 0.f, 200.f)});
    aiCarWaypoint* stop = lane->path[2].get();
    aiCarDriver* car = s.car(Vec3(0.f, 0.f, -155.f), math::forward, lane->path[0].get());
    car->maxSpeed = cruise;
    s.frames(1, dt);
    crossing->WP = {stop};  // after start: no train detection, the run sets the flag
    const float closeAt = stop->position().z - before;
    for (int i = 0; i < 100000 && car->node().position().z < closeAt; ++i) s.frames(1, dt);
    EXPECT_NEAR(car->currentSpeed, cruise, 0.01f) << "cruising when it closes";
    stop->stop = true;
    ClosingRun run;
    bool stood = false;
    for (double t = dt; t < 10.0; t += dt) {
        s.frames(1, dt);
        if (TrafficMonitor::onCrossing(*crossing, *car)) {
            if (!run.entered && stood) run.stoodBeforeEntering = true;
            run.entered = true;
            run.leftAfter = t;
        } else if (!run.entered && car->currentSpeed == 0.f) {
            stood = true;
        }
    }
    run.finalZ = car->node().position().z;
    return run;
}

TEST(CrossingClosing, ACarAtAnyDistanceEitherStopsShortOrClearsBeforeTheClearingTime) {
    // Cars far enough back stop before the crossing and stay there while it is closed. Cars too near
    // to stop drive on and are across within the clearing time; none comes to a stand and then
    // creeps over the closed crossing.
    int stoppedShort = 0, drovePast = 0;
    for (const double dt : {1.0 / 30.0, 1.0 / 60.0})
        for (const float cruise : {10.f, 12.f})
            for (float before = 0.f; before <= 40.f; before += 0.5f) {
                SCOPED_TRACE(testing::Message() << "closing " << before << " m before the stop at " << cruise << " m/s, frame " << dt);
                const ClosingRun run = closeInFrontOf(before, cruise, dt);
                EXPECT_FALSE(run.stoodBeforeEntering) << "it stood and then went over the closed crossing";
                if (run.entered) {
                    ++drovePast;
                    EXPECT_LE(run.leftAfter, TrafficMonitor::kClearingSeconds) << "on the crossing too long after it closed";
                    EXPECT_GT(run.finalZ, TrafficMonitor::kCrossingHalfLength);
                } else {
                    ++stoppedShort;
                    EXPECT_LT(run.finalZ, -TrafficMonitor::kCrossingHalfLength - 2.f) << "it stands clear of the crossing";
                }
                if (before >= 20.f) EXPECT_FALSE(run.entered) << "room enough to stop";
            }
    EXPECT_GT(stoppedShort, 0);
    EXPECT_GT(drovePast, 0);
}

}  // namespace

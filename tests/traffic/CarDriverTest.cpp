// The car's spacing and stop rule, its speed changes and its way through lanes, intersections
// and dead ends.
#include <gtest/gtest.h>

#include <cmath>

#include "TrafficFixture.h"
#include "traffic/aiTrafficIntersection.h"

using namespace rc;
using namespace rc::test;

namespace {

struct Spacing : TrafficFixture {
    // A car at the origin looking along +z at cruising speed, with nothing to drive to.
    aiCarDriver* self = nullptr;
    Spacing() {
        self = car(Vec3(0.f));
        self->currentSpeed = kTestMaxSpeed;
    }
};

TEST(CarSpacing, ACarDirectlyAheadStopsBrakesOrSlowsByDistance) {
    struct Case {
        float distance;
        float desired;
        float current;  // after the check, from cruising speed
    };
    const float half = kTestMaxSpeed * 0.5f;
    for (const Case c : {Case{3.f, 0.f, 0.f}, Case{6.99f, 0.f, 0.f}, Case{7.f, 0.f, kTestMaxSpeed}, Case{9.99f, 0.f, kTestMaxSpeed},
                         Case{10.f, half, kTestMaxSpeed}, Case{19.99f, half, kTestMaxSpeed}, Case{20.f, kTestMaxSpeed, kTestMaxSpeed},
                         Case{40.f, kTestMaxSpeed, kTestMaxSpeed}}) {
        Spacing s;
        s.car(Vec3(0.f, 0.f, c.distance));
        s.self->checkInFront();
        EXPECT_FLOAT_EQ(s.self->desiredSpeed, c.desired) << c.distance;
        EXPECT_FLOAT_EQ(s.self->currentSpeed, c.current) << c.distance;
    }
}

TEST(CarSpacing, CarsOffTheBearingByMoreThanAbout18DegreesAreIgnored) {
    struct Case {
        float degrees;  // bearing of the other car from the heading
        bool stops;
    };
    // cos(18.19 deg) = 0.95: the cone is open (dot > 0.95).
    for (const Case c : {Case{0.f, true}, Case{18.f, true}, Case{-18.f, true}, Case{18.4f, false}, Case{45.f, false},
                         Case{90.f, false}, Case{180.f, false}}) {
        Spacing s;
        const float r = c.degrees * math::kDegToRad;
        s.car(Vec3(std::sin(r), 0.f, std::cos(r)) * 5.f);
        s.self->checkInFront();
        EXPECT_EQ(s.self->desiredSpeed == 0.f, c.stops) << c.degrees;
    }
    // An oncoming car in the other lane (5 m across) and one alongside do not hold it up.
    Spacing s;
    s.car(Vec3(5.f, 0.f, 8.f), Vec3(0.f, 0.f, -1.f));
    s.car(Vec3(-3.f, 0.f, 0.5f));
    s.self->checkInFront();
    EXPECT_FLOAT_EQ(s.self->desiredSpeed, kTestMaxSpeed);
}

TEST(CarSpacing, AStopWaypointSlowsInside20AndStopsInside8UnlessACarCloseAheadDecidesFirst) {
    struct Case {
        float waypoint;      // metres ahead
        float carAhead;      // metres ahead, 0: none
        float desired;
        float current;
    };
    const float half = kTestMaxSpeed * 0.5f;
    for (const Case c : {Case{30.f, 0.f, kTestMaxSpeed, kTestMaxSpeed}, Case{20.f, 0.f, kTestMaxSpeed, kTestMaxSpeed},
                         Case{19.9f, 0.f, half, kTestMaxSpeed}, Case{8.f, 0.f, half, kTestMaxSpeed}, Case{7.9f, 0.f, 0.f, kTestMaxSpeed},
                         // A car 15 m ahead only slows it: the scan goes on and the stop still counts.
                         Case{5.f, 15.f, 0.f, kTestMaxSpeed},
                         // A car 5 m ahead ends the rule at once (a dead stop); so does one 9 m ahead.
                         Case{30.f, 5.f, 0.f, 0.f}, Case{15.f, 9.f, 0.f, kTestMaxSpeed}}) {
        Spacing s;
        aiCarWaypoint* stop = s.waypoint(Vec3(0.f, 0.f, c.waypoint));
        stop->stop = true;
        s.self->nextWP = stop;
        if (c.carAhead > 0.f) s.car(Vec3(0.f, 0.f, c.carAhead));
        s.self->checkInFront();
        EXPECT_FLOAT_EQ(s.self->desiredSpeed, c.desired) << c.waypoint << " " << c.carAhead;
        EXPECT_FLOAT_EQ(s.self->currentSpeed, c.current) << c.waypoint << " " << c.carAhead;
    }
    // Without its flag the same waypoint is just a waypoint.
    Spacing s;
    s.self->nextWP = s.waypoint(Vec3(0.f, 0.f, 5.f));
    s.self->checkInFront();
    EXPECT_FLOAT_EQ(s.self->desiredSpeed, kTestMaxSpeed);
}

TEST(CarDriving, SpeedMovesAt8PerSecondSquaredAndAGapBelowOneClosesInOneFrame) {
    TrafficFixture f;
    aiTrafficPath* road = f.lane({Vec3(0.f, 0.f, 5.f), Vec3(0.f, 0.f, 500.f)});
    aiCarDriver* car = f.car(Vec3(0.f), Vec3(0.f, 0.f, 1.f), road->path.front().get());
    car->currentSpeed = kTestMaxSpeed - 0.9f;
    f.frames(1);
    EXPECT_FLOAT_EQ(car->currentSpeed, kTestMaxSpeed);

    // At half speed (as the 10-20 m band leaves it) 9.5 m behind a standing car: it brakes at
    // 8 m/s^2 from the first check on, and stops dead once closer than 7 m, still clear of it.
    TrafficFixture g;
    aiTrafficPath* road2 = g.lane({Vec3(0.f, 0.f, 5.f), Vec3(0.f, 0.f, 500.f)});
    aiCarDriver* follower = g.car(Vec3(0.f), Vec3(0.f, 0.f, 1.f), road2->path.front().get());
    aiCarDriver* leader = g.car(Vec3(0.f, 0.f, 9.5f), Vec3(0.f, 0.f, 1.f));
    leader->maxSpeed = 0.f;
    follower->currentSpeed = kTestMaxSpeed * 0.5f;
    g.frames(1);
    EXPECT_NEAR(follower->currentSpeed, kTestMaxSpeed * 0.5f - 8.f / 30.f, 1e-4f);
    g.seconds(1.0);
    EXPECT_FLOAT_EQ(follower->currentSpeed, 0.f);
    const float gap = math::distance(follower->node().position(), leader->node().position());
    EXPECT_LT(gap, 10.f);
    EXPECT_GT(gap, 6.f);
}

TEST(CarDriving, FollowsALaneTurningAtMost12DegreesPerSecondPerMetrePerSecond) {
    TrafficFixture f;
    aiTrafficPath* road = f.lane({Vec3(0.f, 0.f, 20.f), Vec3(40.f, 0.f, 60.f), Vec3(40.f, 0.f, 200.f)});
    aiCarDriver* car = f.car(Vec3(0.f), Vec3(0.f, 0.f, 1.f), road->path.front().get());
    f.frames(1);
    EXPECT_EQ(car->nextWP.get(), road->path[0].get());
    float worstTurn = 0.f;
    Quat before = car->node().rotation();
    for (int i = 0; i < 30 * 12 && car->waypointIndex() < 2; ++i) {
        const float speed = car->currentSpeed;
        f.frames(1);
        const float turned = math::angleBetween(before, car->node().rotation());
        if (speed > 0.f) worstTurn = std::max(worstTurn, turned / (speed / 30.f));
        before = car->node().rotation();
    }
    EXPECT_EQ(car->nextWP.get(), road->path[2].get());
    EXPECT_LE(worstTurn, 12.f * 1.05f);  // degrees per metre (per second, per m/s of speed)
    // It is listed only at the waypoint it drives to.
    EXPECT_EQ(road->path[2]->inboundCount(), 1);
    EXPECT_EQ(road->path[0]->inboundCount(), 0);
    EXPECT_EQ(road->path[1]->inboundCount(), 0);
}

TEST(CarDriving, AtADeadEndTheCarIsRemovedAndUnregistered) {
    TrafficFixture f;
    aiTrafficPath* road = f.lane({Vec3(0.f, 0.f, 1.f), Vec3(0.f, 0.f, 6.f)});
    aiCarDriver* car = f.car(Vec3(0.f), Vec3(0.f, 0.f, 1.f), road->path.front().get());
    const Ref<aiCarDriver> ref(car);
    f.frames(1);  // start; the first waypoint is within reach at once
    f.seconds(2.0);
    EXPECT_FALSE(ref);
    EXPECT_EQ(f.general->totalCars, 0);
    EXPECT_TRUE(f.general->allCars.empty());
    EXPECT_EQ(road->path[1]->inboundCount(), 0);
    EXPECT_TRUE(road->path[1]->inboundAICars.empty());
}

TEST(CarDriving, ALaneEndingAtAnIntersectionHandsTheCarARouteAndTheCarLeavesItPastTheEntry) {
    TrafficFixture f;
    Node* node = Node::create("crossroads");
    aiTrafficIntersection* crossing = node->addComponent<aiTrafficIntersection>();
    // One usable route: entry 0 at z = 30, straight on to exit 2 at z = 60 (the others inactive).
    for (int k = 0; k < 4; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        crossing->wpIN[i] = f.waypoint(Vec3(0.f, 0.f, 30.f), "WPin" + std::to_string(k), node);
        crossing->wpIN[i]->IN = true;
        crossing->wpIN[i]->intersection = crossing;
        crossing->wpTP[i] = f.waypoint(Vec3(0.f, 0.f, 45.f), "WPtp" + std::to_string(k), node);
        crossing->wpOUT[i] = f.waypoint(Vec3(0.f, 0.f, 60.f), "WPout" + std::to_string(k), node);
        if (k != 2) crossing->wpOUT[i]->node().setActive(false);
    }
    aiTrafficPath* after = f.lane({Vec3(0.f, 0.f, 90.f), Vec3(0.f, 0.f, 400.f)});
    crossing->wpOUT[2]->connectWP = after->path.front();
    aiTrafficPath* before = f.lane({Vec3(0.f, 0.f, 10.f)});
    before->path.back()->connectWP = crossing->wpIN[0];
    aiCarDriver* car = f.car(Vec3(0.f), Vec3(0.f, 0.f, 1.f), before->path.front().get());

    ASSERT_TRUE(f.rt.runUntil([&] { return car->lastIN.get() != nullptr; }, 200));
    EXPECT_EQ(car->nextWP.get(), crossing->wpIN[0].get());
    ASSERT_EQ(car->path.size(), 3u);
    EXPECT_EQ(car->path[2].get(), crossing->wpOUT[2].get());
    EXPECT_EQ(crossing->inboundCount(), 1);
    // Still inbound just past the entry; gone once more than 10 m past it.
    ASSERT_TRUE(f.rt.runUntil([&] { return car->node().position().z > 35.f; }, 300));
    EXPECT_EQ(crossing->inboundCount(), 1);
    ASSERT_TRUE(f.rt.runUntil([&] { return car->node().position().z > 41.f; }, 300));
    EXPECT_EQ(crossing->inboundCount(), 0);
    EXPECT_FALSE(car->lastIN);
    ASSERT_TRUE(f.rt.runUntil([&] { return car->path.size() == 2u; }, 600));
    EXPECT_EQ(car->nextWP.get(), after->path.front().get());
}

}  // namespace

// Spawn points: the car cap by frame rate, busy intersection entries, and what a new car is.
#include <gtest/gtest.h>

#include "TrafficFixture.h"
#include "traffic/aiCarSpawn.h"
#include "traffic/aiTrafficIntersection.h"

using namespace rc;
using namespace rc::test;

namespace {

// Places a spawn point 15 m before the start of a straight lane and checks when it creates a car
// and in what state. The car limit depends on two values that the tests set by hand, the meter's
// currentFPS and the register's totalCars. carsAlive counts the real car objects instead, so the
// two counts can differ. Some tests call spawnCar directly, and one lets the spawn point's own
// timer run.
struct SpawnScene : TrafficFixture {
    aiTrafficPath* road = lane({Vec3(0.f, 0.f, 10.f), Vec3(0.f, 0.f, 300.f)});
    aiCarSpawn* spawn = nullptr;
    SpawnScene() {
        Node* n = Node::create("carSpawn");
        n->setPosition(Vec3(0.f, 0.f, -5.f));
        spawn = n->addComponent<aiCarSpawn>();
        spawn->firstWP = road->path.front();
        spawn->aiCarLibrary = {Prefabs::find(kTestCar)};
    }
    int carsAlive() const {
        int n = 0;
        for (const aiCarDriver* c : rt.findObjectsOfType<aiCarDriver>()) n += c->destroyed() ? 0 : 1;
        return n;
    }
};

TEST(CarSpawn, TheCapIs40At29FramesPerSecondOrMoreAnd20Below) {
    struct Case {
        float fps;
        int alive;
        bool creates;
    };
    for (const Case c : {Case{10.f, 0, true}, Case{28.f, 19, true}, Case{28.f, 20, false}, Case{28.f, 39, false},
                         Case{29.f, 20, true}, Case{29.f, 39, true}, Case{29.f, 40, false}, Case{60.f, 40, false},
                         Case{60.f, 55, false}}) {
        SpawnScene s;
        // No frame runs between this and spawnCar, since the meter would replace the value with
        // its own reading.
        s.fps->currentFPS = c.fps;
        s.general->totalCars = c.alive;
        s.spawn->spawnCar();
        EXPECT_EQ(s.general->totalCars, c.alive + (c.creates ? 1 : 0)) << c.fps << " fps, " << c.alive << " cars";
        // totalCars was only a number, so at most the one new car really exists.
        EXPECT_EQ(s.carsAlive(), c.creates ? 1 : 0) << c.fps << " fps, " << c.alive << " cars";
    }
}

TEST(CarSpawn, ANewCarStandsAtTheSpawnPointHeadingForItsFirstWaypointAndIsListedThere) {
    SpawnScene s;
    s.frames(1);  // the spawn point turns to its first waypoint
    // Set after the frame, because the meter writes its own value while frames run.
    s.fps->currentFPS = 30.f;
    s.spawn->spawnCar();
    ASSERT_EQ(s.general->allCars.size(), 1u);
    const aiCarDriver* car = s.general->allCars.front().get();
    EXPECT_EQ(car->nextWP.get(), s.road->path.front().get());
    // The new car also enters itself in the waypoint's inbound list, which the choice of exits
    // relies on.
    EXPECT_EQ(s.road->path.front()->inboundCount(), 1);
    EXPECT_NEAR(math::distance(car->node().position(), Vec3(0.f, 0.f, -5.f)), 0.f, 1e-4f);
    EXPECT_GT(glm::dot(car->node().forward(), Vec3(0.f, 0.f, 1.f)), 0.999f);
}

TEST(CarSpawn, TheFirstCarComesWithin10SecondsAndTheNextOnes2To5SecondsApart) {
    SpawnScene s;
    std::vector<double> times;
    const aiCarDriver* last = nullptr;
    // One minute at 30 frames per second. Even with the longest waits, 10 s and then 5 s each, the
    // tenth car comes near 55 s. With the shortest there are about 31 cars, still below the cap of
    // 40.
    for (int frame = 0; frame < 30 * 60; ++frame) {
        s.frames(1);
        const aiCarDriver* newest = s.general->allCars.empty() ? nullptr : s.general->allCars.back().get();
        if (newest && newest != last) times.push_back(s.rt.time());
        last = newest;
    }
    ASSERT_GE(times.size(), 10u);
    // A car appears on the first frame after its time is up, so the upper limits allow one frame
    // more.
    EXPECT_LE(times.front(), 10.0 + 1.0 / 30.0);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 2.0 - 1e-6) << i;
        EXPECT_LE(times[i] - times[i - 1], 5.0 + 1.0 / 30.0 + 1e-6) << i;
    }
}

TEST(CarSpawn, AnEntryWithThreeCarsInboundCreatesNothing) {
    for (const int inbound : {2, 3, 4}) {
        SpawnScene s;
        Node* node = Node::create("crossroads");
        aiTrafficIntersection* crossing = node->addComponent<aiTrafficIntersection>();
        // Only this entry of the intersection is set up, because the spawn check looks at the
        // traffic inbound to it.
        aiCarWaypoint* entry = s.waypoint(Vec3(0.f, 0.f, 10.f), "WPin0", node);
        entry->IN = true;
        entry->intersection = crossing;
        s.spawn->firstWP = entry;
        for (int i = 0; i < inbound; ++i) crossing->inboundTraffic.emplace_back(s.car(Vec3(0.f, 0.f, 100.f + 20.f * i)));
        // The helper has already counted the waiting cars in totalCars, so only the difference
        // shows a new one. With at most four cars the cap of 40 plays no part.
        const int before = s.general->totalCars;
        s.fps->currentFPS = 30.f;
        s.spawn->spawnCar();
        EXPECT_EQ(s.general->totalCars - before, inbound <= 2 ? 1 : 0) << inbound;
    }
}

}  // namespace

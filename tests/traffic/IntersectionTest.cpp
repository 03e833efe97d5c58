// Routes through an intersection (the candidate order, priority exits, missing exits) and the
// yielding of entries 1 and 3 to traffic on entries 0 and 2.
#include <gtest/gtest.h>

#include <set>

#include "TrafficFixture.h"
#include "traffic/aiTrafficIntersection.h"

using namespace rc;
using namespace rc::test;

namespace {

// Builds a four-armed intersection by hand and checks which routes it hands out and when it holds
// cars back. Arm k points along +x, +z, -x and -z for k = 0 to 3, with the entry 12 m out, the
// turning point 3 m out and the exit 1 m above the entry. Exits are numbered relative to the
// entry: k + 1 is right, k + 2 straight on, k + 3 left, modulo 4. Route tests call generateWPts
// directly, while yield tests first register a car through initCar and then read the entries' stop
// flags.
struct Crossroads : TrafficFixture {
    aiTrafficIntersection* crossing = nullptr;
    Crossroads() {
        Node* node = Node::create("crossroads");
        crossing = node->addComponent<aiTrafficIntersection>();
        for (int k = 0; k < 4; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            const float yaw = (90.f - 90.f * k) * math::kDegToRad;
            const Vec3 d(std::sin(yaw), 0.f, std::cos(yaw));
            crossing->wpIN[i] = waypoint(d * 12.f, "WPin" + std::to_string(k), node);
            crossing->wpIN[i]->IN = true;
            crossing->wpIN[i]->intersection = crossing;
            crossing->wpTP[i] = waypoint(d * 3.f, "WPtp" + std::to_string(k), node);
            crossing->wpOUT[i] = waypoint(d * 12.f + Vec3(0.f, 1.f, 0.f), "WPout" + std::to_string(k), node);
        }
    }
    int exitOf(const std::vector<Ref<aiCarWaypoint>>& route) const {
        for (int k = 0; k < 4; ++k)
            if (route[2].get() == crossing->wpOUT[static_cast<std::size_t>(k)].get()) return k;
        return -1;
    }
    // Exits chosen from entry k over many arrivals.
    std::set<int> exitsFrom(int k, int trials = 200) {
        std::set<int> exits;
        for (int i = 0; i < trials; ++i) exits.insert(exitOf(crossing->generateWPts(*crossing->wpIN[static_cast<std::size_t>(k)])));
        return exits;
    }
};

TEST(IntersectionRoutes, CandidatesInOrderWithPriorityAndMissingExits) {
    struct Case {
        const char* what;
        std::set<int> missing;   // exits (relative: k + n) whose node is inactive
        int priority;            // relative exit with priority, -1 none
        int headingThere;        // cars already heading to that exit
        std::set<int> chosen;    // relative exits seen
    };
    // One car heading for a priority exit still leaves it free, while two make it busy. On the
    // left, priority has no effect, because straight on and left remain a free choice.
    for (const Case c : {Case{"free choice: straight on or left, never right", {}, -1, 0, {2, 3}},
                         Case{"a free priority exit on the right takes everyone", {}, 1, 1, {1}},
                         Case{"a busy priority exit is passed over", {}, 1, 2, {2, 3}},
                         Case{"a free priority exit straight on takes everyone", {}, 2, 0, {2}},
                         Case{"a priority exit on the left changes nothing", {}, 3, 0, {2, 3}},
                         Case{"a T without the left exit: straight on stands", {3}, -1, 0, {2}},
                         Case{"a T without the way straight on: left", {2}, -1, 0, {3}},
                         Case{"only the right turn exists", {2, 3}, -1, 0, {1}}}) {
        // The same rules must hold from each entry, so the missing and priority exits are placed
        // relative to k. For entry 3, relative exit 2 is wpOUT[(3 + 2) % 4], which is wpOUT[1].
        for (int k = 0; k < 4; ++k) {
            Crossroads x;
            for (const int n : c.missing) x.crossing->wpOUT[static_cast<std::size_t>((k + n) % 4)]->node().setActive(false);
            if (c.priority >= 0) {
                aiCarWaypoint* exit = x.crossing->wpOUT[static_cast<std::size_t>((k + c.priority) % 4)].get();
                exit->priority = true;
                // The cars stand 100 m or more away, so only their place in the exit's inbound
                // list matters here, not their position.
                for (int i = 0; i < c.headingThere; ++i) exit->addInbound(x.car(Vec3(100.f + 10.f * i, 0.f, 0.f)));
            }
            std::set<int> relative;
            // Turns an absolute exit back into a relative one. Adding 4 keeps the value from going
            // negative: exit 0 from entry 3 gives (0 - 3 + 4) % 4 = 1, a right turn.
            for (const int exit : x.exitsFrom(k)) relative.insert((exit - k + 4) % 4);
            EXPECT_EQ(relative, c.chosen) << c.what << ", entry " << k;
        }
    }
}

TEST(IntersectionRoutes, TheRouteIsEntryTurningPointExit) {
    Crossroads x;
    // Priority removes the random choice, so a single call is enough to know the route.
    x.crossing->wpOUT[1]->priority = true;  // entry 0 turns right
    auto route = x.crossing->generateWPts(*x.crossing->wpIN[0]);
    EXPECT_EQ(route[0].get(), x.crossing->wpIN[0].get());
    // A right turn from entry 0 goes by turning point 3, the neighbour on the other side, and not
    // by the entry's own.
    EXPECT_EQ(route[1].get(), x.crossing->wpTP[3].get());
    EXPECT_EQ(route[2].get(), x.crossing->wpOUT[1].get());
    x.crossing->wpOUT[1]->node().setActive(false);
    // With right and straight on both inactive, left is the one exit remaining for entry 0.
    x.crossing->wpOUT[2]->node().setActive(false);
    route = x.crossing->generateWPts(*x.crossing->wpIN[0]);  // left: the entry's own turning point
    EXPECT_EQ(route[1].get(), x.crossing->wpTP[0].get());
    EXPECT_EQ(route[2].get(), x.crossing->wpOUT[3].get());
    // A waypoint not named as an entry gets three empty slots.
    aiCarWaypoint* stray = x.waypoint(Vec3(0.f), "WPin7");
    route = x.crossing->generateWPts(*stray);
    ASSERT_EQ(route.size(), 3u);
    EXPECT_TRUE(!route[0] && !route[1] && !route[2]);
}

TEST(IntersectionYield, Entries1And3StopWhileACarOn0Or2IsNearOrJustPast) {
    struct Case {
        int entry;        // the other car's entry
        float distance;   // metres from it
        bool passed;      // its next waypoint is beyond the entry
        bool stops;
    };
    // The limit before the entry is exclusive: 29.9 m stops the side entries and 30 m does not.
    // Past the entry, 1 m still stops them and 1.5 m no longer does. Cars on entries 1 and 3 hold
    // nobody back, even at 5 m.
    for (const Case c : {Case{0, 25.f, false, true}, Case{2, 29.9f, false, true}, Case{0, 30.f, false, false},
                         Case{2, 45.f, false, false}, Case{0, 0.8f, true, true}, Case{2, 1.f, true, true},
                         Case{0, 1.5f, true, false}, Case{1, 5.f, false, false}, Case{3, 5.f, false, false}}) {
        Crossroads x;
        aiCarWaypoint* entry = x.crossing->wpIN[static_cast<std::size_t>(c.entry)].get();
        const Vec3 out = glm::normalize(entry->position());
        // Distance is measured along the arm. A car that has passed is placed on the inner side,
        // towards the centre, and both kinds face inwards.
        aiCarDriver* car = x.car(entry->position() + out * (c.passed ? -c.distance : c.distance), -out);
        x.crossing->initCar(*entry, *car);
        // Position alone does not mark a car as past the entry, so its target is moved on to
        // path[1], the turning point of the route that initCar gave it.
        if (c.passed) car->nextWP = car->path[1];
        x.crossing->yieldTrafficV2();
        EXPECT_EQ(x.crossing->wpIN[1]->stop, c.stops) << c.entry << " at " << c.distance;
        EXPECT_EQ(x.crossing->wpIN[3]->stop, c.stops) << c.entry << " at " << c.distance;
        EXPECT_FALSE(x.crossing->wpIN[0]->stop);
        EXPECT_FALSE(x.crossing->wpIN[2]->stop);
    }
}

TEST(IntersectionYield, RunsOneSecondAfterStartThenEveryQuarterSecond) {
    Crossroads x;
    aiCarWaypoint* entry = x.crossing->wpIN[0].get();
    aiCarDriver* car = x.car(entry->position() + Vec3(20.f, 0.f, 0.f), Vec3(-1.f, 0.f, 0.f));
    x.crossing->initCar(*entry, *car);
    // The car stands 20 m before entry 0, inside the 30 m limit. Standing still, it keeps the
    // yield condition true for the whole wait.
    car->maxSpeed = 0.f;  // it waits there
    // 27 frames are 0.9 s, before the first run. Six more make 1.1 s, just after it.
    x.frames(27);
    EXPECT_FALSE(x.crossing->wpIN[1]->stop);
    x.frames(6);
    EXPECT_TRUE(x.crossing->wpIN[1]->stop);
    // Emptying the list takes away the reason to stop, but the flag clears only at the next run.
    // Nine frames are 0.3 s, enough to include one.
    x.crossing->inboundTraffic.clear();
    x.frames(9);
    EXPECT_FALSE(x.crossing->wpIN[1]->stop);
}

}  // namespace

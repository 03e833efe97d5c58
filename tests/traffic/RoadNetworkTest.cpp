// The first level's road network as built from its data file, and the file's errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/traffic/RoadNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "traffic/aiCarWaypoint.h"
#include "traffic/aiTrafficIntersection.h"
#include "traffic/aiTrafficPath.h"
#include "traffic/aiTrafficRRC.h"

using namespace rc;

namespace {

// Builds road networks from JSON text and checks the scene objects, the statistics and the error
// messages that come out. The level's file is read whole into a string and handed to
// buildRoadNetwork, then the lanes, intersections and crossings are looked up in the runtime and
// followed through their waypoint links. A file that cannot be opened gives an empty string here,
// so it shows up as a failed build in the first test. The error cases pass small JSON texts
// written in place.
std::string levelRoads() {
    std::ifstream in(std::string(RC_TRAFFIC_ASSETS) + "/" + content::kP2_0RoadsFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RoadNetwork, TheFirstLevelHasItsRoadsJoinedUp) {
    Runtime rt;
    Log::setQuiet(true);
    content::RoadNetworkStats stats;
    std::string error;
    ASSERT_TRUE(content::buildRoadNetwork(levelRoads(), "P2_0_roads.json", &error, &stats)) << error;
    EXPECT_EQ(stats.intersections, 2);
    EXPECT_EQ(stats.lanes, 10);
    EXPECT_EQ(stats.crossings, 2);
    EXPECT_EQ(stats.spawns, 3);
    EXPECT_GT(stats.roadLength, 3000.f);

    int deadEnds = 0;
    for (const aiTrafficPath* lane : rt.findObjectsOfType<aiTrafficPath>()) {
        ASSERT_GE(lane->path.size(), 2u);
        // A lane's first waypoint carries the INp mark and points back to its lane. This is the
        // link a car arriving from an intersection exit needs to find the lane.
        EXPECT_TRUE(lane->path.front()->INp);
        EXPECT_EQ(lane->path.front()->path.get(), lane);
        const aiCarWaypoint* end = lane->path.back()->connectWP.get();
        // A lane may end without a connection, where the road leaves the map. If it has one, it
        // must lead to an intersection entry.
        if (!end) ++deadEnds;
        else EXPECT_TRUE(end->IN) << lane->node().name();
        // Cars can follow it: no two waypoints closer than a car's switching distance.
        for (std::size_t i = 1; i < lane->path.size(); ++i)
            EXPECT_GT(math::distance(lane->path[i - 1]->position(), lane->path[i]->position()), 6.f) << lane->node().name() << " " << i;
    }
    // Of the ten lanes, three end freely, so the other seven run into an entry.
    EXPECT_EQ(deadEnds, 3);
    for (const aiTrafficIntersection* crossing : rt.findObjectsOfType<aiTrafficIntersection>())
        for (std::size_t k = 0; k < 4; ++k) {
            const aiCarWaypoint* exit = crossing->wpOUT[k].get();
            // Entries, exits and turning points must be set for all four arms, even for an arm
            // that does not exist. Such an arm is marked by its inactive exit node, and only
            // active exits need a lane to lead into.
            ASSERT_TRUE(exit && crossing->wpIN[k] && crossing->wpTP[k]);
            if (exit->node().activeSelf()) EXPECT_TRUE(exit->connectWP && exit->connectWP->INp) << crossing->node().name() << " " << k;
        }
    // Each crossing holds both directions, each from a stop waypoint approached over a clear stretch
    // long enough to slow down and stop.
    for (const aiTrafficRRC* crossing : rt.findObjectsOfType<aiTrafficRRC>()) {
        ASSERT_EQ(crossing->WP.size(), 2u);
        for (const Ref<aiCarWaypoint>& stop : crossing->WP) {
            const aiCarWaypoint* wp = stop.get();
            ASSERT_TRUE(wp);
            // Measured in the crossing's own space, so the test holds whichever way the crossing
            // is turned. The stop points lie between 8.5 m and 9.5 m from its centre line, and
            // fabs accepts either side.
            const Vec3 local = crossing->node().inverseTransformPoint(wp->position());
            EXPECT_NEAR(std::fabs(local.z), 9.f, 0.5f);
            // A stop waypoint is an ordinary waypoint of a lane, and its parent node carries that
            // lane. The lane is searched for it to measure the gap from the waypoint before, which
            // must be 25 m or more.
            const aiTrafficPath* lane = wp->node().parent()->getComponent<aiTrafficPath>();
            ASSERT_TRUE(lane);
            for (std::size_t i = 1; i < lane->path.size(); ++i)
                if (lane->path[i].get() == wp) EXPECT_GE(math::distance(lane->path[i - 1]->position(), wp->position()), 25.f);
        }
    }
}

TEST(RoadNetwork, BadDataIsRefusedWithItsPathAndNothingIsBuilt) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Arms 0 to 2 exist and arm 3 does not. The missing-arm text after the loop depends on this.
    const std::string intersection = R"({"name": "I1", "at": [0, 0], "arm0Yaw": 0, "arms": [1, 1, 1, 0]})";
    // Each text breaks one rule, and the message names the place by its path. A halfWidth of 2 is
    // refused beside a lane of 2.5, and a road running from end to end needs more than one point.
    for (const Case& c : {
             Case{"{", "not valid JSON"},
             Case{R"({"lane": 2.5, "halfWidth": 4, "roads": []})", "$.intersections: missing"},
             Case{R"({"lane": "wide", "halfWidth": 4, "intersections": [], "roads": []})", "$.lane: expected a number"},
             Case{R"({"lane": 2.5, "halfWidth": 2, "intersections": [], "roads": []})", "$.halfWidth"},
             Case{R"({"lane": 2.5, "halfWidth": 4, "intersections": [], "roads": [{"name": "a", "from": "I9:0", "to": "end", "points": [[0, 0], [0, 50]]}]})",
                  "$.roads[0].from: no intersection named \"I9\""},
             Case{R"({"lane": 2.5, "halfWidth": 4, "intersections": [], "roads": [{"name": "a", "from": "end", "to": "end", "points": [[0, 0]]}]})",
                  "$.roads[0].points"},
             Case{R"({"lane": 2.5, "halfWidth": 4, "intersections": [], "roads": [{"name": "a", "from": "end", "to": "end", "points": [[0, 0], [0, "x"]]}]})",
                  "$.roads[0].points[1][1]: expected a number"},
         }) {
        // A new runtime for each case, so a RoadNetwork node found below could only come from this
        // text.
        Runtime rt;
        std::string error;
        EXPECT_FALSE(content::buildRoadNetwork(c.json, "roads.json", &error)) << c.json;
        // The file name passed in must lead the message, so that an error can be traced to its
        // file.
        EXPECT_NE(error.find("roads.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(rt.findNode("RoadNetwork"));
    }
    Runtime rt;
    std::string error;
    // The road starts at I1:3, the arm marked 0 above. The name I1 is found, so the error is about
    // the arm and not about an unknown intersection.
    const std::string missingArm = R"({"lane": 2.5, "halfWidth": 4, "intersections": [)" + intersection +
                                   R"(], "roads": [{"name": "a", "from": "I1:3", "to": "end", "points": [[0, 50]]}]})";
    EXPECT_FALSE(content::buildRoadNetwork(missingArm, "roads.json", &error));
    EXPECT_NE(error.find("$.roads[0].from: arm 3 of I1 does not exist"), std::string::npos) << error;
    // The road list is empty, so no crossing can find the road it names.
    const std::string badCrossing = R"({"lane": 2.5, "halfWidth": 4, "intersections": [], "roads": [], "crossings": [{"road": "b", "at": [0, 0]}]})";
    EXPECT_FALSE(content::buildRoadNetwork(badCrossing, "roads.json", &error));
    EXPECT_NE(error.find("$.crossings[0].road: no road named \"b\""), std::string::npos) << error;
}

}  // namespace

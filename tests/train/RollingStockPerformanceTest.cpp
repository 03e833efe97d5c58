// The rolling stock's honest figures on level track: acceleration of the road engine alone and
// with six coaches, and the full-brake stopping distance from 30 mph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "DrivingFixture.h"
#include "content/rollingstock/RollingStock.h"
#include "platform/physics/RailGrip.h"
#include "train/Bogie.h"

using namespace rc;
using namespace rc::content;

namespace {

struct PerformanceTest : test::DrivingFixture {
    PerformanceTest() { graded = false; }

    // Simulated seconds from standstill at full throttle until the engine reads `mph`.
    double timeTo(const TrainPtr& t, float mph, double limit) {
        drive(t, 10.f, 0.f, 1.f);
        const double start = rt.time();
        while (rt.time() - start < limit) {
            rt.runFrames(1, Runtime::kFixedStep);
            if (speedMph(*t->firstUnit()) >= mph) return rt.time() - start;
        }
        return limit;
    }
};

TEST_F(PerformanceTest, RoadEngineAloneReaches30MphInUnder20Seconds) {
    TrainPtr t = place({stock::kDieselRoad}, 0.f, -1000.f);
    settle();
    const double seconds = timeTo(t, 30.f, 40.0);
    std::printf("road engine alone, 0-30 mph: %.1f s\n", seconds);
    EXPECT_LT(seconds, 20.0);
    EXPECT_GT(seconds, 8.0) << "a 110 t engine does not leap";
}

TEST_F(PerformanceTest, RoadEngineWithSixCoachesReaches30MphIn40To90Seconds) {
    TrainPtr t = place({stock::kDieselRoad, stock::kCoach, stock::kCoach, stock::kCoach, stock::kCoach, stock::kCoach,
                        stock::kCoach},
                       0.f, 200.f);
    settle();
    const double seconds = timeTo(t, 30.f, 120.0);
    std::printf("road engine + 6 coaches, 0-30 mph: %.1f s\n", seconds);
    EXPECT_GE(seconds, 40.0);
    EXPECT_LE(seconds, 90.0);
    for (const auto& u : t->units) EXPECT_FALSE(u->derailed);
}

TEST_F(PerformanceTest, FullBrakeFrom30MphStopsIn150To350Metres) {
    TrainPtr t = place({stock::kDieselRoad, stock::kCoach, stock::kCoach, stock::kCoach}, 0.f, -900.f);
    settle();
    ASSERT_LT(timeTo(t, 30.f, 120.0), 120.0);
    gp->tAxis = 0.f;
    gp->bAxis = 1.f;
    const Vec3 from = t->firstUnit()->node().position();
    const double start = rt.time();
    while (speedMph(*t->firstUnit()) > 0.05f && rt.time() - start < 120.0) rt.runFrames(1, Runtime::kFixedStep);
    const float metres = math::distance(t->firstUnit()->node().position(), from);
    std::printf("full brake from 30 mph: %.0f m in %.1f s\n", metres, rt.time() - start);
    EXPECT_GE(metres, 150.f);
    EXPECT_LE(metres, 350.f);
}

}  // namespace

namespace {

// A long straight that runs into a 90 degree arc of radius 200 m to the right.
std::vector<Vec3> straightThenCurve(float x, float straight, float radius) {
    std::vector<Vec3> line;
    for (float z = -straight; z < 0.f; z += 5.f) line.emplace_back(x, 0.f, z);
    for (int i = 0; i <= 180; ++i) {
        const float a = (90.f * math::kDegToRad) * static_cast<float>(i) / 180.f;
        line.emplace_back(x + radius * (1.f - std::cos(a)), 0.f, radius * std::sin(a));
    }
    for (float s = 5.f; s <= 200.f; s += 5.f) line.emplace_back(x + radius + s, 0.f, radius);
    return line;
}

struct CurveTest : PerformanceTest {
    // Runs the consist up to `mph` on the straight, then coasts it through the arc; returns the
    // smallest "up" of any body (1 = upright) and whether every rail grip stayed in its channel.
    std::pair<float, bool> runThrough(float mph) {
        content::buildTrackAlong("curve", straightThenCurve(0.f, 1600.f, 200.f));
        tracks.insert(0);
        TrainPtr t = place({stock::kDieselRoad, stock::kCoach, stock::kCoach}, 0.f, -1500.f);
        settle();
        drive(t, 10.f, 0.f, 1.f);
        trainUnit& engine = *t->firstUnit();
        while (speedMph(engine) < mph && engine.node().position().z < -60.f) rt.runFrames(1, Runtime::kFixedStep);
        gp->tAxis = 0.f;
        float lowestUp = 1.f;
        bool guided = true;
        while (t->lastUnit()->node().position().x < 210.f && rt.time() < 600.0) {
            rt.runFrames(1, Runtime::kFixedStep);
            for (const auto& u : t->units) {
                lowestUp = std::min(lowestUp, u->node().up().y);
                for (const auto& b : u->bogies)
                    if (const RailGrip* g = b->railGrips->getComponent<RailGrip>())
                        guided = guided && std::abs(g->lateralError(0)) < 0.05f && std::abs(g->lateralError(1)) < 0.05f;
            }
        }
        std::printf("R 200 at %.1f mph: lowest up %.3f, guided %d\n", speedMph(engine), lowestUp, guided);
        return {lowestUp, guided};
    }
};

TEST_F(CurveTest, Radius200IsSafeAt55Mph) {
    const auto [lowestUp, guided] = runThrough(55.f);
    EXPECT_GT(lowestUp, 0.97f);
    EXPECT_TRUE(guided);
}

}  // namespace

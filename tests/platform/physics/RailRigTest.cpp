// The rail rig: two-bogie units on generated track of 1 m segments, held by their rail grips,
// switched by a junction's enabled guide, and coupled by a clamp's rod.
#include <cmath>

#include "PhysicsFixture.h"
#include "RailRig.h"

using namespace rc;

namespace {

struct RailRigTest : test::PhysicsFixture {
    // Holds `speed` with the motors (up to 8 kN m a wheel), as a driver would.
    static void cruise(rig::Unit& u, float speed) {
        u.setMotor(std::clamp((speed - u.speed()) * 8000.f, 0.f, 8000.f));
    }
};

TEST_F(RailRigTest, AUnitRunsTheMeasuringRouteAt20MetresASecondOnItsGrips) {
    const rig::Track track = rig::measuringRoute(100);
    rig::buildTrack(track, "piece");
    rig::Unit unit = rig::buildUnit(track, 100, 20.f);
    float worstError = 0.f;
    int derailedSteps = 0;
    double minSpeed = 1e9;
    // From the start of the curves to the end of the grade.
    const double end = track.length() - 100;
    int guard = 0;
    for (;;) {
        cruise(unit, 20.f);
        steps(1);
        const double travelled = glm::distance(unit.body->position(), track.st.front().p);
        (void)travelled;
        if (++guard > 50 * 120) break;
        if (rt.physicsStepCount() > 50) {
            worstError = std::max(worstError, unit.maxGripError());
            if (unit.wheelsOnRails() < 8) ++derailedSteps;
            minSpeed = std::min(minSpeed, double(unit.speed()));
        }
        // Stop once the body has passed the end of the grade.
        const rig::Station last = track.frameAt(end);
        if (glm::dot(unit.body->position() - last.p, last.t) > 0) break;
    }
    EXPECT_LT(guard, 50 * 120) << "the unit never reached the end of the grade";
    EXPECT_EQ(derailedSteps, 0);
    EXPECT_LT(worstError, 0.005f);
    EXPECT_GT(minSpeed, 18.f);
    for (Node* b : unit.bogies) EXPECT_LT(std::fabs(track.lateral(b->position())), 0.01) << b->name();
}

TEST_F(RailRigTest, AJunctionsEnabledGuideDecidesTheRoute) {
    // The main line runs straight on; the branch leaves it at 100 m on a 15 deg right-hand R 200 arc.
    // Both have rails; only one of the two guides beyond the toe is enabled.
    rig::Track main;
    main.straight(100).straight(250);
    rig::Track branch;
    branch.straight(100).arc(200, 15).straight(200);
    struct Case {
        const char* name;
        bool toBranch;
    } cases[] = {{"main", false}, {"branch", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime fresh;
        auto mainPieces = rig::buildTrack(main, "main");
        auto branchPieces = rig::buildTrack(branch, "branch", 1);
        mainPieces[1].guide->setEnabled(!c.toBranch);
        for (auto& p : branchPieces) p.guide->setEnabled(c.toBranch);
        rig::Unit unit = rig::buildUnit(main, 60, 20.f);
        for (int i = 0; i < 50 * 10; ++i) {
            cruise(unit, 20.f);
            fresh.runFrames(1, Runtime::kFixedStep);
        }
        const rig::Track& expected = c.toBranch ? branch : main;
        const rig::Track& other = c.toBranch ? main : branch;
        for (Node* b : unit.bogies) {
            EXPECT_LT(std::fabs(expected.lateral(b->position())), 0.01) << b->name();
            EXPECT_GT(std::fabs(other.lateral(b->position())), 3.0) << b->name();
        }
        EXPECT_EQ(unit.wheelsOnRails(), 8);
    }
}

TEST_F(RailRigTest, WithItsGripsDeactivatedAUnitFallsOffInTheCurve) {
    const rig::Track track = rig::measuringRoute(100);
    rig::buildTrack(track, "piece");
    rig::Unit unit = rig::buildUnit(track, 160, 20.f);
    steps(20);
    ASSERT_EQ(unit.wheelsOnRails(), 8);
    for (Node* g : unit.grips) g->setActive(false);
    bool fellOff = false;
    for (int i = 0; i < 50 * 8 && !fellOff; ++i) {
        steps(1);
        fellOff = unit.wheelsOnRails() < 4;
    }
    EXPECT_TRUE(fellOff) << "without grips nothing steers the bogies round the curve";
    for (RailGrip* g : unit.grip) EXPECT_FALSE(g->isGuided());
}

TEST_F(RailRigTest, AClosedClampHoldsTheNeighbourAtTheGapItClosedAtAndOpeningItLetsGo) {
    rig::Track track;
    track.straight(400);
    rig::buildTrack(track, "piece");
    // Two units 19 m apart: the front unit's back hook and the rear unit's front hook are 1 m apart.
    rig::Unit front = rig::buildUnit(track, 200, 0.f, "front");
    rig::Unit rear = rig::buildUnit(track, 181, 0.f, "rear");
    seconds(1.0);
    CouplerHold* clamp = front.clampB->getComponent<CouplerHold>();
    front.clampB->setActive(true);
    steps(1);
    ASSERT_TRUE(clamp->isHolding());
    EXPECT_EQ(clamp->heldHook(), rear.hookF);
    const float gap = clamp->rodLength();
    EXPECT_NEAR(gap, glm::distance(front.hookB->position(), rear.hookF->position()), 0.01f);
    // The front unit pulls away hard for 10 s and then brakes; the rear one follows at the rod's length.
    float worst = 0.f;
    for (int i = 0; i < 50 * 14; ++i) {
        if (i < 50 * 10) front.setMotor(6000.f);
        else front.setMotor(0.f), front.setBrake(3000.f);
        steps(1);
        worst = std::max(worst, std::fabs(glm::distance(front.hookB->position(), rear.hookF->position()) - gap));
    }
    EXPECT_GT(rear.speed(), 1.f) << "pulled along";
    EXPECT_LT(worst, 0.01f);
    // Opened: the front unit drives off alone.
    front.setBrake(0.f);
    front.clampB->setActive(false);
    EXPECT_FALSE(clamp->isHolding());
    rear.setBrake(3000.f);
    for (int i = 0; i < 50 * 5; ++i) {
        front.setMotor(6000.f);
        steps(1);
    }
    EXPECT_GT(glm::distance(front.hookB->position(), rear.hookF->position()), gap + 5.f);
}

}  // namespace

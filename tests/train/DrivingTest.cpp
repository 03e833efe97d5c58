// Real rolling stock on real rails: the drive, brake and grip model of the units under the
// gameplay controller, with the physics world stepping as in the game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "builder/trainSpawner.h"
#include "content/rollingstock/RollingStock.h"
#include "content/yard/Yard.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "DrivingFixture.h"

using namespace rc;
using namespace rc::content;

namespace {

using DrivingTest = test::DrivingFixture;

// Puts consists on the fixture's track and checks what the running simulation makes of throttle,
// brake and reverser. Most tests follow one path: place builds the train, settle lets it come to
// rest, drive or the controller's axes set the commands, and stepping the runtime carries them to
// the wheels, where torque, speed and distance are read back. Settling comes before any
// measurement, so that the drop onto the rails is not taken for motion. Tests that time a torque
// change advance by one fixed step at a time, while the parked test runs whole frames. The yaw
// test turns a unit by hand and runs no physics.
TEST_F(DrivingTest, ParkedConsistStaysPutOnTheGradeWhileItsBrakesPulse) {
    TrainPtr t = place({stock::kSteamEngine, stock::kTender, stock::kHopper, stock::kHopper}, 0.f, 150.f);
    settle();
    const Vec3 start = t->firstUnit()->node().position();
    int releases = 0;
    bool wasReleasing = false;
    // A cycle of 2.05 s fits about 19 times into 40 s, so asking for 15 leaves room. A frame of
    // 1/30 s is shorter than the 0.05 s pulse, so looking once a frame does not miss one.
    for (int i = 0; i < 30 * 40; ++i) {  // 40 s
        rt.runFrames(1);
        const bool releasing = t->firstUnit()->brakeReleasing();
        if (releasing && !wasReleasing) ++releases;
        wasReleasing = releasing;
    }
    EXPECT_GE(releases, 15) << "a standing braked unit releases its brakes about every 2.05 s";
    EXPECT_LT(math::distance(t->firstUnit()->node().position(), start), 0.05f);
    for (const auto& u : t->units) EXPECT_FALSE(u->derailed);
}

// Kept awake (as a player standing in the cab keeps it), a braked consist must hold on the grade by
// the static friction of its braked wheels, through the brake-release pulses; released, the same
// consist rolls back down, so the grade is steep enough to show a brake that only slows it.
TEST_F(DrivingTest, ABrakedConsistKeptAwakeStandsStillOnTheGrade) {
    // The braked case may creep less than 1 cm in a minute. The released case must roll at least 1
    // m in ten seconds, and its 1e9 means no upper limit.
    struct Case {
        float brake;
        double seconds;
        float minMove, maxMove;  // metres
    };
    for (const Case c : {Case{1.f, 60.0, 0.f, 0.01f}, Case{0.f, 10.0, 1.f, 1e9f}}) {
        SCOPED_TRACE("brake " + std::to_string(c.brake));
        // The first consist is still in the world during the second pass, so the second one stands
        // on its own track 30 m to the side.
        TrainPtr t = place({stock::kDieselRoad, stock::kBoxCar, stock::kBoxCar, stock::kHopper}, c.brake > 0 ? 0.f : 30.f, 150.f);
        // Both cases settle with the brake on, so the released one also begins its roll from rest;
        // the brake of the case is applied only afterwards.
        drive(t, 0.f, 1.f, 1.f);
        settle();
        gp->bAxis = c.brake;
        const Vec3 front = t->firstUnit()->node().position(), back = t->units.back()->node().position();
        // Rounding matters here: a quotient that lands just below a whole number would lose a step
        // if it were cut off.
        const int steps = static_cast<int>(std::lround(c.seconds / Runtime::kFixedStep));
        for (int i = 0; i < steps; ++i) {
            // A sleeping body stays put whatever its brakes do, so all bodies are woken before
            // each step to leave the holding to the wheels.
            for (const auto& u : t->units)
                for (RigidBody* rb : bodies(*u)) rb->wakeUp();
            rt.runFrames(1, Runtime::kFixedStep);
        }
        for (const auto& u : t->units) EXPECT_FALSE(u->RB->isSleeping());
        const float moved = math::distance(t->firstUnit()->node().position(), front);
        EXPECT_GE(moved, c.minMove);
        EXPECT_LT(moved, c.maxMove);
        // The rear is measured as well, since slack in the couplings could let it move while the
        // front stands.
        EXPECT_LT(math::distance(t->units.back()->node().position(), back), c.maxMove);
        if (c.brake > 0) EXPECT_LT(speedMph(*t->firstUnit()), 0.05f) << "the speedometer reads 0.0 MPH";
        for (const auto& u : t->units) EXPECT_FALSE(u->derailed);
        gp->exitCab();
    }
}

TEST_F(DrivingTest, BrakeReleaseLastsAMomentAndThenHoldsForTwoSeconds) {
    TrainPtr t = place({stock::kCoach}, 0.f, -100.f);
    settle();
    trainUnit* unit = t->firstUnit();
    WheelCollider* wheel = unit->wheels.front().wc.get();
    // Sample the brake torque every physics step until two releases have been seen.
    std::vector<double> releaseStarts, releaseEnds;
    float heldTorque = 0.f;
    bool released = wheel->brakeTorque == 0.f;
    // The limit is 300 steps. The loop ends earlier, at the start of the second release, which
    // completes one full hold between two releases.
    for (int step = 0; step < 50 * 6 && releaseStarts.size() < 2; ++step) {
        rt.runFrames(1, Runtime::kFixedStep);
        const bool now = wheel->brakeTorque == 0.f;
        if (now && !released) releaseStarts.push_back(rt.time());
        if (!now && released) releaseEnds.push_back(rt.time());
        // Sampled only after a release has ended, and overwritten until the next begins, so it
        // keeps the last torque of the full hold.
        if (!now && !releaseEnds.empty()) heldTorque = wheel->brakeTorque;
        released = now;
    }
    ASSERT_EQ(releaseStarts.size(), 2u);
    ASSERT_GE(releaseEnds.size(), 1u);
    // Both times are known only to the step in which the change was seen, so a pulse of 0.029 to
    // 0.071 s is accepted.
    EXPECT_NEAR(releaseEnds[0] - releaseStarts[0], 0.05, 0.021);
    EXPECT_GE(releaseStarts[1] - releaseEnds[0], 2.0 - 1e-6);
    EXPECT_FLOAT_EQ(heldTorque, unit->maxBrakeTorque) << "between releases the full brake holds";
}

TEST_F(DrivingTest, ReverserDecidesTheDirectionAndNeutralGivesOnlyTheTinyTorque) {
    struct Case {
        float reverser;
        int direction;  // along the engine's forward axis
    } cases[] = {{1.f, 1}, {-1.f, -1}, {0.f, 0}};
    std::vector<TrainPtr> consists;
    // The engines stand 10 m apart on separate tracks, so one settling serves them all and none
    // can run into another when they are driven in turn.
    for (std::size_t i = 0; i < std::size(cases); ++i) consists.push_back(place({stock::kDieselRoad}, 10.f * i, -100.f));
    settle();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("reverser " + std::to_string(c.reverser));
        const TrainPtr& t = consists[i];
        drive(t, 10.f, 0.f, c.reverser);
        run(5.0);
        trainUnit* engine = t->firstUnit();
        // The projection on the forward axis keeps the sign of the motion. Times the direction, a
        // reverse speed of -2 becomes 2 and passes the same limit as a forward one.
        const float along = glm::dot(engine->RB->velocity(), engine->node().forward());
        if (c.direction == 0) {
            EXPECT_LT(std::abs(along), 0.05f);
            for (const trainWheel& w : engine->wheels) EXPECT_FLOAT_EQ(w.wc->motorTorque, trainUnit::kTinyTorque);
        } else {
            EXPECT_GT(along * c.direction, 1.5f);
        }
    }
}

TEST_F(DrivingTest, ATurnedRoundEnginePushesTheSameWayAsItsConsist) {
    // The second engine faces backward: its alg is -1 and its torque is negated.
    TrainPtr t = place({stock::kDieselSwitcher, stock::kDieselSwitcher}, 0.f, -100.f, {false, true});
    settle();
    drive(t, 10.f, 0.f, 1.f);
    // The torques are compared early in the run, and four more seconds then show that the opposite
    // signs really move both engines the same way.
    run(1.0);
    trainUnit* front = t->units[0].get();
    trainUnit* back = t->units[1].get();
    ASSERT_EQ(back->alg, -1);
    EXPECT_GT(front->wheels.front().wc->motorTorque, 1.f);
    EXPECT_LT(back->wheels.front().wc->motorTorque, -1.f);
    run(4.0);
    EXPECT_GT(glm::dot(front->RB->velocity(), front->node().forward()), 1.f);
    // This engine faces against the travel, so its forward axis is negated to give a positive
    // speed.
    EXPECT_GT(glm::dot(back->RB->velocity(), -back->node().forward()), 1.f);
}

TEST_F(DrivingTest, ADerailedEngineBrakesFullyAndGivesNoTraction) {
    TrainPtr t = place({stock::kDieselRoad}, 0.f, -100.f);
    settle();
    drive(t, 10.f, 0.f, 1.f);
    trainUnit* engine = t->firstUnit();
    // The flag is set by hand while the controller still asks for full throttle and no brake, so
    // the zero and one read below show the unit overriding its commands.
    engine->derailed = true;
    run(0.5);
    EXPECT_EQ(engine->tAxis, 0.f);
    EXPECT_EQ(engine->bAxis, 1.f);
    for (const trainWheel& w : engine->wheels) {
        EXPECT_FLOAT_EQ(w.wc->motorTorque, trainUnit::kTinyTorque);
        // The brake pulse goes on after a derailment; in a release the torque is not the full one,
        // so the check is left out then.
        if (!engine->brakeReleasing()) {
            EXPECT_FLOAT_EQ(w.wc->brakeTorque, engine->maxBrakeTorque);
        }
    }
}

TEST_F(DrivingTest, StartUpGetsFourTimesTheTorqueOnDoubledGrip) {
    TrainPtr t = place({stock::kDieselRoad}, 0.f, -100.f);
    settle();
    drive(t, 5.f, 0.f, 1.f);
    // Two steps are enough for the torque to reach the wheels and too few to leave the start-up
    // range below speed 1.
    run(Runtime::kFixedStep * 2);
    trainUnit* engine = t->firstUnit();
    ASSERT_LT(engine->speed, 1.f);
    // Throttle 5 of 10 gives the factor 0.5, and the fourfold start-up torque makes the whole
    // twice the maximum times the curve's factor.
    const float expected = engine->maxMotorTorque * 4.f * engine->torqueFactor(engine->speed) * 0.5f;
    EXPECT_NEAR(engine->wheels.front().wc->motorTorque, expected, expected * 0.02f);
    EXPECT_FLOAT_EQ(engine->workingFriction().stiffness, 2.f);
    // Rolling, it is back to the normal torque.
    run(6.0);
    ASSERT_GT(engine->speed, 1.f);
    const float normal = engine->maxMotorTorque * engine->torqueFactor(engine->speed) * 0.5f;
    EXPECT_NEAR(engine->wheels.front().wc->motorTorque, normal, normal * 0.05f);
}

TEST_F(DrivingTest, NoTractionAtOrAboveTopSpeed) {
    TrainPtr t = place({stock::kDieselSwitcher}, 0.f, -100.f);
    settle();
    trainUnit* engine = t->firstUnit();
    // A low top speed is reached well inside the 1000 steps of the loop.
    engine->topSpeed = 6.f;
    engine->powerCurve = AnimationCurve::constant(0.f);  // full torque right up to the top speed
    drive(t, 10.f, 0.f, 1.f);
    float fastest = 0.f;
    bool sawTinyAtTop = false;
    for (int i = 0; i < 50 * 20; ++i) {
        rt.runFrames(1, Runtime::kFixedStep);
        fastest = std::max(fastest, engine->speed);
        // Both conditions must hold in the same step, because the tiny torque alone could also
        // come from a moment without drive.
        if (engine->speed >= engine->topSpeed && engine->wheels.front().wc->motorTorque == trainUnit::kTinyTorque) sawTinyAtTop = true;
    }
    EXPECT_TRUE(sawTinyAtTop) << "fastest " << fastest;
    EXPECT_LT(fastest, 6.5f);
    EXPECT_GT(fastest, 5.5f);
}

TEST_F(DrivingTest, YawChangeIsMeasuredAcrossTheNorthLine) {
    TrainPtr t = place({stock::kBoxCar}, 0.f, -100.f);
    trainUnit* unit = t->firstUnit();
    // The delta is the old yaw minus the new, brought into the half turn either side of zero: 359
    // - 1 = 358 becomes -2, and 90 - 270 = -180 is reported as +180.
    struct Case {
        float from, to, delta;
    } cases[] = {{359.f, 1.f, -2.f}, {1.f, 359.f, 2.f}, {10.f, 40.f, -30.f}, {90.f, 270.f, 180.f}};
    for (const Case& c : cases) {
        unit->node().setLocalRotation(math::euler(0.f, c.from, 0.f));
        // This call only makes the starting yaw the reference; the second call measures from it.
        unit->getDeltaRot();
        unit->node().setLocalRotation(math::euler(0.f, c.to, 0.f));
        unit->getDeltaRot();
        EXPECT_NEAR(unit->deltaRotY, c.delta, 1e-3f) << c.from << " -> " << c.to;
    }
}

}  // namespace

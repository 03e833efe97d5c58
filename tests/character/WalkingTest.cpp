// Walking, riding, the wall stop, the head and the cab timer, with the real physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "character/CharacterFixture.h"

using namespace rc;
using namespace rc::testing;

namespace {

// The CharacterWorld base has already built the scene and run three frames when SetUp checks its
// pointers. A null one fails the assertion there, and the test body, which uses them without
// checks, is not run.
struct Walking : ::testing::Test, CharacterWorld {
    void SetUp() override { ASSERT_TRUE(gp && player && unit && gp->camScript && characterX::oo == player); }
};

TEST_F(Walking, StandsOnTheGroundAndOnACarFloorWithoutSinking) {
    seconds(1.0);
    EXPECT_NEAR(at().y, 0.f, 0.03f);
    standOnCar();
    EXPECT_NEAR(at().y, kCarFloor, 0.03f);
    EXPECT_TRUE(player->onCar());
    EXPECT_EQ(player->rideCar.get(), unit);
}

TEST_F(Walking, StandingStillOnACarAtTenMetresASecondKeepsItsSpotForTwentySeconds) {
    standOnCar(Vec3(0.5f, 0.f, 3.f));
    driver->velocity = Vec3(0.f, 0.f, 10.f);
    // Half a second under way lets the character take up the car's motion, so the spot measured
    // next is the riding one and not the start-up lag.
    seconds(0.5);
    // The offset is turned into the car's own frame, where the car's travel drops out and only
    // slipping over the floor remains.
    const Vec3 spot = glm::inverse(car().rotation()) * (at() - car().position());
    float worst = 0.f;
    for (int second = 0; second < 20; ++second) {
        seconds(1.0);
        const Vec3 now = glm::inverse(car().rotation()) * (at() - car().position());
        worst = std::max(worst, glm::length(now - spot));
    }
    // Guards against a car that never moved: 20.5 s at 10 m/s is about 205 m.
    EXPECT_GT(car().position().z, 200.f);
    EXPECT_LT(worst, 0.05f);
    EXPECT_EQ(player->rideCar.get(), unit);
}

struct SpeedCase {
    const char* where;
    bool onCar;
    float factor;
};

TEST_F(Walking, WalksAtItsSpeedOnTheGroundAndAtSixTenthsOfItOnACar) {
    for (const SpeedCase c : {SpeedCase{"ground", false, 1.f}, SpeedCase{"moving car", true, characterX::kOnCarSpeedFactor}}) {
        SCOPED_TRACE(c.where);
        driver->velocity = Vec3(0.f);
        if (c.onCar) {
            // Starting 5 m behind the middle of a 16 m deck leaves 13 m of floor ahead for the
            // three seconds of walking.
            standOnCar(Vec3(0.f, 0.f, -5.f));
            driver->velocity = Vec3(0.f, 0.f, 8.f);
            seconds(0.5);
        } else {
            player->placeAt(Vec3(-10.f, 0.f, 0.f), math::identity());
            seconds(1.0);
        }
        const Vec3 from = glm::inverse(car().rotation()) * (at() - car().position());
        const Vec3 fromWorld = at();
        walk(0.f, 1.f);
        seconds(3.0);
        walk(0.f, 0.f);
        // On the car the distance is taken in the car's frame, otherwise its own 8 m/s would add
        // 24 m over the three seconds. On the ground the world distance along z is enough.
        const float walked = c.onCar ? (glm::inverse(car().rotation()) * (at() - car().position()) - from).z : (at() - fromWorld).z;
        // The tolerance is 5% of the full-speed distance in both cases; it is not scaled by the
        // factor.
        EXPECT_NEAR(walked, player->movSpeed * c.factor * 3.f, 0.05f * player->movSpeed * 3.f);
    }
}

TEST_F(Walking, BumpingIntoACarPushesBackForATenthOfASecond) {
    // The car's centre is at x = 10 and its deck is 3 m wide, so its near side is at 8.5 and the
    // character starts a metre short of it. The 90 degree yaw makes forward input walk along +x.
    player->placeAt(Vec3(10.f - 1.5f - 1.f, 0.f, 0.f), math::angleAxis(90.f, math::up));  // facing the car's side
    seconds(0.5);
    walk(0.f, 1.f);
    int stepsStopped = 0;
    bool pushedBack = false;
    float xAtStop = 0.f;
    for (int frame = 0; frame < 60 && stepsStopped == 0; ++frame) {
        rt.runFrames(1, 1.0 / 50.0);  // one physics step a frame
        if (player->wallStop()) {
            xAtStop = at().x;
            // Counts the steps until the stop ends, including the one that ends it. The cap of 50
            // keeps a stop that never ends from hanging the test.
            while (player->wallStop() && stepsStopped < 50) {
                rt.runFrames(1, 1.0 / 50.0);
                ++stepsStopped;
                pushedBack = pushedBack || at().x < xAtStop - 1e-5f;
            }
        }
    }
    walk(0.f, 0.f);
    EXPECT_TRUE(pushedBack);
    // Four to six steps of 0.02 s are 0.08 to 0.12 s. If the car was never bumped the count is
    // still 0 and fails here.
    EXPECT_GE(stepsStopped, 4);
    EXPECT_LE(stepsStopped, 6);
    EXPECT_LE(at().x, 10.f - 1.5f - 0.25f);  // never into the car
}

struct TurnCase {
    float perStep;  // degrees the car turns each physics step
    bool carried;
};

TEST_F(Walking, TheRiddenCarsTurnIsCarriedOverOnlyBelowFiveDegreesAStep) {
    // The cases close in on the limit from both sides: 4.5 degrees a step is still carried over,
    // exactly 5 is not.
    for (const TurnCase c : {TurnCase{1.f, true}, TurnCase{4.5f, true}, TurnCase{5.f, false}, TurnCase{8.f, false}}) {
        SCOPED_TRACE(c.perStep);
        driver->turnPerStep = 0.f;
        standOnCar();
        const float before = heading();
        driver->turnPerStep = c.perStep;
        rt.runFrames(10, 1.0 / 50.0);
        const float turned = math::deltaAngle(before, heading());
        const float carTurned = c.perStep * 10.f;
        // The character follows two steps behind: the body reaches its turn at the end of the
        // next step, and the unit's first measurement is taken against the standing car.
        if (c.carried) EXPECT_NEAR(turned, math::deltaAngle(0.f, carTurned), 2.f * c.perStep + 0.1f);
        else EXPECT_NEAR(turned, 0.f, 0.1f);
        // The turning stops before the car is squared up, or the next physics step would turn it
        // again. Each case then starts from a standing, unrotated car.
        driver->turnPerStep = 0.f;
        car().setRotation(math::identity());
        rt.runFrames(2);
    }
}

TEST_F(Walking, TheCharacterIsNotThrownIntoTheAirByATrainRunningIntoIt) {
    player->placeAt(Vec3(0.f, 0.f, 20.f), math::identity());
    // The car's front is 8 m ahead of its centre, at z = -2, so 22 m separate it from the
    // character. At 12 m/s it arrives after about 1.8 s, well within the 90 frames.
    car().setPosition(Vec3(0.f, 0.f, -10.f));
    seconds(0.5);
    driver->velocity = Vec3(0.f, 0.f, 12.f);
    float highest = 0.f;
    for (int frame = 0; frame < 90; ++frame) {
        rt.runFrames(1);
        highest = std::max(highest, at().y);
        EXPECT_LE(player->RB->velocity().y, characterX::kMaxRise + 12.f * 0.f + 0.5f);
    }
    // The bound leaves room for ending up on the deck, 1.2 m high, but not for being flung above
    // it.
    EXPECT_LT(highest, kCarFloor + 0.3f);
}

struct HeadCase {
    float drag;      // vertical look input per frame
    bool invert;
    float settlesSign;  // where the pitch ends: +1 down to +45, -1 up to -45
};

TEST_F(Walking, TheHeadNeverSettlesBeyondFortyFiveDegreesAndInvertReversesIt) {
    for (const HeadCase c : {HeadCase{2.f, false, -1.f}, HeadCase{-2.f, false, 1.f}, HeadCase{2.f, true, 1.f}, HeadCase{-2.f, true, -1.f}}) {
        SCOPED_TRACE(::testing::Message() << c.drag << (c.invert ? " inverted" : ""));
        // Each case starts with a level head, since the pitch would otherwise carry over from the
        // case before.
        player->headPos->setLocalRotation(math::identity());
        player->optInvertY = c.invert;
        float pitch = 0.f;
        for (int frame = 0; frame < 150; ++frame) {
            UIManager::instance->inputY = c.drag;
            rt.runFrames(1);
            pitch = math::eulerAngles(player->headPos->localRotation()).x;
            // Brings the angle into -180 to 180, so that 315 reads as -45 and can be compared with
            // the limit on either side.
            if (pitch > 180.f) pitch -= 360.f;
            ASSERT_LE(std::abs(pitch), characterX::kHeadLimit + 2.f);
        }
        EXPECT_NEAR(pitch, c.settlesSign * characterX::kHeadLimit, 2.f);
    }
}

TEST_F(Walking, LookDragsTurnThePlayerOnlyWhileTheGameplayViewIsOn) {
    // The track builder and the map switch the gameplay camera off; their drags are not looks.
    ASSERT_TRUE(gp->camScript);
    Node& view = gp->camScript->node();
    // The same drags run with the view off and then on. The second pass shows that they are strong
    // enough to turn the player, without which the first would prove nothing.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "gameplay view" : "builder or map view");
        view.setActive(on);
        player->headPos->setLocalRotation(math::identity());
        const float before = heading();
        for (int frame = 0; frame < 30; ++frame) {
            UIManager::instance->inputX = 3.f;
            UIManager::instance->inputY = 2.f;
            rt.runFrames(1);
        }
        float pitch = math::eulerAngles(player->headPos->localRotation()).x;
        if (pitch > 180.f) pitch -= 360.f;
        const float turned = std::abs(math::deltaAngle(before, heading()));
        if (on) {
            EXPECT_GT(std::abs(pitch), 5.f);
            EXPECT_GT(turned, 5.f);
        } else {
            EXPECT_NEAR(pitch, 0.f, 1e-3f);
            EXPECT_NEAR(turned, 0.f, 1e-3f);
        }
    }
}

TEST_F(Walking, ACabLeftWithoutAnExitEventStopsDrivingOneSecondLater) {
    gp->enterCab(unit);
    ASSERT_EQ(gp->plrEngine.get(), unit);
    // Put in the cab by the controller, then taken out of it without the volume saying so.
    player->inCab = true;
    // The character stands on the ground, away from the car, and this world has no cab volume, so
    // nothing renews the timer. The checks at 0.9 s and 1.1 s straddle the second and avoid
    // depending on the exact frame.
    player->inCabTimer = characterX::kCabSeconds;
    rt.runFrames(27, 1.0 / 30.0);  // 0.9 s
    EXPECT_TRUE(player->inCab);
    EXPECT_EQ(gp->plrEngine.get(), unit);
    rt.runFrames(6, 1.0 / 30.0);  // 1.1 s
    EXPECT_FALSE(player->inCab);
    EXPECT_EQ(gp->plrEngine.get(), nullptr);
}

TEST_F(Walking, WalkingIntoACabVolumeDrivesAndWalkingOutStops) {
    Node* zone = Node::create("unitControlZone", &car());
    zone->setTag("unitControlZone");
    // The volume spans z = 4.25 to 5.75 on the car and rests on its floor. The character starts at
    // z = 2, so the 2.5 s walk must end inside it; changing the walking speed or these positions
    // can carry the character short of it or past it.
    zone->setLocalPosition(Vec3(0.f, kCarFloor + 1.f, 5.f));
    BoxCollider* volume = zone->addComponent<BoxCollider>();
    volume->size = Vec3(2.f, 2.f, 1.5f);
    volume->isTrigger = true;
    standOnCar(Vec3(0.f, 0.f, 2.f));
    walk(0.f, 1.f);
    seconds(2.5);
    walk(0.f, 0.f);
    EXPECT_TRUE(player->inCab);
    EXPECT_EQ(gp->plrEngine.get(), unit);
    EXPECT_EQ(gp->rCab, 1);
    // Backward input without turning round takes the character out the way it came in, for as long
    // as it walked in.
    walk(0.f, -1.f);
    seconds(2.5);
    walk(0.f, 0.f);
    EXPECT_FALSE(player->inCab);
    EXPECT_EQ(gp->plrEngine.get(), nullptr);
}

}  // namespace

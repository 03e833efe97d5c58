// Moving parts: wheels turning with their colliders, the steam engine's rods and valve gear, the
// smoke, and the state animator they run on.
#include <cmath>

#include "FxFixture.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Animation.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/StateAnimator.h"
#include "train/attachPosition.h"
#include "train/lookAt_Y.h"
#include "train/setValve.h"
#include "train/unitEffects.h"
#include "train/wheelAnim.h"

namespace rc::test {
namespace {

using namespace content::stock;

struct Moving : FxFixture {};

TEST_F(Moving, WheelsTurnAtSixDegreesPerRpmSecondAndStandStillAtRest) {
    TrainPtr t = place({kBoxCar}, 0.f, 0.f);
    settle();
    trainUnit& u = unit(t, 0);
    wheelAnim* face = u.bogies.front()->node().getComponentInChildren<wheelAnim>();
    ASSERT_NE(face, nullptr);
    const Quat still = face->node().localRotation();
    run(0.5);
    EXPECT_LT(glm::length(face->node().localRotation() - still), 1e-3f);

    t->free = true;
    t->bAxis = 0.f;
    push(t, Vec3(0.f, 0.f, 1.f), 3.f);
    run(1.0);
    // Over one step the face turns by 6 x rpm x step degrees about its x axis.
    const Quat before = face->node().localRotation();
    runFrames(1);
    const float rpm = face->CCollider->rpm();
    ASSERT_GT(std::fabs(rpm), 10.f);
    const Quat turned = glm::inverse(before) * face->node().localRotation();
    const float degrees = glm::degrees(glm::angle(turned));
    EXPECT_NEAR(degrees, std::fabs(6.f * rpm * static_cast<float>(Runtime::kFixedStep)), 0.05f);
    EXPECT_GT(std::fabs(glm::axis(turned).x), 0.99f);
}

TEST_F(Moving, SteamRodsAndValveGearRunWithTheWheelsAndStayJoined) {
    TrainPtr t = place({kSteamEngine}, 0.f, 0.f);
    settle();
    Node& body = unit(t, 0).node();
    Node* crosshead = body.findDeep("crossheadR");
    Node* link = body.findDeep("expansionLinkR");
    Node* valve = body.findDeep("valveRodR");
    Node* mainRod = body.findDeep("mainRodR");
    Node* pin = body.findDeep("driverR2")->find("crankPin");
    ASSERT_TRUE(crosshead && link && valve && mainRod && pin);
    const Vec3 standing = crosshead->localPosition();
    run(0.5);
    EXPECT_LT(glm::length(crosshead->localPosition() - standing), 0.01f);  // braked wheels only creep

    drive(t, 10.f, 0.f, 1.f);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 300; ++i) {
        runFrames(1);
        lowest = std::min(lowest, crosshead->localPosition().z);
        highest = std::max(highest, crosshead->localPosition().z);
        // The valve rod rides at the link's height; the main rod sits on its crank pin, aimed at
        // the crosshead.
        ASSERT_NEAR(valve->localPosition().y - link->localPosition().y, 0.1f, 1e-4f);
        ASSERT_LT(glm::distance(mainRod->position(), pin->position()), 1e-3f);
        ASSERT_GT(glm::dot(mainRod->forward(), glm::normalize(crosshead->position() - mainRod->position())), 0.999f);
    }
    // The crosshead slides over the whole stroke, twice the crank.
    EXPECT_GT(highest - lowest, 0.6f);
    // The air pump's looping clip runs at 0.013 per rpm of the first wheel.
    Animation* pump = body.findDeep("airPump")->getComponent<Animation>();
    const float rpm = unit(t, 0).wheels.front().wc->rpm();
    ASSERT_GT(std::fabs(rpm), 10.f);
    EXPECT_TRUE(pump->isPlaying());
    // (set in the last step, before that step's wheel solve moved the rate on a little)
    EXPECT_NEAR(pump->state("pump")->speed, rpm * 0.013f, std::fabs(rpm * 0.013f) * 0.01f);
    EXPECT_EQ(pump->state("pump")->wrap, WrapMode::Loop);
}

TEST_F(Moving, ExhaustThickensWithTheThrottle) {
    TrainPtr diesel = place({kDieselRoad}, 0.f, 0.f);
    TrainPtr steam = place({kSteamEngine}, 8.f, 0.f);
    settle();
    const ParticleSystem& dieselSmoke = *unit(diesel, 0).node().getComponent<unitEffects>()->psExhaust;
    const ParticleSystem& chimney = *unit(steam, 0).node().getComponent<unitEffects>()->psExhaust;
    EXPECT_EQ(dieselSmoke.emissionRate, 0.f);
    EXPECT_EQ(chimney.emissionRate, 1.f);
    drive(diesel, 5.f, 0.f, 1.f);
    run(1.1);
    EXPECT_FLOAT_EQ(dieselSmoke.emissionRate, 5.f);
    drive(steam, 3.f, 0.f, 1.f);
    run(1.1);
    EXPECT_EQ(chimney.emissionRate, 20.f);
}

TEST(StateAnimatorTest, ParametersScaleTheRateAndTheLoopWrapsBothWays) {
    Runtime rt;
    Node* root = Node::create("root");
    Node* part = Node::create("part", root);
    StateAnimator* a = root->addComponent<StateAnimator>();
    StateAnimator::State s;
    s.name = "run";
    s.length = 1.f;
    s.speedParameters = {"direction"};
    s.tracks.push_back({"part", true, false, {{0.f, Vec3(0.f)}, {1.f, Vec3(0.f, 0.f, 1.f)}}});
    a->states.push_back(s);
    EXPECT_FALSE(a->play("missing"));
    ASSERT_TRUE(a->play("run"));
    a->speed = 0.5f;
    a->advance(0.5f);
    EXPECT_NEAR(part->localPosition().z, 0.25f, 1e-5f);
    a->setFloat("direction", -1.f);
    a->advance(1.f);  // backwards through the start: 0.25 - 0.5 wraps to 0.75
    EXPECT_NEAR(a->stateTime(), 0.75f, 1e-5f);
    EXPECT_NEAR(part->localPosition().z, 0.75f, 1e-5f);
    a->setFloat("direction", 1.f);
    a->advance(1.f);
    EXPECT_NEAR(a->stateTime(), 0.25f, 1e-5f);
}

}  // namespace
}  // namespace rc::test

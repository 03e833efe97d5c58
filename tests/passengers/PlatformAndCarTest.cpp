// Real coaches at real platforms: which side the platform is on, readiness, spawning, boarding and
// getting off at the end of the line, and the car's night lights.
#include <gtest/gtest.h>

#include "../train/DrivingFixture.h"
#include "camera/PlayerStandIn.h"
#include "content/passengers/Passengers.h"
#include "passengers/FakeLitNPC.h"
#include "passengers/PaxCarLights.h"
#include "passengers/npcHuman.h"
#include "passengers/paxPlatform.h"
#include "passengers/paxTrainCar.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Light.h"
#include "platform/sky/Sky.h"

using namespace rc;
using namespace rc::content;

namespace {

constexpr float kCoachHalf = 11.f;  // metres

struct PaxFixture : test::DrivingFixture {
    PaxFixture() { graded = false; }
    void steps(int n) { rt.runFrames(n, Runtime::kFixedStep); }
    static paxTrainCar* carOf(const TrainPtr& t, std::size_t i) { return t->units[i]->node().getComponent<paxTrainCar>(); }
    // Opens (toggles) the doors on the train's `side` of every car, as the cab's door buttons do.
    static void doors(const TrainPtr& t, int side) {
        for (const auto& u : t->units)
            if (paxTrainCar* car = u->node().getComponent<paxTrainCar>()) car->openDoors(side * u->alg);
    }
    static int onBoard(const TrainPtr& t) {
        int n = 0;
        for (const auto& u : t->units)
            if (paxTrainCar* car = u->node().getComponent<paxTrainCar>()) n += static_cast<int>(car->paxOnBoard.size());
        return n;
    }
};

}  // namespace

// A coach standing in the middle of a 40 m platform on its right (+x) or left.
TEST_F(PaxFixture, ReadyOnlyStandingWithThePlatformSideDoorsOpen) {
    struct Case {
        int platformSide;
        int doorsOpened;  // car side toggled
        bool ready;
    };
    int lane = 0;
    for (const Case& c : {Case{1, -1, false}, Case{1, 1, true}, Case{-1, -1, true}, Case{-1, 1, false}}) {
        const float x = 20.f * static_cast<float>(lane++);
        buildPaxPlatform("platform", Vec3(x, 0.f, -20.f), 40.f, 7, c.platformSide);
        TrainPtr t = place({stock::kCoach}, x, 0.f);
        settle();
        paxTrainCar* car = carOf(t, 0);
        ASSERT_TRUE(car->paxPL) << "the coach is in the platform's volume";
        EXPECT_EQ(car->paxPL->paxTCList.size(), 1u) << "listed once, however many of its colliders are inside";
        EXPECT_EQ(car->platformSideForTest(), c.platformSide * t->units[0]->alg);
        steps(1);
        EXPECT_FALSE(car->readyForBoarding) << "doors shut";
        car->openDoors(c.doorsOpened);
        steps(1);
        EXPECT_EQ(car->readyForBoarding, c.ready) << c.platformSide << " " << c.doorsOpened;
        if (c.ready) {
            // Outer door points at platform height, on the platform's side.
            for (const Ref<Node>& p : car->doorOUT) {
                EXPECT_NEAR(p->position().y, pax::kPlatformHeight, 1e-3f);
                EXPECT_GT((p->position().x - x) * static_cast<float>(c.platformSide), 1.f);
            }
            push({t->units[0].get()}, math::forward, 0.02f);
            steps(1);
            EXPECT_FALSE(car->readyForBoarding) << "moving";
        }
        car->openDoors(c.doorsOpened);
        steps(60);
        EXPECT_FALSE(car->readyForBoarding) << "toggled twice: shut again";
    }
}

TEST_F(PaxFixture, PlatformsSpawnOnlyForADrivingPlayerAndNeverAtTheEndOfTheLine) {
    paxPlatform* near = buildPaxPlatform("near", Vec3(0.f, 0.f, 100.f), 40.f, 1, 1)->getComponent<paxPlatform>();
    paxPlatform* end = buildPaxPlatform("end", Vec3(0.f, 0.f, 160.f), 40.f, paxPlatform::kEndOfLine, -1)->getComponent<paxPlatform>();
    paxPlatform* far = buildPaxPlatform("far", Vec3(8.f, 0.f, 700.f), 40.f, 2, 1)->getComponent<paxPlatform>();
    TrainPtr t = place({stock::kDieselSwitcher, stock::kCoach}, 0.f, 0.f);
    settle();
    PlayerStandIn* player = Node::create("character")->addComponent<PlayerStandIn>();
    drive(t, 0.f, 1.f, 1.f);
    player->inCab = false;
    steps(5);
    EXPECT_FALSE(near->initialised) << "on foot nothing spawns";
    player->inCab = true;
    steps(5);
    EXPECT_TRUE(near->initialised);
    EXPECT_EQ(near->paxOnPlatform.size(), 20u);
    EXPECT_EQ(near->waitingPax, 20);
    EXPECT_FALSE(end->initialised);
    EXPECT_TRUE(end->paxOnPlatform.empty());
    EXPECT_FALSE(far->initialised) << "beyond 500 m";
    for (const Ref<npcHuman>& p : near->paxOnPlatform) {
        EXPECT_EQ(p->stayOnBoardPLID, 1);
        EXPECT_EQ(p->node().parent(), &near->node());
        const Vec3 local = near->node().inverseTransformPoint(p->node().position());
        EXPECT_GE(local.x, 0.5f - 0.05f);
        EXPECT_LE(local.x, pax::kPlatformWidth - 0.5f + 0.05f);
    }
}

// The whole trip: 20 wait, the coach stops with its platform-side doors open and at least 10
// board within 90 s; at the end of the line everybody gets off.
TEST_F(PaxFixture, BoardAtTheFirstPlatformAndAllGetOffAtTheEndOfTheLine) {
    Random::seed(7);
    paxPlatform* first = buildPaxPlatform("first", Vec3(0.f, 0.f, -20.f), 40.f, 1, 1)->getComponent<paxPlatform>();
    paxPlatform* end = buildPaxPlatform("end", Vec3(0.f, 0.f, 380.f), 40.f, paxPlatform::kEndOfLine, -1)->getComponent<paxPlatform>();
    TrainPtr t = place({stock::kCoach, stock::kDieselSwitcher}, 0.f, 0.f);
    settle();
    drive(t, 0.f, 1.f, 1.f);
    steps(2);
    ASSERT_TRUE(first->initialised);
    doors(t, 1);
    run(90.0);
    const int boarded = onBoard(t);
    EXPECT_GE(boarded, 10);
    EXPECT_LE(boarded, 20);
    doors(t, 1);

    // Move the consist to the end-of-line platform (on the left) and stand it there.
    run(3.0);
    for (const auto& u : t->units)
        for (RigidBody* rb : bodies(*u)) {
            rb->movePosition(rb->position() + Vec3(0.f, 0.f, 400.f));
        }
    settle();
    ASSERT_TRUE(carOf(t, 0)->paxPL) << "the coach stands at the end of the line";
    ASSERT_EQ(carOf(t, 0)->paxPL.get(), end);
    doors(t, -1);
    run(60.0);
    EXPECT_EQ(onBoard(t), 0) << boarded << " boarded";
}

TEST_F(PaxFixture, CarLightsFollowTheNightWithinTenSeconds) {
    Sky* sky = Node::create("sky")->addComponent<Sky>();
    sky->setClockRunning(false);
    sky->setHour(12.f);
    TrainPtr t = place({stock::kCoach}, 0.f, 0.f);
    settle();
    PaxCarLights* lights = t->units[0]->node().getComponent<PaxCarLights>();
    ASSERT_NE(lights, nullptr);
    ASSERT_FALSE(lights->lights.empty());
    EXPECT_FALSE(lights->isLit);
    // The glass is not see-through: from outside, the windows themselves glow.
    Node* glow = t->units[0]->node().findDeep("windowGlow");
    ASSERT_NE(glow, nullptr);
    const MaterialPtr dayWindows = glow->getComponent<MeshRenderer>()->material();
    sky->setHour(21.f);
    run(10.0);
    EXPECT_TRUE(lights->isLit);
    EXPECT_TRUE(lights->lights[0]->enabled());
    EXPECT_NE(glow->getComponent<MeshRenderer>()->material(), dayWindows);
    // A passenger stepping in takes the lit look; stepping out, the normal one.
    registerPassengerFigures();
    Node* figure = instantiate(*passengerFigures()[0], Vec3(0.f, 1.4f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
    FakeLitNPC* lit = figure->getComponent<FakeLitNPC>();
    lights->npcEntered(*lit);
    EXPECT_TRUE(lit->lit());
    lights->npcLeft(*lit);
    EXPECT_FALSE(lit->lit());
    sky->setHour(8.f);
    run(10.0);
    EXPECT_FALSE(lights->isLit);
    EXPECT_FALSE(lights->lights[0]->enabled());
    EXPECT_EQ(glow->getComponent<MeshRenderer>()->material(), dayWindows);
}

// The cab's door buttons name a side of the consist; a coach turned round opens its own other side.
TEST_F(PaxFixture, TheCabsDoorButtonsOpenEachCarOnTheConsistsSide) {
    TrainPtr t = place({stock::kDieselSwitcher, stock::kCoach, stock::kCoach}, 0.f, 0.f, {false, false, true});
    settle();
    gp->openPaxDoor(1);
    EXPECT_FALSE(carOf(t, 1)->doorsOpenRight()) << "no driven consist: nothing happens";
    drive(t, 0.f, 1.f, 0.f);
    gp->openPaxDoor(1);
    paxTrainCar* ahead = carOf(t, 1);
    paxTrainCar* turned = carOf(t, 2);
    ASSERT_EQ(t->units[2]->alg, -1);
    EXPECT_TRUE(ahead->doorsOpenRight());
    EXPECT_FALSE(ahead->doorsOpenLeft());
    EXPECT_TRUE(turned->doorsOpenLeft()) << "the consist's right is the turned coach's left";
    EXPECT_FALSE(turned->doorsOpenRight());
    gp->openPaxDoor(1);
    EXPECT_FALSE(ahead->doorsOpenRight()) << "the button toggles";
    EXPECT_FALSE(turned->doorsOpenLeft());
}

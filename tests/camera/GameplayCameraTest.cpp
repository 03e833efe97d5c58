// The gameplay camera in the yard: the riding view the cab gives, the outside view's start, its
// car buttons, its turn along the shorter way, and the sensor that lifts it out of obstacles.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/PlayerStandIn.h"
#include "camera/camFollow.h"
#include "content/yard/Yard.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

struct YardCamera : ::testing::Test {
    Runtime rt;
    gpControl* gp = nullptr;
    camFollow* camera = nullptr;
    TrainPtr diesel;  // consist 0: the diesel and three coaches

    YardCamera() {
        Log::setQuiet(true);
        rt.registerScene("yard", [this] { content::buildYard(rt); });
        rt.loadSceneNow("yard");
        rt.runFrames(30);
        gp = gpControl::oo;
        camera = gp ? gp->camScript.get() : nullptr;
        if (gp && !gp->trains.empty()) diesel = gp->trains[0];
    }
    ~YardCamera() override { Log::setQuiet(false); }
    void SetUp() override { ASSERT_TRUE(gp && camera && diesel && diesel->units.size() == 4u && PlayerStandIn::oo); }

    trainUnit* unit(std::size_t i) const { return diesel->units[i].get(); }
    // The player walks into the diesel's front cab: the camera rides along.
    void board() {
        gp->enterCab(unit(0));
        gp->rCab = 1;
        rt.runFrames(2);
    }
    void outside() {
        board();
        gp->setView();
        rt.runFrames(1);
    }
};

TEST_F(YardCamera, EnteringACabRidesWithTheUnitAndTheViewButtonSwapsTheViews) {
    EXPECT_EQ(camera->mode, 0);
    gp->setView();
    EXPECT_EQ(camera->mode, 0) << "nothing on foot";
    board();
    EXPECT_EQ(camera->mode, 1);
    EXPECT_EQ(camera->node().parent(), &unit(0)->node()) << "the camera rides with the cab";
    EXPECT_FALSE(gp->pnl_carSel->activeSelf());
    EXPECT_FALSE(camera->sensor->activeSelf());

    gp->setView();
    EXPECT_EQ(camera->mode, 2);
    EXPECT_EQ(camera->target.get(), &unit(0)->node());
    EXPECT_EQ(camera->node().parent(), nullptr);
    EXPECT_TRUE(gp->pnl_carSel->activeSelf());
    EXPECT_FALSE(camera->sensor->activeSelf()) << "still in the cab";
    rt.runFrames(1);
    EXPECT_TRUE(camera->sensor->activeSelf());
    EXPECT_FLOAT_EQ(camera->height, 6.f) << "the unit it left is no obstacle";
    gp->setView();
    EXPECT_EQ(camera->mode, 1);
    EXPECT_FALSE(gp->pnl_carSel->activeSelf());
    EXPECT_FALSE(camera->sensor->activeSelf());
}

TEST_F(YardCamera, OutsideViewAlwaysStartsAtHeightSixFortyFiveDegreesAndTheFirstUnit) {
    outside();
    camera->height = 1.f;
    camera->adjust = 170.f;
    camera->tUnit = 3;
    camera->target = &unit(2)->node();
    camera->distance = 7.f;
    camera->setMode(1);
    camera->setMode(2);
    EXPECT_FLOAT_EQ(camera->height, 6.f);
    EXPECT_FLOAT_EQ(camera->adjust, 45.f);
    EXPECT_EQ(camera->tUnit, 0);
    EXPECT_EQ(camera->target.get(), &unit(0)->node());
    EXPECT_FLOAT_EQ(camera->distance, static_cast<float>(unit(0)->camDistance));

    // Settled, it trails the unit from behind and above, on the side `adjust` names, no farther
    // than 20 m (the diesel's own distance is 22). Swinging out from straight behind, the sensor
    // grazes the first coach's roof and lifts the camera a step.
    rt.runFrames(150);
    const Vec3 from = camera->node().position() - unit(0)->node().position();
    EXPECT_GE(camera->height, 6.f);
    EXPECT_LT(camera->height, 6.5f);
    EXPECT_NEAR(from.y, camera->height, 0.05f);
    EXPECT_FLOAT_EQ(camera->distance, 20.f);
    EXPECT_NEAR(std::hypot(from.x, from.z), 20.f, 0.05f);
    const float heading = math::yawOf(-Vec3(from.x, 0.f, from.z));
    EXPECT_NEAR(math::deltaAngle(math::yaw(unit(0)->node().rotation()) + 45.f, heading), 0.f, 0.5f);
}

TEST_F(YardCamera, CarButtonsStepThroughTheConsistAndWrapAtBothEnds) {
    board();
    gp->jumpCar(1);
    EXPECT_EQ(camera->tUnit, 0) << "only the outside view has car buttons";
    gp->setView();
    struct Step {
        int d;
        int unit;
    } steps[] = {{-1, 3}, {-1, 2}, {1, 3}, {1, 0}, {1, 1}};
    for (const Step s : steps) {
        gp->jumpCar(s.d);
        EXPECT_EQ(camera->tUnit, s.unit) << "after " << s.d;
        EXPECT_EQ(camera->target.get(), &unit(static_cast<std::size_t>(s.unit))->node());
        EXPECT_FLOAT_EQ(camera->distance, static_cast<float>(unit(static_cast<std::size_t>(s.unit))->camDistance));
    }
}

TEST(CameraTurn, GoesTheShorterWayRoundTheCircle) {
    struct Case {
        float current, wanted, fraction, result;
    } cases[] = {
        {10.f, 350.f, 0.5f, 0.f}, {350.f, 10.f, 0.5f, 0.f}, {10.f, 350.f, 0.25f, 5.f},
        {0.f, 90.f, 1.f, 90.f},   {90.f, 0.f, 2.f, 0.f},    {170.f, 190.f, 0.5f, 180.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(math::deltaAngle(camFollow::turnTowards(c.current, c.wanted, c.fraction), c.result), 0.f, 1e-3f)
            << c.current << " toward " << c.wanted;
}

TEST_F(YardCamera, ATargetHeadingOf350SeenFrom10TurnsThroughNorth) {
    outside();
    // Wanted heading 350, the camera looking along 10.
    camera->adjust = 350.f - math::yaw(unit(0)->node().rotation());
    camera->node().setRotation(math::angleAxis(10.f, math::up));
    float previous = 10.f;
    for (int frame = 0; frame < 60; ++frame) {
        rt.runFrames(1);
        const float heading = math::yaw(camera->node().rotation());
        EXPECT_LE(std::fabs(math::deltaAngle(0.f, heading)), 10.5f) << "frame " << frame << " heading " << heading;
        EXPECT_LE(math::deltaAngle(previous, heading), 0.01f) << "it only turns one way";
        previous = heading;
    }
    EXPECT_NEAR(math::deltaAngle(previous, 350.f), 0.f, 0.5f);
}

TEST_F(YardCamera, TheSensorLiftsTheCameraOutOfSolidObstaclesOnly) {
    outside();
    rt.runFrames(60);
    ASSERT_FLOAT_EQ(camera->height, 6.f) << "nothing round the camera in the open";

    // A trigger volume is no obstacle.
    Node* zone = Node::create("zone");
    zone->setPosition(camera->node().position());
    BoxCollider* zoneBox = zone->addComponent<BoxCollider>();
    zoneBox->size = Vec3(40.f);
    zoneBox->isTrigger = true;
    rt.runFrames(15);
    EXPECT_FLOAT_EQ(camera->height, 6.f);

    // A building round the camera: it rises 6 m a second, and no higher than 10 m.
    Node* shed = Node::create("shed");
    shed->setPosition(camera->node().position());
    shed->addComponent<BoxCollider>()->size = Vec3(30.f, 60.f, 30.f);
    rt.runFrames(15);  // half a second
    EXPECT_NEAR(camera->height, 9.f, 0.35f);
    rt.runFrames(30);
    EXPECT_FLOAT_EQ(camera->height, 10.f);

    // Once clear again it stays where the sensor left it; the look input brings it down.
    destroy(shed);
    rt.runFrames(5);
    camera->changeH(-1.f);
    EXPECT_NEAR(camera->height, 10.f - 6.f * 0.02f, 1e-4f);
    camera->setMode(1);
    camera->changeH(-100.f);
    EXPECT_NEAR(camera->height, 10.f - 6.f * 0.02f, 1e-4f) << "only the outside view changes height";
}

TEST_F(YardCamera, PinchZoomStopsAtFiveAndTwentyMetres) {
    Input::reset();
    rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); });
    outside();
    camera->distance = 12.f;
    // A wheel notch toward the user is a pinch closing by 40 px: 10 m further out.
    Input::addWheel(-1.f);
    rt.runFrames(1);
    EXPECT_FLOAT_EQ(camera->distance, 20.f) << "22 stops at 20";
    Input::addWheel(1.f);
    rt.runFrames(1);
    EXPECT_FLOAT_EQ(camera->distance, 10.f);
    Input::addWheel(1.f);
    rt.runFrames(1);
    EXPECT_FLOAT_EQ(camera->distance, 5.f) << "0 stops at 5";
    rt.runFrames(1);
    EXPECT_FLOAT_EQ(camera->distance, 5.f);
    Input::reset();
}

TEST_F(YardCamera, SteppingOffTheUnitPutsTheCameraOnFootInTheSameFrame) {
    board();
    ASSERT_EQ(camera->mode, 1);
    PlayerStandIn::oo->placeAt(Vec3(-6.f, 0.f, -100.f));
    rt.runFrames(1);
    EXPECT_EQ(camera->mode, 0);
    EXPECT_EQ(camera->node().parent(), PlayerStandIn::oo->headPos.get());
    const Vec3 eye = camera->node().position();
    EXPECT_NEAR(math::distance(eye, PlayerStandIn::oo->headPos->position()), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(Vec2(eye.x + 6.f, eye.z + 100.f)), 0.f, 1e-3f) << "at the head, where the player was put";
}

}  // namespace

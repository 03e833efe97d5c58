// Car lights by the hour, and the frame-rate meter.
#include <gtest/gtest.h>

#include "TrafficFixture.h"
#include "platform/sky/Sky.h"
#include "traffic/aiCarEffects.h"

using namespace rc;
using namespace rc::test;

namespace {

// Drives a car's lights and the frame-rate meter with simulated frames and reads back the results.
// Each test builds its own fixture, so scene time starts afresh, and the expected states depend on
// how many frames have run before each check.
TEST(CarEffects, LightsShowAfter18AndBefore8) {
    struct Case {
        float hour;
        bool lit;
    };
    for (const Case c : {Case{0.f, true}, Case{7.9f, true}, Case{8.f, false}, Case{12.f, false}, Case{18.f, false},
                         Case{18.1f, true}, Case{23.5f, true}}) {
        TrafficFixture f;
        Sky* sky = Node::create("Sky")->addComponent<Sky>();
        sky->setHour(c.hour);
        Node* car = Node::create("car");
        aiCarEffects* effects = car->addComponent<aiCarEffects>();
        effects->headlights = Node::create("headlights", car);
        effects->taillights = Node::create("taillights", car);
        // Both lights start in the opposite of the expected state, so the check at 2 s has to
        // switch them in lit and unlit cases alike.
        effects->headlights->setActive(!c.lit);
        effects->taillights->setActive(!c.lit);
        f.seconds(1.9);
        EXPECT_EQ(effects->headlights->activeSelf(), !c.lit) << c.hour << ": not before 2 s";
        f.seconds(0.2);
        EXPECT_EQ(effects->headlights->activeSelf(), c.lit) << c.hour;
        EXPECT_EQ(effects->taillights->activeSelf(), c.lit) << c.hour;
    }
}

TEST(CarEffects, FollowTheClockEvery10SecondsAndStayWithoutASky) {
    TrafficFixture f;
    Sky* sky = Node::create("Sky")->addComponent<Sky>();
    sky->setHour(17.f);
    Node* car = Node::create("car");
    aiCarEffects* effects = car->addComponent<aiCarEffects>();
    effects->headlights = Node::create("headlights", car);
    effects->taillights = Node::create("taillights", car);
    f.seconds(2.1);
    EXPECT_FALSE(effects->headlights->activeSelf());
    // The first check, at about 2 s, saw hour 17. The next is due near 12 s, so 11.6 s still shows
    // the old state and 12.2 s the new one.
    sky->setHour(20.f);
    f.seconds(9.5);
    EXPECT_FALSE(effects->headlights->activeSelf());
    f.seconds(0.6);
    EXPECT_TRUE(effects->headlights->activeSelf());
    destroyNow(&sky->node());
    // With the sky gone there is no hour to read, and the lights keep their last state.
    effects->checkTime();
    EXPECT_TRUE(effects->headlights->activeSelf());
}

TEST(FrameRateMeter, TakesTheWholeNumberOfTheLastFrame) {
    TrafficFixture f;
    struct Case {
        double frame;
        float fps;
    };
    // The fraction is dropped, not rounded: a frame of 1/28.5 s reads 28.
    for (const Case c : {Case{1.0 / 30.0, 30.f}, Case{1.0 / 28.5, 28.f}, Case{0.05, 20.f}, Case{1.0 / 60.0, 60.f}}) {
        f.frames(1, c.frame);
        EXPECT_FLOAT_EQ(f.fps->currentFPS, c.fps) << c.frame;
    }
}

}  // namespace

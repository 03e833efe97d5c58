// Head, cab and tender lights; the cab's gauges and levers; the horn button; the door-button flash.
#include <cmath>

#include "FxFixture.h"
#include "platform/app/Automation.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "train/cabAnimations.h"
#include "train/CabUI_BrakeGauge.h"
#include "train/CabUI_PowerGauge.h"
#include "train/CabUI_SpeedGauge.h"
#include "train/HornButton.h"
#include "train/ImageToggle.h"
#include "train/TestGauge.h"
#include "train/btnInd.h"
#include "train/tenderLight.h"

namespace rc::test {
namespace {

using namespace content::stock;

float needleZ(const CabGauge& g) {
    float z = g.rect_Needle->localEulerAngles().z;
    return z > 180.f ? z - 360.f : z;
}

struct Lights : FxFixture {};

TEST_F(Lights, HeadlightsStartOffAsSpotLampsAndTheCabLightKeepsItsState) {
    TrainPtr t = place({kDieselRoad}, 0.f, 0.f);
    settle();
    const engineLights& l = lights(unit(t, 0));
    for (const Ref<Node>* lamp : {&l.hlF, &l.hlB}) {
        ASSERT_TRUE(*lamp);
        EXPECT_FALSE(engineLights::isOn(*lamp));
        const Light* spot = (*lamp)->getComponent<Light>();
        ASSERT_NE(spot, nullptr);
        EXPECT_EQ(spot->type, LightType::Spot);
    }
    // The lamps shine out of both ends of the engine.
    const Vec3 forward = unit(t, 0).node().forward();
    EXPECT_GT(glm::dot(l.hlF->forward(), forward), 0.99f);
    EXPECT_LT(glm::dot(l.hlB->forward(), forward), -0.99f);
    EXPECT_FALSE(engineLights::isOn(l.cabLight));  // the template's cab lamp is off
}

// Which tender lamp lights: the tender at an end of the consist with its coupled end towards an
// engine repeats that engine's back headlight; with a wagon there it is dark; in the middle it
// keeps what it shows.
TEST_F(Lights, TenderLampFollowsTheNeighbouringEnginesBackHeadlightOnlyAtAnEnd) {
    struct Case {
        const char* label;
        std::vector<const char*> units;
        std::vector<bool> backwards;
        int tender;     // index of the tender
        int neighbour;  // index of the engine whose hlB is switched on
        bool lit;       // the lamp once that headlight is on
        bool unchanged; // the lamp keeps the state it had
    };
    const Case cases[] = {
        {"behind a steam engine", {kSteamEngine, kTender}, {}, 1, 0, true, false},
        {"turned round in front of it", {kTender, kSteamEngine}, {true, false}, 0, 1, true, false},
        {"at the front facing forwards", {kTender, kSteamEngine}, {}, 0, 1, false, true},
        {"turned round behind it", {kSteamEngine, kTender}, {false, true}, 1, 0, false, true},
        {"between two engines", {kSteamEngine, kTender, kDieselSwitcher}, {}, 1, 0, false, true},
        {"behind a wagon", {kBoxCar, kTender}, {}, 1, -1, false, false},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TrainPtr t = place(c.units, x, 0.f, c.backwards);
        x += 8.f;
        settle();
        trainUnit& tender = unit(t, c.tender);
        tenderLight* tl = tender.node().getComponent<tenderLight>();
        ASSERT_NE(tl, nullptr);
        Node& lamp = *tl->light;
        EXPECT_FALSE(lamp.activeSelf());
        if (c.neighbour >= 0) lights(unit(t, c.neighbour)).setHLB();
        // A lamp someone left on shows whether the rule leaves it alone.
        const bool before = !c.lit;
        lamp.setActive(before);
        run(2.1);
        EXPECT_EQ(lamp.activeSelf(), c.unchanged ? before : c.lit);
        if (c.lit) {
            lights(unit(t, c.neighbour)).setHLB();
            run(2.1);
            EXPECT_FALSE(lamp.activeSelf());
        }
    }
}

struct Instruments : FxFixture {};

TEST_F(Instruments, ReverseFullThrottleSwingsThePowerNeedleToPlus150AndOtherCabsKeepStillButGlow) {
    TrainPtr a = place({kDieselRoad}, 0.f, 0.f);
    TrainPtr b = place({kDieselSwitcher}, 8.f, 0.f);
    settle();
    drive(a, 10.f, 0.5f, -1.f);
    run(0.5);
    Node& cabA = unit(a, 0).node();
    const CabGauge& power = *cabA.getComponentInChildren<CabUI_PowerGauge>();
    const CabGauge& brake = *cabA.getComponentInChildren<CabUI_BrakeGauge>();
    EXPECT_NEAR(needleZ(power), 150.f, 0.01f);
    EXPECT_NEAR(needleZ(brake), -75.f, 0.01f);
    EXPECT_EQ(Automation::evaluate({"gauge.power.angle"}), "150.000");

    // The other engine: its needles stay where they were; its dials glow with its own cab light.
    Node& cabB = unit(b, 0).node();
    const CabGauge& otherBrake = *cabB.getComponentInChildren<CabUI_BrakeGauge>();
    const CabGauge& otherSpeed = *cabB.getComponentInChildren<CabUI_SpeedGauge>();
    EXPECT_NEAR(needleZ(otherBrake), 0.f, 0.01f);
    ASSERT_FALSE(otherSpeed.glowParts.empty());
    EXPECT_FALSE(otherSpeed.glowParts.front()->activeSelf());
    lights(unit(b, 0)).setCabLight();
    runFrames(1);
    for (const CabGauge* g : {&otherBrake, &otherSpeed}) EXPECT_TRUE(g->glowParts.front()->activeSelf());
    EXPECT_NEAR(needleZ(otherBrake), 0.f, 0.01f);
    lights(unit(b, 0)).setCabLight();
    runFrames(1);
    EXPECT_FALSE(otherSpeed.glowParts.front()->activeSelf());
}

TEST_F(Instruments, SpeedNeedleTurnsWithTheSpeedTimesItsScale) {
    TrainPtr t = place({kDieselRoad}, 0.f, 0.f);
    settle();
    drive(t, 10.f, 0.f, 1.f);
    run(8.0);
    const trainUnit& u = unit(t, 0);
    const auto& speedo = *u.node().getComponentInChildren<CabUI_SpeedGauge>();
    ASSERT_GT(u.speed, 3.f);
    runFrames(1);
    EXPECT_NEAR(needleZ(speedo), -(u.speed * speedo.coef), 0.5f);
}

// Levers follow the sliders on the axis their field names, only in the driven engine's cab.
TEST_F(Instruments, CabLeversTurnOnTheirAxisWithTheSlidersOfTheDrivenEngine) {
    TrainPtr t = place({kDieselRoad}, 0.f, 0.f);
    TrainPtr other = place({kDieselSwitcher}, 8.f, 0.f);
    settle();
    drive(t, 5.f, 0.5f, -1.f);  // before the sliders: taking the cab resets them
    auto slider = [](const char* name, float min, float max, float value) {
        Slider* s = Node::create(name)->addComponent<Slider>();
        s->setRange(min, max);
        s->setValueWithoutNotify(value);
        return s;
    };
    gp->sld_Throttle = slider("sld_Throttle", 0.f, 10.f, 5.f);
    gp->sld_Brakes = slider("sld_Brakes", 0.f, 1.f, 0.5f);
    gp->sld_Reverser = slider("sld_Reverser", -1.f, 1.f, -1.f);
    struct Case {
        int axis;
        Vec3 expected;  // euler degrees of the throttle lever at 5 steps with coefLT 1
    };
    const Case cases[] = {{0, Vec3(50.f, 0.f, 0.f)}, {1, Vec3(0.f, 50.f, 0.f)}, {2, Vec3(0.f, 0.f, 50.f)}, {3, Vec3(0.f)}};
    cabAnimations& levers = *unit(t, 0).node().getComponentInChildren<cabAnimations>();
    cabAnimations& idle = *unit(other, 0).node().getComponentInChildren<cabAnimations>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        levers.leverThrottle->setLocalRotation(Quat(1.f, 0.f, 0.f, 0.f));
        levers.axisLT = c.axis;
        levers.coefLT = 1.f;
        runFrames(1);
        const Quat want = math::euler(c.expected);
        EXPECT_NEAR(std::fabs(glm::dot(levers.leverThrottle->localRotation(), want)), 1.f, 1e-5f);
    }
    // Brake 0.5 x 100 x 0.6 and reverser -1 x 25 x 1 about x, as the template sets them.
    EXPECT_NEAR(std::fabs(glm::dot(levers.leverBrake->localRotation(), math::euler(30.f, 0.f, 0.f))), 1.f, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(levers.leverRev->localRotation(), math::euler(-25.f, 0.f, 0.f))), 1.f, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(idle.leverThrottle->localRotation(), Quat(1.f, 0.f, 0.f, 0.f))), 1.f, 1e-6f);
}

TEST_F(Instruments, HornTapFadesToSilenceAndAHeldHornSwellsToFull) {
    TrainPtr t = place({kDieselRoad}, 0.f, 0.f);
    settle();
    drive(t, 0.f, 1.f, 0.f);
    const AudioSource& horn = *sound(unit(t, 0)).sndHorn;
    HornButton* button = Node::create("btn_Horn")->addComponent<HornButton>();
    runFrames(1);

    button->pointerDown();
    runFrames(1);
    button->pointerUp();
    EXPECT_TRUE(horn.isPlaying());
    const float reached = button->inputValue;
    EXPECT_NEAR(reached, Runtime::kFixedStep * 1.5, 1e-4);
    EXPECT_NEAR(horn.volume, reached, 1e-6);
    runFrames(2);
    EXPECT_EQ(button->inputValue, 0.f);
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_EQ(horn.volume, 0.f);

    button->pointerDown();
    run(0.4);
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_NEAR(button->inputValue, 0.6f, 0.04f);
    run(0.4);
    EXPECT_EQ(button->inputValue, 1.f);
    button->pointerUp();
    run(0.5);
    EXPECT_TRUE(horn.isPlaying());
    run(0.2);
    EXPECT_FALSE(horn.isPlaying());
}

TEST_F(Instruments, DoorButtonFlashPulsesEveryTwoSecondsOnlyWhileFlagged) {
    Node* button = Node::create("btn_DoorsL");
    Image* img = Node::create("img_flash", button)->addComponent<Image>();
    btnInd* flash = button->addComponent<btnInd>();
    flash->colON = Vec4(1.f, 0.f, 0.f, 1.f);
    flash->colOFF = Vec4(0.f, 0.f, 1.f, 1.f);
    flash->img_flash = img;
    runFrames(1);
    EXPECT_EQ(img->color, flash->colOFF);
    // The controller recomputes the flag every step from the driven consist; with none it holds.
    gp->plrTrain.reset();
    gp->flashDoorButtons = true;
    const double start = rt.time();
    double maxRed = 0, maxBlue = 0;
    for (int i = 0; i < 100; ++i) {
        runFrames(1);
        const double t = rt.time();
        const double x = std::clamp(1.0 - std::fabs(std::fmod(t, 2.0) - 1.0), 0.0, 1.0);
        EXPECT_NEAR(img->color.z, x, 1e-4);
        EXPECT_NEAR(img->color.x, 1.0 - x, 1e-4);
        maxRed = std::max(maxRed, static_cast<double>(img->color.x));
        maxBlue = std::max(maxBlue, static_cast<double>(img->color.z));
    }
    EXPECT_GT(rt.time() - start, 1.9);
    EXPECT_GT(maxRed, 0.9);
    EXPECT_GT(maxBlue, 0.9);
    gp->flashDoorButtons = false;
    runFrames(1);
    EXPECT_EQ(img->color, flash->colOFF);
}

TEST_F(Instruments, BlinkingImageKeepsItsStateForTheFirstSecondAndTheTestNeedleWraps) {
    Image* img = Node::create("blink")->addComponent<Image>();
    ImageToggle* toggle = Node::create("toggle")->addComponent<ImageToggle>();
    toggle->uiImage = img;
    TestGauge* needle = Node::create("testGauge")->addComponent<TestGauge>();
    needle->rect_Needle = Node::create("needle");
    run(0.9);
    EXPECT_TRUE(img->node().activeSelf());
    run(0.2);
    EXPECT_FALSE(img->node().activeSelf());
    run(1.0);
    EXPECT_TRUE(img->node().activeSelf());
    // One degree a frame, back to 0 after 200.
    needle->value = 199;
    runFrames(1);
    EXPECT_EQ(needle->value, 200);
    runFrames(1);
    EXPECT_EQ(needle->value, 0);

    LogCapture capture;
    Node::create("unassigned")->addComponent<ImageToggle>();
    runFrames(1);
    EXPECT_TRUE(capture.contains("UI Image is not assigned."));
}

}  // namespace
}  // namespace rc::test

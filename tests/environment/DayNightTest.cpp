// Day and night on materials, night lights, windows, snow and the small scenery helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "environment/EffectsManager.h"
#include "environment/NightLight.h"
#include "environment/WeatherOption.h"
#include "environment/animPlay.h"
#include "environment/daynight.h"
#include "environment/daynightNY.h"
#include "environment/delayAudio.h"
#include "environment/killMR.h"
#include "environment/nightWindowSwitch.h"
#include "environment/rotate.h"
#include "environment/snowArea.h"
#include "environment/treeColor.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/Sky.h"

namespace rc {
namespace {

// The hour stays where a test puts it, because the sky's clock is stopped, so each test moves time
// of day by setHour and elapsed time by running frames. The two are independent: running two
// seconds of frames at 18:00 leaves it 18:00.
struct EnvironmentFixture : ::testing::Test {
    Runtime rt;
    Sky* sky = nullptr;

    void SetUp() override {
        // The settings are reached through a static accessor and outlive a single test, so each
        // test starts from default values instead of the colours the last one left.
        RenderSettings::current() = RenderSettings{};
        sky = Node::create("Sky")->addComponent<Sky>();
        sky->setClockRunning(false);
    }
    // The weather is static as well; unsetting it here keeps a snow test from deciding the weather
    // of the next one.
    void TearDown() override { WeatherOption::set(std::nullopt); }

    // Runs whole frames of 1/30 s: 2.5 s is 75 frames. Rounding matters because a product that
    // lands just under a whole number would lose a frame if it were truncated.
    void seconds(double s) { rt.runFrames(static_cast<int>(std::lround(s * 30.0)), 1.0 / 30.0); }

    MeshRenderer* renderer(const char* name, MaterialPtr material) {
        return Node::create(name)->addComponent<MeshRenderer>(procedural::box(Vec3(1.f)), std::move(material));
    }
};

void expectColor(Vec4 actual, Vec4 expected, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

TEST(DayFactorTest, DaynightFollowsTheHourAndKeepsItsValueAtTheBoundaryHours) {
    struct Case {
        float hour, previous, expected;
    };
    // The ramps are seven hours long: 6.5 gives (6.5 - 3) / 7 = 0.5, and 20.9 gives (21 - 20.9) /
    // 7. Away from the boundary hours the previous value differs from the expected one, so a
    // function that merely returned it would fail.
    const Case cases[] = {
        {1.f, 0.7f, 0.f},           {22.f, 0.7f, 0.f},         {4.f, 0.f, 1.f / 7.f},   {6.5f, 0.f, 0.5f},
        {12.f, 0.f, 1.f},           {17.5f, 0.f, 0.5f},        {20.9f, 1.f, 0.1f / 7.f},
        // At exactly 0, 3, 10, 14 and 21 the previous factor stays.
        {0.f, 0.7f, 0.7f},          {3.f, 0.2f, 0.2f},         {10.f, 0.6f, 0.6f},      {14.f, 0.3f, 0.3f},
        {21.f, 0.3f, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(daynight::dayFactor(c.hour, c.previous), c.expected, 1e-6f) << "at " << c.hour;
}

TEST(DayFactorTest, NightGlowIsFullFromNineToThreeAndNoneFromTenToTwo) {
    struct Case {
        float hour, factor;
    };
    // There is no previous value here, so the boundary hours have definite results: 0 at 3 and 21,
    // 1 at 10 and 14.
    const Case cases[] = {{0.f, 0.f}, {2.f, 0.f}, {3.f, 0.f}, {6.5f, 0.5f}, {10.f, 1.f}, {12.f, 1.f},
                          {14.f, 1.f}, {17.5f, 0.5f}, {21.f, 0.f}, {23.f, 0.f}};
    for (const Case& c : cases) EXPECT_NEAR(daynightNY::dayFactor(c.hour), c.factor, 1e-6f) << "at " << c.hour;
    expectColor(daynightNY::emissionFor(1.f), Vec4(0.f), "noon");
    // The glow runs against the factor: 0 gives the full emission, whose fourth component is 3 and
    // not 1.5 like the others.
    expectColor(daynightNY::emissionFor(0.f), Vec4(1.5f, 1.5f, 1.5f, 3.f), "midnight");
}

TEST_F(EnvironmentFixture, DaynightBlendsAndTintsEveryListedMaterial) {
    MaterialPtr a = Material::create("a"), b = Material::create("b");
    daynight* dn = Node::create("dn")->addComponent<daynight>();
    // The null entry stands for an empty slot in the list; the component has to pass over it and
    // still treat the others.
    dn->MR = {renderer("ra", a), renderer("rb", b), nullptr};

    sky->setHour(6.5f);
    rt.runFrames(1);
    // Taken after the frame has run, so the comparison uses the ambient colour that frame ended
    // with.
    const Vec3 tint = RenderSettings::current().ambientSkyColor * 1.5f;
    for (const MaterialPtr& m : {a, b}) {
        EXPECT_NEAR(m->getFloat("_Blend", -1.f), 0.5f, 1e-6f);
        expectColor(m->getColor("_Color"), Vec4(tint, 1.f), "06:30 tint");
    }

    // At this hour the tint is plain white and no longer depends on the ambient colour, while the
    // blend is (4 - 3) / 7.
    sky->setHour(4.f);
    rt.runFrames(1);
    EXPECT_NEAR(a->getFloat("_Blend", -1.f), 1.f / 7.f, 1e-6f);
    expectColor(a->getColor("_Color"), Vec4(1.f), "04:00 white");

    // 21:00 on the dot says nothing: the factor of 04:00 stays.
    sky->setHour(21.f);
    rt.runFrames(1);
    // The ramp formula would give 0 at 21:00, so 1/7 shows that the component carries its factor
    // from frame to frame in n.
    EXPECT_NEAR(dn->n, 1.f / 7.f, 1e-6f);
    EXPECT_NEAR(b->getFloat("_Blend", -1.f), 1.f / 7.f, 1e-6f);
}

TEST_F(EnvironmentFixture, DaynightNYGlowsAtMidnightAndNotAtNoon) {
    MaterialPtr glass = Material::create("glass");
    Node::create("ny")->addComponent<daynightNY>()->MR = {renderer("window", glass)};
    sky->setHour(12.f);
    rt.runFrames(1);
    expectColor(glass->getColor("_EmissionColor"), Vec4(0.f), "noon");
    sky->setHour(0.f);
    rt.runFrames(1);
    expectColor(glass->getColor("_EmissionColor"), Vec4(1.5f, 1.5f, 1.5f, 3.f), "midnight");
}

TEST_F(EnvironmentFixture, TreesAreTwiceAsBrightBeforeTheirFirstFrameAndOneAndAHalfFromIt) {
    MaterialPtr leaves = Material::create("leaves");
    treeColor* trees = Node::create("trees")->addComponent<treeColor>();
    trees->MR = {renderer("tree", leaves)};
    // Read before any frame has run. The first frame lowers the value and already writes the lower
    // one to the material, with alpha left at 1.
    EXPECT_EQ(trees->mv, 2.f);
    rt.runFrames(1);
    EXPECT_EQ(trees->mv, 1.5f);
    expectColor(leaves->getColor("_Color"), Vec4(1.5f, 1.5f, 1.5f, 1.f), "trees");
}

TEST_F(EnvironmentFixture, NightLightsBurnFromJustAfterSixInTheEveningUntilEightInTheMorning) {
    struct Case {
        float hour;
        bool on;
    };
    // Both limits are exclusive: 18 itself and 8 itself are off. The lit span crosses midnight, so
    // it can't be tested as one range between a low and a high hour.
    for (const Case c : {Case{18.f, false}, {18.01f, true}, {23.f, true}, {0.f, true}, {7.99f, true}, {8.f, false}, {12.f, false}})
        EXPECT_EQ(EffectsManager::lightsOnAt(c.hour), c.on) << "at " << c.hour;

    EffectsManager* manager = Node::create("effects")->addComponent<EffectsManager>();
    // The shared pointer is set as soon as the component is added, before a frame runs. The later
    // steps depend on it, hence the assertion that stops the test.
    ASSERT_EQ(EffectsManager::oo, manager);
    Node* lamp = Node::create("lampLight");
    lamp->addComponent<NightLight>();
    sky->setHour(18.f);
    rt.runFrames(1);
    ASSERT_EQ(manager->nightLights.size(), 1u);
    EXPECT_FALSE(lamp->activeSelf()) << "a night light hides itself on its first frame";
    seconds(2.5);
    EXPECT_FALSE(lamp->activeSelf()) << "18:00 is still day for the lamps";
    // Just past the threshold, each way: the lamp follows within one period.
    sky->setHour(18.02f);
    // The manager looks at the hour periodically, so a change can take up to one period to show;
    // the extra 0.1 s is three frames of margin.
    seconds(EffectsManager::kPeriod + 0.1);
    EXPECT_TRUE(lamp->activeSelf());
    sky->setHour(8.f);
    seconds(EffectsManager::kPeriod + 0.1);
    EXPECT_FALSE(lamp->activeSelf());

    // Destruction is complete only after a frame, and by then the shared pointer must be cleared
    // so that nothing reaches a dead manager.
    destroy(&manager->node());
    rt.runFrames(1);
    EXPECT_EQ(EffectsManager::oo, nullptr);
}

TEST_F(EnvironmentFixture, AWindowShowsItsLightAtNightOnlyAndChecksOnItsOwnPeriod) {
    MeshRenderer* pane = renderer("window", Material::create("pane"));
    nightWindowSwitch* window = pane->node().addComponent<nightWindowSwitch>();
    sky->setHour(22.f);
    // Switched off by hand, so that when the pane is found on later, the window's own check must
    // have done it.
    pane->setEnabled(false);
    seconds(0.5);
    EXPECT_GE(window->period(), nightWindowSwitch::kMinPeriod);
    EXPECT_LE(window->period(), nightWindowSwitch::kMaxPeriod);
    EXPECT_FALSE(pane->enabled()) << "nothing before the first check at 1 s";
    seconds(1.0);
    EXPECT_TRUE(pane->enabled());
    sky->setHour(12.f);
    // The period differs within its bounds, so the wait is taken from this window. One whole
    // period is sure to contain a check made after the hour changed.
    seconds(window->period() + 0.1);
    EXPECT_FALSE(pane->enabled());
}

TEST_F(EnvironmentFixture, SnowFallsOnlyInSnowyWeatherAndFollowsTheCameraFromAbove) {
    Node* camera = Node::create("camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    camera->setPosition(Vec3(5.f, 2.f, -7.f));
    // Unset weather is tried along with the three values that aren't snow; it appears as -1 in the
    // messages.
    for (std::optional<int> weather : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{1}, std::optional<int>{2}}) {
        WeatherOption::set(weather);
        Node* snow = Node::create("snow");
        ParticleSystem* flakes = snow->addComponent<ParticleSystem>();
        snow->addComponent<snowArea>();
        rt.runFrames(3);
        EXPECT_FALSE(flakes->isPlaying()) << "weather " << weather.value_or(-1);
        EXPECT_EQ(flakes->particleCount(), 0) << "weather " << weather.value_or(-1);
        // Removed at once, so the next round doesn't run with the previous snow node still in the
        // scene.
        destroyNow(snow);
    }
    WeatherOption::set(WeatherOption::kSnow);
    Node* snow = Node::create("snow");
    ParticleSystem* flakes = snow->addComponent<ParticleSystem>();
    snow->addComponent<snowArea>()->x = 12;
    rt.runFrames(1);
    EXPECT_TRUE(flakes->isPlaying());
    // The height is the camera's plus x: 2 + 12 = 14, then 3 + 12 = 15 after the move. The other
    // two coordinates are the camera's own, and one frame is enough to catch up.
    EXPECT_EQ(snow->position(), Vec3(5.f, 14.f, -7.f));
    camera->setPosition(Vec3(100.f, 3.f, 40.f));
    rt.runFrames(1);
    EXPECT_EQ(snow->position(), Vec3(100.f, 15.f, 40.f));
}

// The weather changed during play: snow starts with flakes already down to the viewer on the very
// next frame, and stops with them cleared when the weather changes away from snow.
TEST_F(EnvironmentFixture, AChangeOfWeatherDuringPlayStartsAndStopsTheSnowAtOnce) {
    WeatherOption::set(WeatherOption::kClear);
    Node* camera = Node::create("camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    Node* snow = Node::create("snow");
    ParticleSystem* flakes = snow->addComponent<ParticleSystem>();
    // At 200 flakes a second living 9 s, a settled snowfall holds about 1800, under the cap of
    // 4000. With no drag or acceleration a flake falls 3 * 9 = 27 units, more than the 14 it
    // starts above the camera.
    flakes->emissionRate = 200.f;
    flakes->lifetime = 9.f;
    flakes->direction = Vec3(0.f, -1.f, 0.f);
    flakes->coneAngle = 0.f;
    flakes->startSpeed = 3.f;
    flakes->maxParticles = 4000;
    flakes->acceleration = Vec3(0.f);
    flakes->drag = 0.f;
    snow->addComponent<snowArea>()->x = 14;
    // Two seconds of clear weather come first, so the snow below starts from a change and not from
    // the component's first frame.
    seconds(2.0);
    ASSERT_FALSE(flakes->isPlaying());

    // Snow comes twice, so the second start, after a clearing, must fill the air just as the first
    // did.
    for (int weather : {WeatherOption::kSnow, WeatherOption::kOvercast, WeatherOption::kSnow, WeatherOption::kFog}) {
        SCOPED_TRACE(weather);
        WeatherOption::set(weather);
        rt.runFrames(1, 1.0 / 30.0);
        if (weather != WeatherOption::kSnow) {
            EXPECT_FALSE(flakes->isPlaying());
            EXPECT_EQ(flakes->particleCount(), 0);
            continue;
        }
        EXPECT_TRUE(flakes->isPlaying());
        // A single frame emits only about 7 flakes at this rate, so a count above 1000 means the
        // system was advanced before it was shown.
        EXPECT_GT(flakes->particleCount(), 1000);
        float lowest = 1e9f;
        for (const auto& p : flakes->particles()) lowest = std::min(lowest, p.position.y);
        EXPECT_LT(lowest, 2.f) << "flakes are already down at the viewer's eyes";
        seconds(1.0);
        EXPECT_TRUE(flakes->isPlaying()) << "it keeps snowing";
    }
}

TEST_F(EnvironmentFixture, TheSceneIsSilentForItsFirstSecond) {
    AudioListener::setVolume(1.f);
    Node::create("audio")->addComponent<delayAudio>();
    // No frame has run yet: adding the component is enough to silence the listener.
    EXPECT_EQ(AudioListener::volume(), 0.f);
    seconds(0.9);
    EXPECT_EQ(AudioListener::volume(), 0.f);
    // This brings the total to 33 frames, or 1.1 s, just past the one second of silence.
    seconds(0.2);
    EXPECT_EQ(AudioListener::volume(), 1.f);
}

TEST_F(EnvironmentFixture, KillMRDropsTheEditorMeshAndRotateTurnsAtFortyFiveDegreesASecond) {
    // The node is kept, not the renderer, because the renderer is gone by the time it is checked.
    Node* marker = &renderer("marker", Material::create("m"))->node();
    marker->addComponent<killMR>();
    Node* sign = Node::create("sign");
    sign->addComponent<rotate>();
    rt.runFrames(2);
    EXPECT_EQ(marker->getComponent<MeshRenderer>(), nullptr);
    const float before = sign->eulerAngles().y;
    seconds(1.0);
    // Adding 360 before the remainder handles a turn past the full circle: from 350 to 35 is -315,
    // which becomes 45.
    EXPECT_NEAR(std::fmod(sign->eulerAngles().y - before + 360.f, 360.f), 45.f, 0.05f);
}

TEST_F(EnvironmentFixture, AnimPlayLoopsItsClipAtItsSpeed) {
    Node* mill = Node::create("mill");
    Node* blades = Node::create("blades", mill);
    Animation* animation = mill->addComponent<Animation>();
    Animation::Track turn;
    turn.path = "blades";
    // A quarter turn about z over one second, so the angle in degrees is 90 times the clip time.
    turn.keys = {{0.f, Vec3(0.f), math::identity()}, {1.f, Vec3(0.f), math::angleAxis(90.f, Vec3(0.f, 0.f, 1.f))}};
    animation->clips = {{"spin", {turn}}};
    animation->defaultClip = "spin";
    animPlay* player = mill->addComponent<animPlay>();
    player->anim = animation;
    player->animName = "spin";
    player->speed = 2.f;
    seconds(0.8);  // 1.6 s of a 1 s clip: looped, not held at its end
    const Animation::State* spin = animation->state("spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->playing);
    EXPECT_EQ(spin->wrap, WrapMode::Loop);
    EXPECT_EQ(spin->speed, 2.f);
    // At double speed 0.8 s plays 1.6 s, which wraps to about 0.6; a clip held at its end would
    // read 1. The bounds leave room for a few frames at the start.
    EXPECT_GT(spin->time, 0.4f);
    EXPECT_LT(spin->time, 0.7f);
    // The angle comes from the quaternion's w, the cosine of half of it: 54 degrees at time 0.6
    // gives w near 0.891. The absolute value is needed because a quaternion and its negative are
    // the same rotation, and the minimum keeps rounding above 1 from making acos return NaN.
    const float angle = 2.f * std::acos(std::min(1.f, std::fabs(blades->localRotation().w))) * math::kRadToDeg;
    EXPECT_NEAR(angle, 90.f * spin->time, 0.5f);
}

}  // namespace
}  // namespace rc

/*
 * Drives the sky by hour, clouds and atmosphere and checks what it writes into the global render
 * settings. The fixture resets those settings around each test, and its helper sets an hour and
 * hands back the live settings, so a test that compares two hours has to copy them. Results of the
 * sky's setters can be read straight away, while a change to the camera needs a frame of the
 * runtime before the sky follows it. The last test steers the same sky through script commands.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/Sky.h"
#include "platform/sky/SkyAutomation.h"

using namespace rc;

namespace {

// Luminance with the Rec. 709 weights; they add up to 1, so white gives 1.
float brightness(Vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }
// The gap between the strongest and the weakest channel: 0 for any grey, 1 for pure blue.
float saturation(Vec3 c) { return std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z}); }

struct SkyTest : ::testing::Test {
    Runtime rt;
    Sky* sky = nullptr;
    SkyTest() {
        // Reset before the sky is created, so that it starts from the defaults whatever ran
        // earlier.
        RenderSettings::current() = RenderSettings{};
        sky = Node::create("sky")->addComponent<Sky>();
    }
    ~SkyTest() override { RenderSettings::current() = RenderSettings{}; }
    // The result refers to the shared settings, so the next call changes it too. Copy it to keep
    // it.
    const RenderSettings& at(float hour) {
        sky->setHour(hour);
        return RenderSettings::current();
    }
};

}  // namespace

TEST_F(SkyTest, HoursWrapIntoTheDayAndNightRunsFromSunsetToSunrise) {
    // Night is before 6 or from 18 on, so 18 itself is night and 6 is not. Other values wrap by
    // 24: -1 becomes 23 and 36.5 becomes 12.5.
    struct Case { float set; float hour; bool night; };
    const Case cases[] = {
        {0.f, 0.f, true},     {5.99f, 5.99f, true}, {6.f, 6.f, false},   {12.f, 12.f, false}, {17.99f, 17.99f, false},
        {18.f, 18.f, true},   {23.5f, 23.5f, true}, {24.f, 0.f, true},   {25.f, 1.f, true},   {-1.f, 23.f, true},
        {36.5f, 12.5f, false},
    };
    for (const Case& c : cases) {
        sky->setHour(c.set);
        EXPECT_NEAR(sky->hour(), c.hour, 1e-4f) << c.set;
        EXPECT_EQ(sky->isNight(), c.night) << c.set;
    }
    // The last case left the clock at 12.5, and a NaN must not move it.
    sky->setHour(std::nanf(""));
    EXPECT_NEAR(sky->hour(), 12.5f, 1e-4f);  // ignored
}

TEST_F(SkyTest, TheClockRunsOnGameTimeAcrossMidnight) {
    sky->dayLengthMinutes = 24.f;  // an hour a minute
    sky->setHour(23.5f);
    rt.runFrames(300, 0.2);  // one minute, clock stopped
    EXPECT_NEAR(sky->hour(), 23.5f, 1e-4f);
    sky->setClockRunning(true);
    // 300 frames of 0.2 s make 60 s, which is one hour of a 24 minute day: 23.5 becomes 24.5 and
    // wraps to 0.5.
    rt.runFrames(300, 0.2);
    EXPECT_NEAR(sky->hour(), 0.5f, 1e-3f);
    EXPECT_TRUE(sky->isNight());
    Time::setTimeScale(0.0);  // a paused game stops the day
    rt.runFrames(300, 0.2);
    EXPECT_NEAR(sky->hour(), 0.5f, 1e-3f);
}

TEST_F(SkyTest, NoonIsBrightFromAboveAndMidnightIsDimMoonlight) {
    const RenderSettings noon = at(12.f);
    const RenderSettings midnight = at(0.f);
    const RenderSettings dawn = at(6.3f);

    // The vector is the way the light travels, so a source overhead has a negative y.
    EXPECT_LT(noon.sunDirection.y, -0.8f);  // high sun shines down
    EXPECT_LT(midnight.sunDirection.y, 0.f);  // the moon too, from above
    EXPECT_NEAR(glm::length(noon.sunDirection), 1.f, 1e-5f);
    EXPECT_GT(noon.sunIntensity, 3.f * midnight.sunIntensity);
    EXPECT_GT(brightness(noon.skyTopColor), 4.f * brightness(midnight.skyTopColor));
    EXPECT_GT(brightness(noon.ambientSkyColor), 3.f * brightness(midnight.ambientSkyColor));
    EXPECT_GT(noon.skyTopColor.z, noon.skyTopColor.x);  // blue sky
    EXPECT_GT(dawn.skyHorizonColor.x, dawn.skyHorizonColor.z);  // a warm horizon at sunrise
    EXPECT_EQ(noon.fogColor, noon.skyHorizonColor);  // the fog matches the clear sky
    EXPECT_FLOAT_EQ(noon.dayBlend, 1.f);
    EXPECT_FLOAT_EQ(midnight.dayBlend, 0.f);

    // The sun rises in the east and sets in the west.
    EXPECT_LT(at(8.f).sunDirection.x, 0.f);   // light travels west in the morning
    EXPECT_GT(at(16.f).sunDirection.x, 0.f);
    // Colours change smoothly: no jump between neighbouring minutes.
    for (float h = 0.f; h < 24.f; h += 0.25f) {
        // Copied before the next call moves the clock on by one minute.
        const Vec3 a = at(h).skyHorizonColor;
        const Vec3 b = at(h + 1.f / 60.f).skyHorizonColor;
        EXPECT_LT(glm::length(a - b), 0.02f) << h;
    }
}

TEST_F(SkyTest, WeatherGreysTheSkyAndDimsTheSun) {
    const RenderSettings clear = at(12.f);
    sky->setClouds(Clouds::Overcast);
    sky->setAtmosphere(Atmosphere::Dust);
    const RenderSettings overcast = RenderSettings::current();
    EXPECT_LT(overcast.sunIntensity, 0.6f * clear.sunIntensity);
    EXPECT_LT(saturation(overcast.skyTopColor), 0.5f * saturation(clear.skyTopColor));

    // Clear the clouds first, so that what follows is due to the fog alone.
    sky->setClouds(Clouds::None);
    sky->setAtmosphere(Atmosphere::Fog);
    sky->setFogginess(0.998f);
    const RenderSettings fog = RenderSettings::current();
    EXPECT_LT(glm::length(fog.skyTopColor - fog.fogColor), 0.05f);  // a white-out
    EXPECT_LT(saturation(fog.fogColor), 0.01f);
    EXPECT_LT(fog.sunIntensity, 0.5f * clear.sunIntensity);
    // Too large a value is clamped to 1, not refused.
    sky->setFogginess(5.f);
    EXPECT_EQ(sky->fogginess(), 1.f);
}

TEST_F(SkyTest, FogStaysInsideTheFarClipWhileScalingAndKeepsTheGamesDistances) {
    RenderSettings& rs = RenderSettings::current();
    rs.fogStart = 300.f;
    rs.fogEnd = 1500.f;
    Node* camNode = Node::create("camera");
    camNode->setTag("MainCamera");
    Camera* camera = camNode->addComponent<Camera>();
    camera->farClip = 800.f;
    sky->apply();
    EXPECT_EQ(rs.fogEnd, 1500.f);  // not scaling yet

    sky->setScaleWithFarClip(true);
    // The fog's end of 1500 lies beyond the far clip of 800, so both distances shrink by 800 /
    // 1500: 300 becomes 160.
    EXPECT_EQ(sky->fittedFarClip(), 800.f);
    EXPECT_EQ(rs.fogEnd, 800.f);
    EXPECT_FLOAT_EQ(rs.fogStart, 160.f);
    camera->farClip = 2000.f;
    // The new far clip takes effect with the next frame. At 2000 there is room for the full 1500,
    // so the original distances must return unchanged.
    rt.runFrames(1);
    EXPECT_EQ(rs.fogEnd, 1500.f);
    EXPECT_EQ(rs.fogStart, 300.f);

    // The game's own settings (the fog weather) are taken as they come.
    rs.fogStart = -25.f;
    rs.fogEnd = 200.f;
    rt.runFrames(1);
    EXPECT_EQ(rs.fogStart, -25.f);
    EXPECT_EQ(rs.fogEnd, 200.f);
}

TEST_F(SkyTest, OnlyAnEnabledSkyCounts) {
    EXPECT_EQ(Sky::current(), sky);
    sky->setEnabled(false);
    EXPECT_EQ(Sky::current(), nullptr);
    sky->setEnabled(true);
    // The fixture's pointer dangles from here on; only the static lookup may be used.
    destroyNow(&sky->node());
    EXPECT_EQ(Sky::current(), nullptr);
}

TEST_F(SkyTest, AutomationSetsTheHourAndReadsTheNight) {
    FILE* out = std::tmpfile();
    Automation script(out);
    registerSkyAutomation(script);
    script.attach(rt);
    script.loadText("expect sky.exists == true\nsky.hour 0\nexpect sky.night == true\nsky.hour 12\n"
                    "expect sky.hour == 12\nexpect sky.night == false\nsky.weather fog\nsky.clock on\nwait 2 frames\n"
                    "expect sky.hour > 12\n",
                    "sky.txt");
    rt.runUntil([&] { return script.finished(); }, 100);
    EXPECT_FALSE(script.failed()) << script.failure();
    EXPECT_EQ(sky->atmosphere(), Atmosphere::Fog);

    script.loadText("sky.hour 25\n", "sky.txt");
    rt.runUntil([&] { return script.finished(); }, 10);
    // The script command refuses 25, although setHour would wrap it to 1. The message names the
    // file, the line and the offending word.
    EXPECT_EQ(script.failure(), "sky.txt:1: '25' is not an hour from 0 to 24");
    std::fclose(out);
}

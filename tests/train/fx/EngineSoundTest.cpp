// Engine and unit sounds on the real rolling stock: running sound by kind of engine, the
// derailed stop, the brake-air hiss, bell and horn, squeal and rumble.
#include <cmath>

#include "FxFixture.h"
#include "content/sounds/TrainSounds.h"
#include "platform/app/Automation.h"
#include "platform/physics/RigidBody.h"

namespace rc::test {
namespace {

using content::stock::kDieselRoad;
using content::stock::kDieselSwitcher;
using content::stock::kSteamEngine;

// Places real engines and a box car, works their controls through gp or pushes them, and checks
// the audio sources and lamps after a set simulated time. Sounds react over several steps, so the
// tests run the world between changing an input and reading a source. The button methods on gp act
// on the engine taken over with drive, which is why that call precedes them. The last test needs
// no world: it examines the samples of the sound clips directly.
struct EngineSound : FxFixture {};

TEST_F(EngineSound, StandingEnginesSteamIsSilentAndDieselsIdleAtPitchOne) {
    struct Case {
        const char* name;
        bool steam;
        float x;
    };
    // The engines of earlier passes stay in the world, so each case gets its own x, 8 apart, to
    // keep the trains clear of one another.
    for (const Case c : {Case{kSteamEngine, true, 0.f}, Case{kDieselRoad, false, 8.f}, Case{kDieselSwitcher, false, 16.f}}) {
        SCOPED_TRACE(c.name);
        TrainPtr t = place({c.name}, c.x, 0.f);
        settle();
        const engineAudio& a = sound(unit(t, 0));
        ASSERT_EQ(a.steam, c.steam);
        const AudioSource& engine = *a.sndEngine;
        // Holds for steam too: a standing steam engine is silent because its volume is 0, not
        // because the source has stopped.
        EXPECT_TRUE(engine.isPlaying());
        if (c.steam) {
            EXPECT_EQ(engine.volume, 0.f);
        } else {
            EXPECT_FLOAT_EQ(engine.pitch, 1.f);
            EXPECT_GT(engine.volume, 0.f);
        }
    }
}

TEST_F(EngineSound, DieselPitchFollowsThrottleAndSteamChuffsOnceItRolls) {
    TrainPtr diesel = place({kDieselRoad}, 0.f, 0.f);
    TrainPtr steam = place({kSteamEngine}, 8.f, 0.f);
    settle();
    drive(diesel, 10.f, 0.f, -1.f);  // reverse: the pitch follows the size of the demand
    run(1.0);
    // Idle is pitch 1, so full throttle of 10 adds half as much again, in reverse as well as
    // forwards.
    EXPECT_FLOAT_EQ(sound(unit(diesel, 0)).sndEngine->pitch, 1.5f);
    drive(steam, 10.f, 0.f, 1.f);
    // The chuff depends on the engine rolling, so it gets far longer to pull away than the diesel
    // needed for its pitch to settle.
    run(6.0);
    const AudioSource& chuff = *sound(unit(steam, 0)).sndEngine;
    EXPECT_EQ(chuff.volume, 1.f);
    EXPECT_GT(chuff.pitch, 0.5f);
}

TEST_F(EngineSound, DerailedEngineStopsForGoodEvenWhenMovedAgain) {
    TrainPtr t = place({kDieselSwitcher}, 0.f, 0.f);
    settle();
    trainUnit& u = unit(t, 0);
    engineAudio& a = sound(u);
    ASSERT_TRUE(a.sndEngine->isPlaying());
    u.derailed = true;
    run(0.5);
    EXPECT_FALSE(a.sndEngine->isPlaying());
    // The periodic engine check has ended, not just the sound. That is why clearing the derailed
    // flag below does not bring the engine back.
    EXPECT_FALSE(a.engineCheckRunning());
    // Put back on its wheels and pushed along, it stays silent; the brake air still works.
    u.derailed = false;
    push(t, Vec3(0.f, 0.f, 1.f), 4.f);
    drive(t, 5.f, 0.f, 1.f);
    run(2.0);
    EXPECT_FALSE(a.sndEngine->isPlaying());
    gp->bAxis = 1.f;
    run(0.5);
    EXPECT_TRUE(a.sndAirbrake->isPlaying());
}

TEST_F(EngineSound, FullBrakeHissesAtFullVolumeAboutOneSecondAndIsSilentAboutTwoSecondsLater) {
    TrainPtr t = place({kDieselRoad}, 0.f, 0.f);
    settle();
    drive(t, 0.f, 0.f, 0.f);
    run(3.0);  // the release of the brake hisses too; let it die away
    const AudioSource& hiss = *sound(unit(t, 0)).sndAirbrake;
    ASSERT_FALSE(hiss.isPlaying());
    gp->bAxis = 1.f;
    // Times in seconds since the brake went on, with -1 for not seen yet. If the hiss never ends,
    // the loop gives up after 200 steps and silentAt stays -1, which fails the last expectation.
    double fullUntil = -1, silentAt = -1, started = -1;
    for (int frame = 1; frame <= 200 && silentAt < 0; ++frame) {
        runFrames(1);
        const double since = frame * Runtime::kFixedStep;
        if (hiss.isPlaying() && started < 0) started = since;
        // Overwritten on each step at full volume, so it ends up holding the last such moment.
        if (hiss.isPlaying() && hiss.volume >= 1.f) fullUntil = since;
        // Needs started to be set, otherwise the quiet steps before the hiss begins would count as
        // its end.
        if (started >= 0 && !hiss.isPlaying()) silentAt = since;
    }
    ASSERT_GE(started, 0.0);
    EXPECT_LE(started, 0.21);
    EXPECT_NEAR(fullUntil - started, 1.0, 0.25);
    // Measured from the brake application, unlike the line above, which counts from the start of
    // the hiss.
    EXPECT_NEAR(silentAt, 2.0, 0.25);
}

TEST_F(EngineSound, BellTogglesAndButtonsOnlyActOnTheDrivenEngine) {
    TrainPtr t = place({kDieselRoad}, 0.f, 0.f);
    settle();
    const engineAudio& a = sound(unit(t, 0));
    const engineLights& l = lights(unit(t, 0));
    gp->setBell();  // nobody drives: nothing happens
    gp->setHLF();
    EXPECT_FALSE(a.sndBell->isPlaying());
    EXPECT_FALSE(engineLights::isOn(l.hlF));
    // Taking the cab makes this the driven engine, so the same button calls that did nothing above
    // now take effect.
    drive(t, 0.f, 1.f, 0.f);
    gp->setBell();
    EXPECT_TRUE(a.sndBell->isPlaying());
    EXPECT_EQ(Automation::evaluate({"audio.bell.playing"}), "true");
    gp->setBell();
    EXPECT_FALSE(a.sndBell->isPlaying());
    gp->setHLF();
    gp->setHLB();
    gp->setCabLight();
    EXPECT_EQ(Automation::evaluate({"light.hlF"}), "true");
    EXPECT_EQ(Automation::evaluate({"light.hlB"}), "true");
    EXPECT_EQ(Automation::evaluate({"light.cab"}), "true");
    gp->setHLB();
    EXPECT_EQ(Automation::evaluate({"light.hlB"}), "false");
    EXPECT_EQ(Automation::evaluate({"audio.engine.pitch"}), "1.000");
    // An unknown source name yields no value at all, rather than a default number.
    EXPECT_EQ(Automation::evaluate({"audio.nothing.pitch"}), std::nullopt);
}

TEST_F(EngineSound, WheelsRumbleAboveWalkingPaceAndFallQuietAtAStand) {
    TrainPtr t = place({content::stock::kBoxCar}, 0.f, 0.f);
    settle();
    const unitAudio& rolling = *unit(t, 0).node().getComponent<unitAudio>();
    EXPECT_GE(rolling.rumblePeriod(), 1.0);
    EXPECT_LE(rolling.rumblePeriod(), 2.0);
    EXPECT_FALSE(rolling.sndRumble1->isPlaying());
    // Frees the consist and releases its brake so that the push keeps it rolling through the wait.
    t->free = true;
    t->bAxis = 0.f;
    push(t, Vec3(0.f, 0.f, 1.f), 6.f);
    // Just longer than the longest allowed rumble period of 2 s, so the wait covers a full period
    // whatever value this unit has.
    run(2.1);
    EXPECT_TRUE(rolling.sndRumble1->isPlaying());
    // On straight track the flanges do not squeal.
    EXPECT_FALSE(rolling.sndGrind->isPlaying());
    push(t, Vec3(0.f, 0.f, 1.f), 0.f);
    t->free = false;
    run(2.5);
    EXPECT_FALSE(rolling.sndRumble1->isPlaying());
}

TEST(TrainSounds, EveryClipIsAudibleAndLoopsWithoutAStep) {
    for (const AudioClipPtr& clip : {content::sounds::dieselEngine(), content::sounds::steamChuff(), content::sounds::horn(),
                                     content::sounds::bell(), content::sounds::airBrake(), content::sounds::flangeSqueal(),
                                     content::sounds::railRumble()}) {
        SCOPED_TRACE(clip->name());
        const std::vector<float>& s = clip->samples();
        // Stops the test here for a short clip, since front, back and the division by the size
        // below all need samples.
        ASSERT_GT(s.size(), 1000u);
        double energy = 0;
        float peak = 0.f, largestStep = 0.f;
        for (std::size_t i = 0; i < s.size(); ++i) {
            energy += s[i] * s[i];
            peak = std::max(peak, std::fabs(s[i]));
            // The clip's own steepest step becomes the yardstick for its loop join. If neighbours
            // differ by at most 0.2, a jump of 0.15 from last sample to first passes and one of
            // 0.3 fails as a click.
            if (i > 0) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        }
        // Root mean square level, so one loud spike cannot make a nearly silent clip pass. A
        // steady sine of amplitude 0.03 gives about 0.021 and just gets through.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02);
        EXPECT_LE(peak, 1.f);
        // The join from the last sample to the first is no bigger a step than the sound makes itself.
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep + 1e-4f);
    }
}

}  // namespace
}  // namespace rc::test

/*
 * Checks audio playback in two ways. The first set of tests runs on several back ends and looks
 * only at the state that sources report, which advances with the runtime's frames and must be the
 * same with or without a sound device. The last set renders the mix into memory and measures its
 * loudness and frequency, to show that the state really reaches the sound. Between them, one test
 * works out gain by distance with no device at all. Pause and volume belong to the static listener
 * and affect every source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

using namespace rc;

namespace {

constexpr double kFrame = 1.0 / 30.0;

// The same scene on each back end: the state a source reports must not depend on a sound device.
struct AudioState : ::testing::TestWithParam<AudioSystem::Backend> {
    // Must exist before the audio system and the source's node, which are created by the members
    // below.
    Runtime rt;
    // Held by pointer so that a test can destroy the system while sources still exist.
    std::unique_ptr<AudioSystem> audio = std::make_unique<AudioSystem>(rt, GetParam());
    AudioClipPtr second = synth::tone("beep", 440.f, 1.0);
    AudioSource* source = Node::create("speaker")->addComponent<AudioSource>();

    AudioState() { source->clip = second; }
    // Rounds to whole frames, since dividing by 1/30 may give a value just below the intended
    // count.
    void seconds(double s) { rt.runFrames(static_cast<int>(std::lround(s / kFrame)), kFrame); }
};

// Supplies the suffix of each test name. Auto appears as Device, because it is the case that uses
// whatever sound device the machine has.
std::string backendName(const ::testing::TestParamInfo<AudioSystem::Backend>& info) {
    switch (info.param) {
        case AudioSystem::Backend::Null: return "Null";
        case AudioSystem::Backend::Auto: return "Device";
        case AudioSystem::Backend::Loopback: return "Loopback";
    }
    return "Unknown";
}

}  // namespace

TEST_P(AudioState, PlaysPausesAndEndsOnItsOwnClock) {
    source->pitch = 2.f;
    source->play();
    seconds(0.2);
    EXPECT_TRUE(source->isPlaying());
    // 0.2 s of frames at pitch 2 moves the clip 0.4 s forward.
    EXPECT_NEAR(source->time(), 0.4, 1e-6);  // twice as fast

    source->pause();
    seconds(0.2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    EXPECT_NEAR(source->time(), 0.4, 1e-6);

    source->unPause();
    // From 0.4 s, another 0.4 s at pitch 2 would reach 1.2 s, beyond the end of the 1 s clip.
    seconds(0.4);
    EXPECT_FALSE(source->isPlaying());  // a 1 s clip at pitch 2 is over after 0.5 s
    EXPECT_EQ(source->time(), 0.0);

    // Looping wraps round instead.
    source->loop = true;
    source->pitch = 1.f;
    source->play();
    seconds(1.5);
    EXPECT_TRUE(source->isPlaying());
    // 1.5 s into a looping 1 s clip leaves 0.5 s after the wrap.
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
}

TEST_P(AudioState, GlobalPauseFreezesEverySourceAndVolumeScalesIt) {
    source->loop = true;
    source->volume = 0.8f;
    source->play();
    seconds(0.1);
    AudioListener::setPause(true);
    seconds(0.5);
    EXPECT_TRUE(source->isPlaying());  // still playing, just not heard
    // The clock stands still during the half second of pause, so the source resumes from 0.1 s.
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
    EXPECT_EQ(source->audibleGain(), 0.f);
    AudioListener::setPause(false);
    seconds(0.1);
    EXPECT_NEAR(source->time(), 0.2, 1e-6);

    AudioListener::setVolume(0.5f);
    // The source's own 0.8 times the listener's 0.5.
    EXPECT_FLOAT_EQ(source->audibleGain(), 0.4f);
    AudioListener::setVolume(7.f);
    // The listener's volume is limited to 1, so 7 is stored as 1.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
}

TEST_P(AudioState, DisablingStopsAndPlayOnAwakeStartsOnEnable) {
    source->play();
    // Switching the node off stops the source for good; it plays again below only because
    // playOnAwake is set before the node is switched back on.
    source->node().setActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->playOnAwake = true;
    source->node().setActive(true);
    EXPECT_TRUE(source->isPlaying());

    // One-shots play over the clip, do not count as playing, and end by themselves.
    source->stop();
    source->playOneShot(synth::click("tap"));
    source->playOneShot(second, 0.5f);
    seconds(0.1);
    EXPECT_FALSE(source->isPlaying());
    // The click is already over after 0.1 s, so only the 1 s beep is still counted.
    EXPECT_EQ(source->oneShotsPlaying(), 1);
    seconds(1.0);
    EXPECT_EQ(source->oneShotsPlaying(), 0);
}

TEST_P(AudioState, BackEndVoicesAreFreedWithTheirSources) {
    source->loop = true;
    source->play();
    source->playOneShot(synth::click("tap"));
    seconds(0.1);
    // The null back end has no voices, and a machine may have no device, so voices are expected
    // only where there is sound.
    if (audio->hasSound()) {
        EXPECT_GT(audio->voicesInUse(), 0);
    }
    seconds(0.2);  // the click is over
    // The looping clip is still playing, so its voice has to be released by the destruction
    // itself.
    destroyNow(&source->node());
    EXPECT_EQ(audio->voicesInUse(), 0);
    // A system that goes first leaves the remaining sources working, silently.
    AudioSource* late = Node::create("late")->addComponent<AudioSource>();
    late->clip = second;
    late->play();
    rt.runFrames(2);
    // The source is left in mid-play with no system behind it; stopping and destroying it must
    // still work.
    audio.reset();
    late->stop();
    destroyNow(&late->node());
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioState,
                         ::testing::Values(AudioSystem::Backend::Null, AudioSystem::Backend::Auto,
                                           AudioSystem::Backend::Loopback),
                         backendName);

// Gain is the minimum distance divided by the actual distance, with that distance held between the
// minimum and the maximum. At 10 m it is 5 / 10 = 0.5; at 400 m the distance counts as 50, giving
// 5 / 50 = 0.1, so a far source never fades out completely.
TEST(AudioGain, PositionalSourcesFadeWithDistanceFromTheListener) {
    Runtime rt;
    AudioSystem audio(rt, AudioSystem::Backend::Null);
    EXPECT_FALSE(audio.hasSound());
    EXPECT_EQ(audio.backendName(), "null");
    Node* ears = Node::create("camera");
    ears->addComponent<AudioListener>();
    // Away from the origin, so the gains come out right only if distance is measured from the
    // listener.
    ears->setPosition(Vec3(100.f, 0.f, 0.f));
    AudioSource* horn = Node::create("horn")->addComponent<AudioSource>();
    horn->positional = true;
    horn->minDistance = 5.f;
    horn->maxDistance = 50.f;
    struct Case { float distance; float gain; };
    const Case cases[] = {{0.f, 1.f}, {5.f, 1.f}, {10.f, 0.5f}, {20.f, 0.25f}, {50.f, 0.1f}, {400.f, 0.1f}};
    for (const Case& c : cases) {
        horn->node().setPosition(Vec3(100.f, 0.f, c.distance));
        EXPECT_NEAR(horn->audibleGain(), c.gain, 1e-5f) << c.distance;
    }
    // Still 400 m away, yet at full gain: distance counts only for positional sources.
    horn->positional = false;
    EXPECT_FLOAT_EQ(horn->audibleGain(), 1.f);
}

namespace {

// Listens to what OpenAL mixes: the loopback device renders into memory.
struct Listening : ::testing::Test {
    Runtime rt;
    AudioSystem audio{rt, AudioSystem::Backend::Loopback};
    Node* ears = Node::create("camera");
    AudioSource* source = Node::create("speaker")->addComponent<AudioSource>();

    Listening() {
        ears->addComponent<AudioListener>();
        source->clip = synth::tone("a440", 440.f, 2.0, 0.5f);
        source->loop = true;
    }
    // Plays a frame and returns 0.25 s of the mix.
    std::vector<float> listen() {
        // A frame has to run first so that changes made to the source or listener are passed on
        // before the mix is rendered.
        rt.runFrames(1, kFrame);
        std::vector<float> stereo;
        EXPECT_TRUE(audio.renderSamples(stereo, AudioSystem::kLoopbackRate / 4));
        return stereo;
    }
    // Loudness of one channel. Samples are interleaved, left at even and right at odd positions,
    // so the loop steps by two and divides by half the size.
    static double rms(const std::vector<float>& s, int channel) {
        double sum = 0;
        for (std::size_t i = channel; i < s.size(); i += 2) sum += double(s[i]) * s[i];
        return std::sqrt(sum / (s.size() / 2));
    }
    // Estimates pitch by counting sign changes in the sum of both channels, two to a period. A 440
    // Hz tone gives about 220 in 0.25 s, and 110 periods / 0.25 s = 440. One crossing more or less
    // shifts the result by 2 Hz, which the tests' tolerances allow for.
    static double frequency(const std::vector<float>& s) {
        int crossings = 0;
        for (std::size_t i = 2; i < s.size(); i += 2)
            if ((s[i - 2] + s[i - 1] < 0) != (s[i] + s[i + 1] < 0)) ++crossings;
        return crossings / 2.0 / (s.size() / 2.0 / AudioSystem::kLoopbackRate);
    }
};

}  // namespace

TEST_F(Listening, PitchChangesTheHeardFrequency) {
    if (!audio.hasSound()) GTEST_SKIP() << "no OpenAL loopback";
    source->play();
    // This block is thrown away, so the one measured next lies wholly after the change. The other
    // checks do the same after each change.
    listen();
    EXPECT_NEAR(frequency(listen()), 440.0, 10.0);
    source->pitch = 1.5f;
    listen();
    // 440 Hz times 1.5 is 660 Hz.
    EXPECT_NEAR(frequency(listen()), 660.0, 12.0);
}

TEST_F(Listening, PauseAndVolumeSilenceTheMixAndPositionsPanLeftAndRight) {
    if (!audio.hasSound()) GTEST_SKIP() << "no OpenAL loopback";
    source->play();
    listen();
    // Measured first to prove that the tone is audible; otherwise the silence checks below would
    // pass without any sound.
    const double loud = rms(listen(), 0);
    EXPECT_GT(loud, 0.05);
    AudioListener::setPause(true);
    listen();
    EXPECT_LT(rms(listen(), 0), 1e-4);
    AudioListener::setPause(false);
    AudioListener::setVolume(0.f);
    listen();
    EXPECT_LT(rms(listen(), 0), 1e-4);
    AudioListener::setVolume(1.f);

    // The listener looks along +z: a source at +x is on its right.
    source->positional = true;
    source->node().setPosition(Vec3(3.f, 0.f, 0.f));
    listen();
    std::vector<float> mix = listen();
    // Channel 1 is the right one. Asking for only twice the loudness leaves the exact panning law
    // open.
    EXPECT_GT(rms(mix, 1), 2.0 * rms(mix, 0));
    // Turned round, the same source is on the left.
    ears->setEulerAngles(Vec3(0.f, 180.f, 0.f));
    listen();
    mix = listen();
    EXPECT_GT(rms(mix, 0), 2.0 * rms(mix, 1));
}

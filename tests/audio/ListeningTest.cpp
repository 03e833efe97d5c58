// What a player hears: real engines and cars on real track, their sources mixed by OpenAL into
// memory (the loopback device), and the mix itself analysed: the diesel's note by the period of
// the signal, the horn's rise and fall by its loudness, the flange squeal by the energy in its
// band. The ears ride on the unit under test, so distance never changes what is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "content/yard/Yard.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "train/DrivingFixture.h"
#include "train/HornButton.h"
#include "train/engineAudio.h"
#include "train/unitAudio.h"

namespace rc::test {
namespace {

using content::stock::kBoxCar;
using content::stock::kDieselRoad;
using content::stock::kSteamEngine;

constexpr int kRate = AudioSystem::kLoopbackRate;
constexpr int kFrameSamples = static_cast<int>(Runtime::kFixedStep * kRate);  // one frame of sound

// The left and right channels summed.
std::vector<float> mono(const std::vector<float>& stereo) {
    std::vector<float> m(stereo.size() / 2);
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = stereo[2 * i] + stereo[2 * i + 1];
    return m;
}

double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// The fundamental in `lowHz`..`highHz` by autocorrelation: the first lag, from the short end, that
// is a local peak within 10 % of the best one (so the second period never wins over the first).
double fundamental(const std::vector<float>& s, double lowHz, double highHz) {
    const int minLag = static_cast<int>(kRate / highHz), maxLag = static_cast<int>(kRate / lowHz);
    const int n = static_cast<int>(s.size()) - maxLag - 1;
    std::vector<double> r(static_cast<std::size_t>(maxLag + 2), 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += double(s[i]) * s[i + lag];
        r[static_cast<std::size_t>(lag)] = sum;
    }
    const double best = *std::max_element(r.begin() + minLag, r.begin() + maxLag + 1);
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            // Parabolic interpolation between the neighbouring lags.
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
            return kRate / (lag + shift);
        }
    return 0.0;
}

// RMS of the signal band-passed around `hz` (a two-pole resonator, RBJ's constant-peak band-pass).
double bandRms(const std::vector<float>& s, double hz, double q) {
    const double w = 2 * std::numbers::pi * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, sum = 0;
    for (float x : s) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        sum += y * y;
    }
    return std::sqrt(sum / static_cast<double>(s.size()));
}

struct Listening : DrivingFixture {
    AudioSystem audio{rt, AudioSystem::Backend::Loopback};

    // Hears from the unit's body, where its sources are.
    void ride(const trainUnit& u) {
        Node* ears = Node::create("ears", &const_cast<trainUnit&>(u).node());
        ears->setLocalPosition(Vec3(0.f));
        ears->addComponent<AudioListener>();
    }
    // Plays `frames` frames, mixing each frame's sound as it goes; returns the mix of them all.
    std::vector<float> play(int frames) {
        std::vector<float> all, stereo;
        for (int i = 0; i < frames; ++i) {
            rt.runFrames(1, Runtime::kFixedStep);
            EXPECT_TRUE(audio.renderSamples(stereo, kFrameSamples));
            const std::vector<float> m = mono(stereo);
            all.insert(all.end(), m.begin(), m.end());
        }
        return all;
    }
    std::vector<float> play(double seconds) { return play(static_cast<int>(std::lround(seconds / Runtime::kFixedStep))); }
};

#define REQUIRE_LOOPBACK() \
    if (!audio.hasSound()) GTEST_SKIP() << "OpenAL Soft's loopback device is not available"

TEST_F(Listening, TheDieselsNoteRisesWithTheThrottle) {
    REQUIRE_LOOPBACK();
    TrainPtr t = place({kDieselRoad}, 0.f, -900.f, {}, false);
    ride(*t->units[0]);
    settle();
    drive(t, 0.f, 0.f, 1.f);
    play(3.0);  // the hiss of the released brake dies away
    // Firing at 24 Hz at idle; the pitch is 1 + half the throttle's share.
    struct Step {
        float throttle;
        double hz;
    };
    double previous = 0;
    for (const Step s : {Step{0.f, 24.0}, Step{5.f, 30.0}, Step{10.f, 36.0}}) {
        SCOPED_TRACE(s.throttle);
        gp->tAxis = s.throttle;
        play(1.0);
        const double heard = fundamental(play(0.5), 15.0, 60.0);
        EXPECT_NEAR(heard, s.hz, 1.0);
        EXPECT_GT(heard, previous + 4.0);
        previous = heard;
    }
    EXPECT_GT(t->units[0]->speed, 2.f);  // it was driven, not held on the brake
}

// The horn button held for 1.5 s, then let go: the horn's loudness climbs to full in 2/3 s, holds,
// and falls to silence 2/3 s after the release, when the horn stops. A standing steam engine makes
// no other sound, so the mix is the horn alone.
TEST_F(Listening, TheHornSwellsToFullInTwoThirdsOfASecondAndFadesAsFast) {
    REQUIRE_LOOPBACK();
    TrainPtr t = place({kSteamEngine}, 0.f, -900.f);
    ride(*t->units[0]);
    settle();
    drive(t, 0.f, 0.f, 1.f);
    play(3.0);
    ASSERT_LT(rms(play(0.2)), 1e-4);
    HornButton* button = Node::create("btn_Horn")->addComponent<HornButton>();
    const AudioSource& horn = *dynamic_cast<engineAudio&>(*t->units[0]->engSounds).sndHorn;

    button->pointerDown();
    std::vector<float> heard = play(75);
    button->pointerUp();
    const std::vector<float> after = play(50);
    heard.insert(heard.end(), after.begin(), after.end());
    // The loudness about the middle of each frame, over three beats of the two reeds (59 Hz apart),
    // so the beating does not show as a change of level.
    constexpr int kWindow = kRate * 3 / 59;
    std::vector<double> level;
    for (int k = 0; k < 125; ++k) {
        const int mid = k * kFrameSamples + kFrameSamples / 2;
        const int from = std::clamp(mid - kWindow / 2, 0, static_cast<int>(heard.size()) - kWindow);
        level.push_back(rms(std::vector<float>(heard.begin() + from, heard.begin() + from + kWindow)));
    }
    double full = 0;
    for (int k = 45; k < 70; ++k) full += level[k] / 25;
    ASSERT_GT(full, 0.05);
    // The time of the first level from frame `from` on that passes `test` (a share of full).
    auto firstFrame = [&](std::size_t from, auto test) {
        for (std::size_t k = from; k < level.size(); ++k)
            if (test(level[k] / full)) return static_cast<double>(k) * Runtime::kFixedStep;
        return -1.0;
    };
    EXPECT_NEAR(level[16] / full, 0.5, 0.08);  // a third of a second in: half way
    EXPECT_NEAR(firstFrame(0, [](double x) { return x > 0.97; }), 2.0 / 3.0, 0.06);
    for (std::size_t k = 36; k < 75; ++k) EXPECT_NEAR(level[k] / full, 1.0, 0.03) << k;
    // Released at 1.5 s.
    EXPECT_NEAR(level[75 + 16] / full, 0.5, 0.08);
    EXPECT_NEAR(firstFrame(75, [](double x) { return x < 0.01; }) - 1.5, 2.0 / 3.0, 0.06);
    for (std::size_t k = 75 + 36; k < level.size(); ++k) EXPECT_LT(level[k] / full, 1e-3) << k;
    EXPECT_FALSE(horn.isPlaying());
}

// The squeal is a tone near 2.9 kHz; a 1 kHz-wide band around it holds little of the rumble.
constexpr double kSquealHz = 2900.0;
double squeal(const std::vector<float>& s) { return bandRms(s, kSquealHz, 3.0); }
// Band levels of the mix heard from the car: a squealing one gives about 0.14, the rumble of a
// fast one alone about 0.013.
constexpr double kSquealHeard = 0.07, kNoSqueal = 0.03;

struct Squeal : Listening {
    static constexpr float kRadius = 250.f;  // metres: 0.024 rad/s of turning at 6 m/s

    // A curve bending right from the origin's heading +z, at x = `x`, and a box car on it `along`
    // metres in, set rolling forward at `speed`.
    trainUnit& rollOnCurve(float x, float along, float speed) {
        std::vector<Vec3> centre;
        for (float s = 0.f; s <= 400.f; s += 2.f) {
            const float a = s / kRadius;
            centre.emplace_back(x + kRadius * (1.f - std::cos(a)), 0.f, kRadius * std::sin(a));
        }
        content::buildTrackAlong("Track_Curve", centre);
        const float a = along / kRadius;
        Node* at = Node::create("trainSpawner");
        at->setPose(Vec3(x + kRadius * (1.f - std::cos(a)), 0.f, kRadius * std::sin(a)), math::euler(0.f, a * math::kRadToDeg, 0.f));
        trainSpawner* ts = at->addComponent<trainSpawner>();
        ts->builder = true;
        ts->pos = at;
        ts->unitLibrary.push_back(Prefabs::find(kBoxCar));
        ts->bkw = {false};
        TrainPtr t = ts->spawn();
        trains.push_back(t);
        ride(*t->units[0]);
        run(1.0);
        t->free = true;
        t->bAxis = 0.f;
        push(t, Vec3(std::sin(a), 0.f, std::cos(a)), speed);
        return *t->units[0];
    }
    std::vector<TrainPtr> trains;
};

TEST_F(Squeal, FlangesSquealInACurveAboveTwoMetresASecondAndStopWhenSlower) {
    REQUIRE_LOOPBACK();
    trainUnit& car = rollOnCurve(0.f, 20.f, 7.f);
    play(3.0);  // the first check comes 2 s after the start
    const double heard = squeal(play(1.0));
    EXPECT_GT(glm::length(car.RB->velocity()), 2.f);
    EXPECT_GT(std::fabs(car.RB->angularVelocity().y), unitAudio::kCurveTurnRate);
    EXPECT_GT(heard, kSquealHeard);
    // Slowed below 2 m/s it falls silent at the next check and stays so while it creeps round.
    push(trains.back(), car.node().forward(), 1.5f);
    play(1.2);
    EXPECT_LT(squeal(play(2.0)), kNoSqueal);
}

TEST_F(Squeal, NoSquealOnStraightTrackAtSpeed) {
    REQUIRE_LOOPBACK();
    TrainPtr t = place({kBoxCar}, 0.f, -900.f);
    ride(*t->units[0]);
    settle();
    t->free = true;
    t->bAxis = 0.f;
    push(t, Vec3(0.f, 0.f, 1.f), 7.f);
    play(3.0);
    const std::vector<float> heard = play(2.0);
    EXPECT_GT(glm::length(t->units[0]->RB->velocity()), 2.f);
    EXPECT_GT(rms(heard), 0.02);  // the rumble of its wheels
    EXPECT_LT(squeal(heard), kNoSqueal);
}

TEST_F(Squeal, NoSquealCreepingRoundACurve) {
    REQUIRE_LOOPBACK();
    trainUnit& car = rollOnCurve(0.f, 20.f, 1.5f);
    play(3.0);
    EXPECT_GT(glm::length(car.RB->velocity()), 0.5f);
    EXPECT_LT(squeal(play(2.0)), kNoSqueal);
}

}  // namespace
}  // namespace rc::test

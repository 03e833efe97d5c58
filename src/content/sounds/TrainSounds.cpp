#include "content/sounds/TrainSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace rc::content::sounds {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kRate = AudioClip::kDefaultRate;

// A deterministic white-noise source (xorshift32), -1..1.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// One-pole low-pass filter; `hz` is its corner frequency.
struct LowPass {
    float a, y = 0.f;
    explicit LowPass(float hz) : a(static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate))) {}
    float operator()(float x) { return y += a * (x - y); }
};

// Makes a looping clip of `seconds` from fn(t); the last `blend` seconds fade into the first, so
// anything not periodic in the length (noise) still loops without a click.
template <class F>
AudioClipPtr loopClip(const char* name, double seconds, double blend, F&& fn) {
    const auto count = static_cast<std::size_t>(seconds * kRate);
    const auto blendCount = static_cast<std::size_t>(blend * kRate);
    std::vector<float> raw(count + blendCount);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = fn(static_cast<double>(i) / kRate);
    std::vector<float> out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(count));
    // The samples past the end run on into the start: the start cross-fades from that tail into
    // its own samples, so the join at the loop point continues the tail with no step.
    for (std::size_t i = 0; i < blendCount && i < count; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(blendCount);
        out[i] = raw[count + i] * (1.f - w) + raw[i] * w;
    }
    float peak = 0.f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    if (peak > 0.95f)
        for (float& s : out) s *= 0.95f / peak;
    return std::make_shared<AudioClip>(name, std::move(out), kRate);
}

float sine(double hz, double t) { return static_cast<float>(std::sin(kTwoPi * hz * t)); }

}  // namespace

AudioClipPtr dieselEngine() {
    // 1 s holds a whole number of every frequency used, so the tonal part loops exactly.
    static const AudioClipPtr clip = [] {
        Noise noise(11);
        LowPass exhaust(300.f);
        return loopClip("diesel engine", 1.0, 0.05, [&](double t) {
            const double firing = 24.0;  // Hz: cylinder firings at idle
            // Each firing is a sharp pressure pulse: a raised cosine to a power, rich in harmonics.
            const double phase = std::fmod(t * firing, 1.0);
            const float pulse = static_cast<float>(std::pow(0.5 + 0.5 * std::cos(kTwoPi * phase), 6.0));
            const float body = 0.35f * sine(firing, t) + 0.2f * sine(2 * firing, t) + 0.08f * sine(3 * firing, t);
            const float rattle = exhaust(noise.next()) * (0.4f + 0.6f * pulse);
            return 0.45f * pulse + body + 0.6f * rattle;
        });
    }();
    return clip;
}

AudioClipPtr steamChuff() {
    static const AudioClipPtr clip = [] {
        Noise noise(23);
        LowPass hiss(2500.f);
        LowPass body(180.f);
        return loopClip("steam chuff", 1.2, 0.03, [&](double t) {
            const double beat = std::fmod(t, 0.3);  // four exhaust beats per loop
            const float env = static_cast<float>(std::exp(-beat / 0.06) * std::min(1.0, beat / 0.004));
            const float n = noise.next();
            return env * (0.55f * hiss(n) + 1.6f * body(n) + 0.25f * sine(70.0, beat));
        });
    }();
    return clip;
}

AudioClipPtr horn() {
    static const AudioClipPtr clip = [] {
        // Two reeds a minor third apart (311 and 370 Hz, about E flat and F sharp); 1 s holds a
        // whole number of periods of each partial.
        return loopClip("horn", 1.0, 0.0, [](double t) {
            float s = 0.f;
            for (double f : {311.0, 370.0}) s += 0.5f * sine(f, t) + 0.25f * sine(2 * f, t) + 0.12f * sine(3 * f, t) +
                                                 0.06f * sine(4 * f, t);
            return 0.45f * s;
        });
    }();
    return clip;
}

AudioClipPtr bell() {
    static const AudioClipPtr clip = [] {
        // One strike per loop; its partials ring down before the next (inharmonic ratios of a bell).
        return loopClip("bell", 0.8, 0.01, [](double t) {
            const double since = std::fmod(t, 0.8);
            const float strike = static_cast<float>(std::min(1.0, since / 0.002));
            const double base = 620.0;
            float s = 0.f;
            const double ratios[] = {1.0, 2.0, 2.4, 3.0, 4.2};
            const double decays[] = {0.45, 0.3, 0.25, 0.18, 0.1};
            for (int i = 0; i < 5; ++i)
                s += static_cast<float>(std::exp(-since / decays[i]) / (1 + i)) * sine(base * ratios[i], since);
            return 0.8f * strike * s;
        });
    }();
    return clip;
}

AudioClipPtr airBrake() {
    static const AudioClipPtr clip = [] {
        Noise noise(37);
        LowPass low(6000.f);
        LowPass rumble(900.f);
        return loopClip("air brake", 1.5, 0.2, [&](double) {
            const float n = low(noise.next());
            return 0.8f * (n - rumble(n)) + 0.15f * n;  // mostly the high band: a hiss
        });
    }();
    return clip;
}

AudioClipPtr flangeSqueal() {
    static const AudioClipPtr clip = [] {
        Noise noise(41);
        LowPass wobble(3.f);
        double phase = 0.0;
        return loopClip("flange squeal", 2.0, 0.2, [&](double) {
            // A high narrow tone whose pitch wanders as the flange grips and slips.
            const double hz = 2900.0 + 400.0 * wobble(noise.next() * 40.f);
            phase += kTwoPi * hz / kRate;
            const float tone = static_cast<float>(std::sin(phase) + 0.3 * std::sin(2.0 * phase));
            return 0.35f * tone + 0.05f * noise.next();
        });
    }();
    return clip;
}

AudioClipPtr railRumble() {
    static const AudioClipPtr clip = [] {
        Noise noise(53);
        LowPass low(120.f);
        LowPass mid(600.f);
        return loopClip("rail rumble", 2.0, 0.2, [&](double t) {
            // The low roar of rolling, with the double knock of a bogie over a rail joint each second.
            const double since = std::fmod(t, 1.0);
            float knock = 0.f;
            for (double at : {0.0, 0.14})
                if (since >= at) knock += static_cast<float>(std::exp(-(since - at) / 0.03));
            const float n = noise.next();
            return 2.2f * low(n) + 0.3f * mid(n) * (0.3f + knock) + 0.3f * knock * sine(55.0, since);
        });
    }();
    return clip;
}

}  // namespace rc::content::sounds

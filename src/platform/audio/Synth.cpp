/*
 * Computes clips sample by sample from formulas. The sine-based builders hand a function of time
 * to AudioClip::generate, while the noise fills its own buffer because each of its samples depends
 * on the one before. The click shapes itself with an exponential decay; the others go through the
 * envelope.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace rc::synth {
namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// A clip shorter than two fades never reaches its full amplitude.
constexpr double kFade = 0.01;  // seconds
}  // namespace

// Where the ramps overlap the lower one wins: with length, attack and release all 0.01, the peak
// is 0.5 at t = 0.005. A zero attack or release skips its ramp, and with it a division by zero.
float envelope(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0.f;
    double e = 1.0;
    if (attack > 0 && t < attack) e = t / attack;
    if (release > 0 && t > length - release) e = std::min(e, (length - t) / release);
    return static_cast<float>(std::clamp(e, 0.0, 1.0));
}

AudioClipPtr tone(std::string name, float hz, double seconds, float amplitude) {
    return AudioClip::generate(std::move(name), seconds, [=](double t) {
        return amplitude * envelope(t, seconds, kFade, kFade) * static_cast<float>(std::sin(kTwoPi * hz * t));
    });
}

AudioClipPtr glide(std::string name, float hz0, float hz1, double seconds, float amplitude) {
    // The phase is the integral of the frequency, so the pitch moves without jumps.
    const double k = seconds > 0 ? (hz1 - hz0) / seconds : 0.0;
    return AudioClip::generate(std::move(name), seconds, [=](double t) {
        // From 400 to 800 Hz over 1 s, k is 400 and the clip runs through 400 + 200 = 600 cycles.
        const double phase = kTwoPi * (hz0 * t + 0.5 * k * t * t);
        return amplitude * envelope(t, seconds, kFade, kFade) * static_cast<float>(std::sin(phase));
    });
}

AudioClipPtr noise(std::string name, double seconds, float cutoffHz, float amplitude, std::uint32_t seed) {
    const int rate = AudioClip::kDefaultRate;
    const auto count = static_cast<std::size_t>(std::max(0.0, seconds * rate));
    std::vector<float> samples(count);
    // Xorshift can't leave zero, so seed 0 becomes 1 and gives the same clip as seed 1.
    std::uint32_t state = seed ? seed : 1;
    const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / rate));
    float low = 0.f;
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;  // xorshift32
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 2147483648.f - 1.f;
        low += a * (white - low);
        const double t = static_cast<double>(i) / rate;
        samples[i] = amplitude * envelope(t, seconds, kFade, kFade) * low;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), rate);
}

AudioClipPtr click(std::string name, float hz, double seconds, float amplitude) {
    return AudioClip::generate(std::move(name), seconds, [=](double t) {
        // The gain falls to exp(-4), about 0.018, by the end, so no fade is applied.
        const double decay = std::exp(-t / (seconds * 0.25));
        return amplitude * static_cast<float>(decay * std::sin(kTwoPi * hz * t));
    });
}

}  // namespace rc::synth

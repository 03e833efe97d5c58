/*
 * Builds cleaned-up mono sample buffers and gives each one an id under which a back end can cache
 * its upload. Samples are fixed after construction, and destruction tells the running audio system
 * to drop that cached copy.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"

namespace rc {
namespace {
// Counts up and never reuses a value, so a new clip can't be mistaken for a dead one.
std::uint64_t nextClipId = 1;
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), rate_(std::max(1, sampleRate)), id_(nextClipId++) {
    // NaN and infinities become silence; the -1..1 limit keeps the later 16-bit conversion in
    // range.
    for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
}

AudioClip::~AudioClip() {
    if (AudioSystem* system = AudioSystem::current()) system->forgetClip(id_);
}

std::shared_ptr<AudioClip> AudioClip::generate(std::string name, double seconds, const std::function<float(double)>& fn,
                                               int sampleRate) {
    // Same floor of 1 as the constructor, so fn's times match the stored rate.
    const int rate = std::max(1, sampleRate);
    // Half a second at 44100 gives 22050 samples; a negative length gives an empty clip.
    const auto count = static_cast<std::size_t>(std::max(0.0, std::round(seconds * rate)));
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = fn(static_cast<double>(i) / rate);
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), rate);
}

double AudioClip::length() const { return static_cast<double>(samples_.size()) / rate_; }

}  // namespace rc

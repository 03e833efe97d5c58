#pragma once
// AudioClip: a mono sound held as samples (-1..1) at a sample rate. Clips are shared by the sources
// that play them; the back end uploads a clip the first time it is played.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rc {

class AudioClip {
public:
    static constexpr int kDefaultRate = 44100;  // samples per second

    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultRate);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip of `seconds` whose sample at time t (seconds) is fn(t), limited to -1..1.
    static std::shared_ptr<AudioClip> generate(std::string name, double seconds, const std::function<float(double t)>& fn,
                                               int sampleRate = kDefaultRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return rate_; }
    double length() const;  // seconds
    // Process-unique id (back ends key their uploaded copies on it).
    std::uint64_t id() const { return id_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int rate_;
    std::uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace rc

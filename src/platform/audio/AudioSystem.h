#pragma once
// AudioSystem: the sound back end for one runtime. Made after the runtime and destroyed before it
// (the app's main, a test fixture). Every frame, in the render phase, it advances the sources'
// clocks and hands their state to OpenAL Soft.
//
// Back ends:
//   Auto      the default OpenAL device; when none opens (no sound card, no server), the null
//             back end, with a line in the log. Headless runs set ALSOFT_DRIVERS=null, which gives
//             OpenAL's own silent device.
//   Null      no OpenAL at all: the same source state, no sound.
//   Loopback  OpenAL mixing into memory (renderSamples) instead of a device, for tests that listen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace rc {

class AudioSystem {
public:
    enum class Backend { Auto, Null, Loopback };
    static constexpr int kLoopbackRate = 48000;  // frames per second of renderSamples

    explicit AudioSystem(Runtime& runtime, Backend backend = Backend::Auto);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* current();

    // "OpenAL Soft (device name)", "OpenAL Soft loopback" or "null".
    const std::string& backendName() const;
    bool hasSound() const;  // a real OpenAL context exists (device or loopback)

    // Advances clocks by `seconds` and pushes the state to the back end (the installed render step).
    void update(double seconds);
    // Loopback only: mixes `frames` stereo frames (interleaved left, right) at kLoopbackRate.
    // False on other back ends.
    bool renderSamples(std::vector<float>& stereo, int frames);

    // Back end sources in use (tests watch for leaks).
    int voicesInUse() const;

    // Called by AudioClip's destructor: drops the uploaded copy.
    void forgetClip(std::uint64_t clipId);
    // Called by AudioSource when a voice goes away: frees the back end's source.
    void releaseHandle(std::uint32_t handle);

private:
    struct Impl;
    Runtime& runtime_;
    Runtime::SystemId system_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rc

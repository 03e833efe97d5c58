/*
 * Mirrors the state of the audio sources into OpenAL once per frame. Each update first advances
 * the sources' clocks, then pushes listener, gains, positions and play states to the device.
 * Control flows one way: playback progress is never read back from OpenAL, so a run without a
 * device keeps the same clocks and merely skips the push. OpenAL sources belong to the voices by
 * handle, while buffers are cached here per clip id.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace rc {
namespace {

// Lets clips and sources reach the system from their destructors without holding a pointer that
// could outlive it.
AudioSystem* instance = nullptr;

using VoiceState = AudioSource::VoiceState;

// The world is +x right, +y up, +z forward; OpenAL is right-handed. Mirroring z keeps right on
// the right.
void toAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

struct AudioSystem::Impl {
    std::string name = "null";
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::unordered_map<std::uint64_t, ALuint> buffers;  // clip id -> buffer
    std::vector<ALuint> staleBuffers;                   // deletion refused while still attached
    int voices = 0;

    // A context exists only between a successful open and close(), so this guards the OpenAL
    // calls.
    bool live() const { return context != nullptr; }

    // On failure a device or context may be left half open; the caller must run close()
    // afterwards.
    bool openDevice() {
        device = alcOpenDevice(nullptr);
        if (!device) return false;
        context = alcCreateContext(device, nullptr);
        if (!context || !alcMakeContextCurrent(context)) return false;
        const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
        name = std::string("OpenAL Soft (") + (deviceName ? deviceName : "default") + ")";
        return true;
    }

    bool openLoopback() {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
        // Loopback functions belong to an extension, so they are looked up at run time instead of
        // linked.
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !renderSamples) return false;
        device = open(nullptr);
        if (!device) return false;
        // Stereo float output must match the interleaved float vector that renderSamples() fills.
        // The list ends with a zero.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, kLoopbackRate, 0};
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) return false;
        loopback = true;
        name = "OpenAL Soft loopback";
        return true;
    }

    // Order matters: buffers are deleted while the context is still current, and the context goes
    // before its device, which can't close while it owns one. Also works after a failed open, when
    // some or all of these are empty.
    void close() {
        for (auto& [id, buffer] : buffers) alDeleteBuffers(1, &buffer);
        buffers.clear();
        for (ALuint b : staleBuffers) alDeleteBuffers(1, &b);
        staleBuffers.clear();
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        name = "null";
    }

    // Uploads a clip on first use and returns the cached buffer after that, so sources sharing a
    // clip share one buffer. Samples scale to 16 bits: 0.5 becomes 16384, and -1 becomes -32767.
    ALuint bufferFor(const AudioClip& clip) {
        if (auto it = buffers.find(clip.id()); it != buffers.end()) return it->second;
        std::vector<ALshort> pcm(clip.samples().size());
        std::transform(clip.samples().begin(), clip.samples().end(), pcm.begin(),
                       [](float s) { return static_cast<ALshort>(std::lround(s * 32767.f)); });
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                     clip.sampleRate());
        buffers.emplace(clip.id(), buffer);
        return buffer;
    }

    void forget(std::uint64_t clipId) {
        auto it = buffers.find(clipId);
        if (it == buffers.end()) return;
        // Only parked here, because OpenAL refuses to delete a buffer that a source still has
        // attached.
        staleBuffers.push_back(it->second);
        buffers.erase(it);
    }

    void deleteStaleBuffers() {
        std::erase_if(staleBuffers, [](ALuint b) {
            // Clears any older error, so the check below judges this deletion alone. A refused
            // buffer stays in the list and is tried again on the next push.
            alGetError();
            alDeleteBuffers(1, &b);
            return alGetError() == AL_NO_ERROR;
        });
    }

    void stopVoice(AudioSource::Voice& v) {
        if (v.handle == 0 || v.state == VoiceState::Stopped) return;
        alSourceStop(v.handle);
        // Detaching the buffer is what allows it to be deleted later. The handle is kept, so the
        // voice can start again without a new OpenAL source.
        alSourcei(v.handle, AL_BUFFER, 0);
        v.state = VoiceState::Stopped;
    }

    // Brings one voice of `source` to the state it should be in.
    void sync(AudioSource& source, AudioSource::Voice& v, bool wanted, bool paused, bool looping, float gain) {
        if (!wanted || !v.clip) {
            stopVoice(v);
            return;
        }
        // Handles are created on first need, so sources that never play cost no OpenAL source.
        if (v.handle == 0) {
            alGenSources(1, &v.handle);
            ++voices;
        }
        const ALuint h = v.handle;
        alSourcef(h, AL_GAIN, gain);
        alSourcef(h, AL_PITCH, source.effectivePitch());
        alSourcei(h, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        ALfloat p[3];
        if (source.positional) {
            alSourcei(h, AL_SOURCE_RELATIVE, AL_FALSE);
            toAl(source.node().position(), p);
            alSourcef(h, AL_REFERENCE_DISTANCE, std::max(1e-3f, source.minDistance));
            alSourcef(h, AL_MAX_DISTANCE, std::max(source.minDistance, source.maxDistance));
            alSourcef(h, AL_ROLLOFF_FACTOR, 1.f);
        } else {
            // Placed at the listener itself with no roll-off, so neither distance nor direction
            // changes the sound.
            alSourcei(h, AL_SOURCE_RELATIVE, AL_TRUE);
            p[0] = p[1] = p[2] = 0.f;
            alSourcef(h, AL_ROLLOFF_FACTOR, 0.f);
        }
        alSourcefv(h, AL_POSITION, p);

        // A voice that has not started yet stays Stopped here and keeps its restart flag, so a
        // play or seek made during a pause takes effect on resume.
        if (paused) {
            if (v.state == VoiceState::Playing) {
                alSourcePause(h);
                v.state = VoiceState::Paused;
            }
            return;
        }
        if (v.restart || v.state == VoiceState::Stopped) {
            // A source must be stopped before its buffer can be swapped. Starting at the voice's
            // own time instead of zero makes it join where the clock stands, for example after
            // setTime(3).
            alSourceStop(h);
            alSourcei(h, AL_BUFFER, static_cast<ALint>(bufferFor(*v.clip)));
            alSourcef(h, AL_SEC_OFFSET, static_cast<ALfloat>(v.time));
            alSourcePlay(h);
            v.state = VoiceState::Playing;
            v.restart = false;
        } else if (v.state == VoiceState::Paused) {
            // Resuming needs no offset, since OpenAL kept its position during the pause.
            alSourcePlay(h);
            v.state = VoiceState::Playing;
        }
    }

    void push() {
        // The global volume acts on the listener, so the per-voice gains below must leave it out
        // or it would count twice.
        alListenerf(AL_GAIN, AudioListener::volume());
        ALfloat position[3];
        toAl(AudioListener::position(), position);
        alListenerfv(AL_POSITION, position);
        const Quat q = AudioListener::rotation();
        // OpenAL expects the forward vector first and the up vector after it, in one array of six.
        ALfloat orientation[6];
        toAl(math::forwardOf(q), orientation);
        toAl(math::upOf(q), orientation + 3);
        alListenerfv(AL_ORIENTATION, orientation);

        const bool globalPause = AudioListener::pause();
        for (AudioSource* s : AudioSource::all()) {
            if (s->destroyed()) continue;
            const bool active = s->isActiveAndEnabled();
            const float volume = std::clamp(s->volume, 0.f, 1.f);
            AudioSource::Voice& main = s->mainVoice();
            // isPlaying() is false while paused, so both states count as wanted; otherwise a
            // paused voice would be stopped instead of held.
            sync(*s, main, active && (s->isPlaying() || s->isPaused()), globalPause || s->isPaused(), s->loop, volume);
            for (AudioSource::Voice& v : s->oneShotVoices())
                sync(*s, v, active, globalPause || s->isPaused(), false, volume * v.volumeScale);
        }
        // Runs last, when the syncs above have detached the buffers of voices that ended.
        deleteStaleBuffers();
    }
};

AudioSystem::AudioSystem(Runtime& runtime, Backend backend) : runtime_(runtime), impl_(std::make_unique<Impl>()) {
    instance = this;
    // Pause and volume are process-wide, so values left from an earlier system are reset here.
    AudioListener::setPause(false);
    AudioListener::setVolume(1.f);
    if (backend == Backend::Loopback) {
        if (!impl_->openLoopback()) {
            impl_->close();
            Log::warning("audio: OpenAL loopback is not available; sound is off");
        }
    } else if (backend == Backend::Auto) {
        if (!impl_->openDevice()) {
            // Clears whatever the failed open left behind, so live() is false and the system runs
            // on clocks alone.
            impl_->close();
            Log::info("audio: no sound device opened; running silent");
        }
    }
    // Matches the fading in AudioSource::audibleGain(), including its clamp to the minimum and
    // maximum distance. It needs a current context.
    if (impl_->live()) alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Unscaled time keeps sound at normal speed when game time is slowed or stopped.
    system_ = runtime_.addSystem(SystemPhase::Render, [this] { update(runtime_.unscaledDeltaTime()); }, 100);
}

AudioSystem::~AudioSystem() {
    // Comes first, so no update can run on a system that is being taken apart.
    runtime_.removeSystem(system_);
    // Sources can outlive the system (the scene is torn down later): forget their handles.
    for (AudioSource* s : AudioSource::all()) {
        impl_->stopVoice(s->mainVoice());
        // Sources are deleted before close() deletes the buffers, and while the context still
        // exists. Zeroing the handle then keeps a source destroyed later from releasing it again.
        if (s->mainVoice().handle && impl_->live()) alDeleteSources(1, &s->mainVoice().handle);
        s->mainVoice().handle = 0;
        s->mainVoice().state = VoiceState::Stopped;
        for (AudioSource::Voice& v : s->oneShotVoices()) {
            impl_->stopVoice(v);
            if (v.handle && impl_->live()) alDeleteSources(1, &v.handle);
            v.handle = 0;
            v.state = VoiceState::Stopped;
        }
    }
    impl_->close();
    // A newer system may have taken over the pointer, in which case it stays.
    if (instance == this) instance = nullptr;
}

AudioSystem* AudioSystem::current() { return instance; }

const std::string& AudioSystem::backendName() const { return impl_->name; }
bool AudioSystem::hasSound() const { return impl_->live(); }
int AudioSystem::voicesInUse() const { return impl_->voices; }

void AudioSystem::update(double seconds) {
    // Clocks go first, so a clip that runs out in this step is silenced by the push of the same
    // frame.
    for (AudioSource* s : AudioSource::all())
        if (!s->destroyed() && s->isActiveAndEnabled()) s->advance(seconds);
    if (impl_->live()) impl_->push();
}

bool AudioSystem::renderSamples(std::vector<float>& stereo, int frames) {
    if (!impl_->loopback || frames <= 0) return false;
    // Two floats per frame, left and right: 441 frames need 882 values. On a false return the
    // vector is left as it was.
    stereo.resize(static_cast<std::size_t>(frames) * 2);
    impl_->renderSamples(impl_->device, stereo.data(), frames);
    return true;
}

void AudioSystem::forgetClip(std::uint64_t clipId) {
    if (impl_->live()) impl_->forget(clipId);
}

// Called when a single voice ends for good, unlike stopVoice(), which keeps the handle. Handle 0
// means that no OpenAL source was created.
void AudioSystem::releaseHandle(std::uint32_t handle) {
    if (handle == 0 || !impl_->live()) return;
    alSourceStop(handle);
    alSourcei(handle, AL_BUFFER, 0);
    alDeleteSources(1, &handle);
    --impl_->voices;
}

}  // namespace rc

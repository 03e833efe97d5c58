#pragma once
// AudioSource: plays a clip from its node. The state here is the truth for every back end: a
// source plays, pauses and ends the same with OpenAL or with the null back end, so game logic and
// tests read the same values whether or not a sound device exists.
//
// Playback time runs on real (unscaled) time times the pitch and stands still while the source or
// all audio (AudioListener::setPause) is paused. A clip that does not loop ends by itself. A
// disabled source (or one on an inactive node) stops; it starts again on enable when playOnAwake.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace rc {

class AudioSource : public Component {
public:
    static constexpr float kMinPitch = 0.01f;  // OpenAL needs a positive pitch
    static constexpr float kMaxPitch = 8.f;

    AudioSource();
    ~AudioSource() override;

    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.f;        // 0..1
    float pitch = 1.f;         // playback speed, kMinPitch..kMaxPitch
    bool positional = false;    // heard from the node's place (fading with distance), else everywhere alike
    float minDistance = 1.f;    // metres: full volume inside
    float maxDistance = 500.f;  // metres: no further fading beyond

    // Starts the clip from its beginning (again, when it already plays).
    void play();
    void stop();
    void pause();
    void unPause();
    // Plays a clip once over whatever the source plays, at volume × volumeScale; it ends by itself
    // and does not count as isPlaying.
    void playOneShot(AudioClipPtr oneShot, float volumeScale = 1.f);

    // Playing and not paused (a globally paused source still counts as playing).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    double time() const { return time_; }  // seconds into the clip
    void setTime(double seconds);
    int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

    float effectivePitch() const;
    // The gain this source reaches the listener with: volume, the global volume and pause, and
    // distance fading for positional sources (inverse distance, clamped to min/max distance).
    float audibleGain() const;

    void onEnable() override;
    void onDisable() override;

    // ---- back end (AudioSystem)
    enum class VoiceState : std::uint8_t { Stopped, Playing, Paused };
    struct Voice {
        AudioClipPtr clip;
        double time = 0;           // seconds into the clip
        float volumeScale = 1.f;
        std::uint32_t handle = 0;  // the back end's source, 0 = none yet
        VoiceState state = VoiceState::Stopped;  // what the back end was last told
        bool restart = false;      // play from `time` again
    };
    // Advances the clocks by `seconds` of real time; ends what ran out (AudioSystem::update).
    void advance(double seconds);
    Voice& mainVoice() { return main_; }
    std::vector<Voice>& oneShotVoices() { return oneShots_; }
    static const std::vector<AudioSource*>& all();

private:
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
    Voice main_;
    std::vector<Voice> oneShots_;
    std::size_t slot_ = 0;
};

}  // namespace rc

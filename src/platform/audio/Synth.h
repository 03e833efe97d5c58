#pragma once
// Building blocks for synthesized sounds: clips made from tones, noise and envelopes at start-up,
// so the game ships no sound files.
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace rc::synth {

// 0..1: rises over `attack` seconds from the start, falls over `release` seconds to `length`.
float envelope(double t, double length, double attack, double release);

// A sine tone of `hz` with short fades at both ends (no clicks).
AudioClipPtr tone(std::string name, float hz, double seconds, float amplitude = 0.5f);
// A sine that glides from hz0 to hz1.
AudioClipPtr glide(std::string name, float hz0, float hz1, double seconds, float amplitude = 0.5f);
// White noise through a one-pole low-pass at `cutoffHz`; the same seed gives the same clip.
AudioClipPtr noise(std::string name, double seconds, float cutoffHz, float amplitude = 0.5f, std::uint32_t seed = 1);
// A short percussive click (a UI tap).
AudioClipPtr click(std::string name, float hz = 1800.f, double seconds = 0.05, float amplitude = 0.6f);

}  // namespace rc::synth

#pragma once
// The rolling stock's sounds, synthesized on first use and shared by every source that plays them.
// All of them loop seamlessly (the last sample runs into the first); the engine sounds are made at
// the pitch they play at idle, so a source's pitch raises them the way more revolutions would.
#include "platform/audio/AudioClip.h"

namespace rc::content::sounds {

// A diesel engine at idle: a low firing beat with its harmonics and a little exhaust noise.
// Raised in pitch it becomes the engine working under load.
AudioClipPtr dieselEngine();
// Four steam chuffs per loop: bursts of filtered noise with a short puff of low body each.
AudioClipPtr steamChuff();
// A two-tone air horn (a minor third, with the reedy harmonics of a horn bell).
AudioClipPtr horn();
// A locomotive bell struck once a loop, ringing out with its inharmonic partials.
AudioClipPtr bell();
// The hiss of brake air escaping.
AudioClipPtr airBrake();
// Wheel flanges squealing against the rail head in a curve.
AudioClipPtr flangeSqueal();
// The low rumble of wheels rolling over the rail joints.
AudioClipPtr railRumble();

}  // namespace rc::content::sounds

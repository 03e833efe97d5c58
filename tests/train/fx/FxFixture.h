#pragma once
// The driving world with the parts that sound, light and move: finds them on placed units.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "train/DrivingFixture.h"
#include "train/engineAudio.h"
#include "train/engineLights.h"
#include "train/unitAudio.h"

namespace rc::test {

struct FxFixture : DrivingFixture {
    static engineAudio& sound(const trainUnit& u) { return *dynamic_cast<engineAudio*>(u.engSounds.get()); }
    static engineLights& lights(const trainUnit& u) { return *dynamic_cast<engineLights*>(u.engLights.get()); }
    static trainUnit& unit(const TrainPtr& t, int i) { return *t->units[static_cast<std::size_t>(i)].get(); }
    // Runs whole frames of one physics step each until `seconds` have passed.
    void runFrames(int frames) { rt.runFrames(frames, Runtime::kFixedStep); }
};

}  // namespace rc::test

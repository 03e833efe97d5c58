#pragma once
// WeatherOption: the player's weather choice as the environment reads it (0 clear, 1 overcast,
// 2 fog, 3 snow). It is empty while no player data is loaded (an editor scene, a test that builds
// a scene by itself): snow then never shows.
#include <optional>

namespace rc {

class WeatherOption {
public:
    static constexpr int kClear = 0, kOvercast = 1, kFog = 2, kSnow = 3;

    static std::optional<int> current();
    static void set(std::optional<int> weather);
};

}  // namespace rc

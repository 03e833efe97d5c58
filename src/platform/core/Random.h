#pragma once
// The one random source of game logic. Seeded from the command line (--seed) or by tests, so
// scripted runs repeat exactly.
#include <cstdint>

namespace rc {

class Random {
public:
    static void seed(std::uint32_t seed);
    // Whole number in [min, maxExclusive); returns min when the range is empty.
    static int range(int min, int maxExclusive);
    // Real number in [min, max].
    static float range(float min, float max);
    // Real number in [0, 1].
    static float value();
};

}  // namespace rc

/*
 * Draws all values from one process-wide engine with a fixed default seed, so unseeded runs repeat
 * too.
 */
#include "platform/core/Random.h"

#include <random>

namespace rc {
namespace {
std::mt19937& engine() {
    static std::mt19937 e(12345u);
    return e;
}
}  // namespace

void Random::seed(std::uint32_t s) { engine().seed(s); }

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine());
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    // The distribution is half-open; raising the bound one float step lets max be drawn.
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.f))(engine());
}

float Random::value() { return range(0.f, 1.f); }

}  // namespace rc

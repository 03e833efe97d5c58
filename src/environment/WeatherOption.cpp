/*
 * Keeps the choice in one function-local static, empty until set and shared by all callers.
 */
#include "environment/WeatherOption.h"

namespace rc {
namespace {

std::optional<int>& held() {
    static std::optional<int> weather;
    return weather;
}

}  // namespace

std::optional<int> WeatherOption::current() { return held(); }
void WeatherOption::set(std::optional<int> weather) { held() = weather; }

}  // namespace rc

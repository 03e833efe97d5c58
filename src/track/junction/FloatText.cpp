/*
 * Formats a double as short decimal text by rounding it through scientific notation, then printing
 * it plainly and trimming.
 */
#include "track/junction/FloatText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace rc {

std::string floatText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    constexpr int kSignificant = 7;
    // Round to seven significant digits first, so 0.1f (0.100000001...) reads as 0.1.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificant - 1, value);
    const double rounded = std::strtod(buffer, nullptr);
    if (rounded == 0.0) return "0";
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    // The decimals left after the whole digits: 45.5 has magnitude 1, so 5 decimals give
    // "45.50000", trimmed to "45.5".
    const int decimals = std::max(0, kSignificant - 1 - magnitude);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string text = buffer;
    // Without a point the zeros belong to the number: 1000000 must not lose them.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

}  // namespace rc

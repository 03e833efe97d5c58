#pragma once
// Numbers as the game writes them for people and for its log: plain decimal form, at most seven
// significant digits, no trailing zeros, no exponent ("200", "45.5", "-0.3", "0.94").
#include <string>

namespace rc {

std::string floatText(double value);

}  // namespace rc

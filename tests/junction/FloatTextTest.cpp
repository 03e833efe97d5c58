/*
 * Checks the text floatText gives for a table of doubles: rounded to seven significant digits,
 * without exponent or trailing zeros.
 */
#include <gtest/gtest.h>

#include "track/junction/FloatText.h"

using namespace rc;

TEST(FloatText, PlainDecimalsWithSevenSignificantDigitsAndNoTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    };
    // Float literals widen first: -0.3f arrives as roughly -0.30000001, which seven digits round
    // to "-0.3".
    for (const Case c : {Case{200, "200"}, Case{45.5, "45.5"}, Case{-0.3f, "-0.3"}, Case{0.94f, "0.94"},
                         Case{6.7f, "6.7"}, Case{37.3f, "37.3"}, Case{-0.0, "0"}, Case{1e-9, "0.000000001"},
                         Case{1234567.8, "1234568"}, Case{12345678.0, "12345680"}, Case{0.000123, "0.000123"},
                         Case{-90, "-90"}}) {
        EXPECT_EQ(floatText(c.value), c.text) << c.value;
    }
}

// The keyframed curve the engines' torque fall-off is authored with.
#include <gtest/gtest.h>

#include "platform/math/AnimationCurve.h"

using namespace rc;

// Checks curve values between and beyond the keys, and how added keys are ordered. Outside the
// keys the nearest end value holds, and a curve without keys gives 0.
TEST(AnimationCurve, HoldsItsEndValuesOutsideTheKeys) {
    const AnimationCurve c = AnimationCurve::linear(0.2f, 1.f, 0.8f, 3.f);
    EXPECT_FLOAT_EQ(c.evaluate(-5.f), 1.f);
    EXPECT_FLOAT_EQ(c.evaluate(0.2f), 1.f);
    EXPECT_FLOAT_EQ(c.evaluate(0.8f), 3.f);
    EXPECT_FLOAT_EQ(c.evaluate(9.f), 3.f);
    EXPECT_FLOAT_EQ(AnimationCurve().evaluate(0.5f), 0.f);
    EXPECT_FLOAT_EQ(AnimationCurve::constant(0.4f).evaluate(3.f), 0.4f);
}

TEST(AnimationCurve, LinearSegmentsAreStraightAndEasedOnesFlatAtTheirEnds) {
    const AnimationCurve line = AnimationCurve::linear(0.f, 0.f, 1.f, 1.f);
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) EXPECT_NEAR(line.evaluate(t), t, 1e-6f);
    const AnimationCurve ease = AnimationCurve::easeInOut(0.f, 0.f, 1.f, 1.f);
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
    // 3t² - 2t³ at t = 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep
    // The flat start gives about 0.0003 here, where a straight line would give 0.01.
    EXPECT_LT(ease.evaluate(0.01f), 0.001f);
}

TEST(AnimationCurve, KeysAddedOutOfOrderAreSortedAndAnEqualTimeReplaces) {
    AnimationCurve c;
    c.addKey(1.f, 10.f);
    c.addKey(0.f, 0.f);
    c.addKey(0.5f, 2.f);
    c.addKey(0.5f, 5.f);
    c.makeLinear();
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.keys()[1].value, 5.f);
    // Halfway from 0 to the replaced value 5. Had the earlier 2 stayed, this would be 1.
    EXPECT_NEAR(c.evaluate(0.25f), 2.5f, 1e-6f);
    EXPECT_NEAR(c.evaluate(0.75f), 7.5f, 1e-6f);
}

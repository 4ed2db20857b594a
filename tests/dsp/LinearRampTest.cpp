/*
 * Drives a LinearRamp through setLength, setTarget and advance, and reads its fields to pin down
 * the ramp's arithmetic. A new target starts a countdown of the set length, or takes effect at
 * once when the second argument is true; each advance then returns the value after one step. The
 * tests set the length before the target because a default ramp has length 1.
 */
#include "dsp/LinearRamp.h"

#include <gtest/gtest.h>

#include <limits>

using corvane::LinearRamp;

TEST (LinearRamp, DefaultsHoldTheirValue)
{
    LinearRamp gain;
    LinearRamp amount (0.0f);
    EXPECT_EQ (gain.advance(), 1.0f);
    EXPECT_EQ (amount.advance(), 0.0f);
    EXPECT_EQ (gain.rampLength, 1);
    EXPECT_EQ (gain.countdown, 0);
}

TEST (LinearRamp, RampsLinearlyAndLandsExactlyOnTarget)
{
    LinearRamp ramp;
    ramp.setLength (10);
    ramp.setTarget (0.3f, false);
    ASSERT_EQ (ramp.countdown, 10);

    float previous = ramp.current;
    for (int i = 0; i < 9; ++i)
    {
        const float v = ramp.advance();
        EXPECT_LT (v, previous) << "sample " << i;
        // The step is (0.3 - 1) / 10 = -0.07, so the first call already returns 0.93.
        EXPECT_NEAR (v, 1.0f - 0.07f * static_cast<float> (i + 1), 1e-6f) << "sample " << i;
        previous = v;
    }
    // Compared exactly: ten rounded additions need not sum to 0.3f, so the last step must land on
    // the target itself.
    EXPECT_EQ (ramp.advance(), 0.3f);
    EXPECT_EQ (ramp.advance(), 0.3f);
    EXPECT_EQ (ramp.countdown, 0);
}

TEST (LinearRamp, SnapJumpsAtOnce)
{
    LinearRamp ramp;
    ramp.setLength (100);
    ramp.setTarget (0.5f, false);
    ramp.advance();
    ramp.setTarget (2.0f, true);
    EXPECT_EQ (ramp.current, 2.0f);
    EXPECT_EQ (ramp.countdown, 0);
    EXPECT_EQ (ramp.advance(), 2.0f);
}

TEST (LinearRamp, IgnoresTargetsWithinOneNanoOfTheCurrentTarget)
{
    LinearRamp ramp (0.0f);
    ramp.setLength (8);
    ramp.setTarget (5e-10f, false);
    EXPECT_EQ (ramp.target, 0.0f);
    EXPECT_EQ (ramp.countdown, 0);

    ramp.setTarget (2e-9f, false);
    EXPECT_EQ (ramp.target, 2e-9f);
    EXPECT_EQ (ramp.countdown, 8);
}

TEST (LinearRamp, NewTargetRestartsFromTheCurrentValue)
{
    LinearRamp ramp (0.0f);
    ramp.setLength (4);
    ramp.setTarget (1.0f, false);
    ramp.advance();
    ramp.advance(); // halfway: 0.5
    ramp.setTarget (0.0f, false);
    EXPECT_EQ (ramp.countdown, 4);
    // From 0.5 to 0 in 4 samples: -0.5 / 4.
    EXPECT_FLOAT_EQ (ramp.step, -0.125f);
}

TEST (LinearRamp, SetLengthRetimesARampInFlight)
{
    LinearRamp ramp (0.0f);
    ramp.setLength (100);
    ramp.setTarget (1.0f, false);
    for (int i = 0; i < 50; ++i)
        ramp.advance();

    // Halfway, at about 0.5, the remaining distance is spread over 5 samples instead of 50.
    ramp.setLength (5);
    EXPECT_EQ (ramp.countdown, 5);
    for (int i = 0; i < 5; ++i)
        ramp.advance();
    EXPECT_EQ (ramp.current, 1.0f);

    // At rest a new length only changes the length of later ramps.
    ramp.setLength (7);
    EXPECT_EQ (ramp.countdown, 0);
    EXPECT_EQ (ramp.step, 0.0f);
    ramp.setTarget (0.0f, false);
    EXPECT_EQ (ramp.countdown, 7);
}

TEST (LinearRamp, SetLengthRecoversFromANaNValue)
{
    LinearRamp ramp;
    ramp.current = std::numeric_limits<float>::quiet_NaN();
    ramp.setLength (3);
    // The ramp was at rest, yet a NaN value starts a countdown; adding steps to NaN stays NaN, so
    // only landing on the target clears it.
    EXPECT_EQ (ramp.countdown, 3);
    for (int i = 0; i < 3; ++i)
        ramp.advance();
    EXPECT_EQ (ramp.current, 1.0f);
}

/*
 * Checks a two-channel sample delay by feeding it numbered samples, so that each output value
 * tells which input sample it came from. A helper cuts the ramp into slices and joins the delayed
 * pieces again, which exposes mistakes at slice borders and where the lines wrap. The other cases
 * cover separate channels, non-finite input and what a reset keeps.
 */
#include "plugin/DryDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Runs a ramp 1, 2, 3, ... through the delay in slices of the given lengths
// and returns the delayed copy of channel `ch`.
std::vector<float> delayedRamp (DryDelay& delay, const std::vector<int>& slices, int ch = 0)
{
    std::vector<float> out;
    float next = 1.0f;
    // `next` runs on across slices but starts at 1 again on each call. The right channel carries
    // the negated ramp, so a mix-up of channels shows in the sign.
    for (const int n : slices)
    {
        std::vector<float> left ((size_t) n), right ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = next;
            right[(size_t) i] = -next;
            next += 1.0f;
        }
        const float* input[2] { left.data(), right.data() };
        delay.process (input, 2, n);
        // Copied before the next process call, which produces new output.
        out.insert (out.end(), delay.output (ch), delay.output (ch) + n);
    }
    return out;
}
} // namespace

TEST (DryDelay, DelaysByTheSetSamplesAcrossSlicesOfAnyLength)
{
    struct Case
    {
        int asked, delayed;
    };
    // Requests are limited to 0 to 63: 64 and 500 both give 63, and -3 gives 0.
    for (const auto c : { Case { 0, 0 }, Case { 1, 1 }, Case { 39, 39 }, Case { 63, 63 }, Case { 64, 63 }, Case { 500, 63 }, Case { -3, 0 } })
    {
        SCOPED_TRACE (c.asked);
        DryDelay delay;
        delay.prepare (100);
        delay.setDelay (c.asked);
        EXPECT_EQ (delay.delay(), c.delayed);
        // Slices that wrap the 64-slot lines at different points.
        const auto out = delayedRamp (delay, { 100, 7, 64, 1, 91 });
        // With a delay of 39, out[38] is still 0 and out[39] is 39 + 1 - 39 = 1, the first ramp
        // value.
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], i < (size_t) c.delayed ? 0.0f : (float) (i + 1 - (size_t) c.delayed)) << "sample " << i;
    }
}

TEST (DryDelay, ChannelsKeepTheirOwnLines)
{
    DryDelay delay;
    delay.prepare (32);
    delay.setDelay (5);
    const auto right = delayedRamp (delay, { 32, 32 }, 1);
    EXPECT_EQ (right[4], 0.0f);
    EXPECT_EQ (right[5], -1.0f);
    // The 64th input is -64; five samples earlier it was -59.
    EXPECT_EQ (right[63], -59.0f);
}

TEST (DryDelay, NonFiniteInputBecomesSilenceAndFiniteStaysExact)
{
    DryDelay delay;
    delay.prepare (4);
    // The smallest denormal must survive, so cleaning up NaN and infinity may not flush tiny
    // values to zero.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const std::vector<float> x { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), tiny, -0.75f };
    const float* input[1] { x.data() };
    delay.process (input, 1, 4);
    EXPECT_EQ (delay.output (0)[0], 0.0f);
    EXPECT_EQ (delay.output (0)[1], 0.0f);
    EXPECT_EQ (delay.output (0)[2], tiny);
    EXPECT_EQ (delay.output (0)[3], -0.75f);
}

TEST (DryDelay, ResetForgetsTheHistoryButKeepsTheDelay)
{
    DryDelay delay;
    delay.prepare (16);
    delay.setDelay (10);
    // Leaves 7 to 16 as the last ten samples, which would come out first below if reset kept them.
    delayedRamp (delay, { 16 });
    delay.reset();
    EXPECT_EQ (delay.delay(), 10);
    const auto out = delayedRamp (delay, { 16 });
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_EQ (out[10], 1.0f);
}

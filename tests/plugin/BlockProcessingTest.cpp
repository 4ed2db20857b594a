/*
 * Drives the plug-in processor through ProcessorHarness and checks how it handles blocks: slicing,
 * bypass, signal detection, a mono layout and bad samples. Parameters are set and the harness
 * prepared before audio runs, and what comes back is compared with the input or with a second
 * harness. A harness keeps its processor's state between runs, so the tests that change a
 * parameter midway depend on the order of their runs.
 */
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
std::vector<float> delayed (const std::vector<float>& x, int delay)
{
    // The length stays that of x: with a delay of 39, y[39] is x[0], the first 39 samples are zero
    // and the last 39 of x drop out.
    std::vector<float> y (x.size(), 0.0f);
    for (size_t i = (size_t) delay; i < x.size(); ++i)
        y[i] = x[i - (size_t) delay];
    return y;
}
} // namespace

TEST (BlockProcessing, LongBlocksAreSlicedLikeSeparateBlocks)
{
    const auto x = testSignal (640, 48000.0);
    for (const float oversampling : { 0.0f, 1.0f })
    {
        ProcessorHarness whole, pieces;
        for (auto* h : { &whole, &pieces })
        {
            h->set ("oversampling", oversampling);
            h->set ("inputGain", 9.0f);
            h->prepare (48000.0, 256);
        }
        // 640 samples exceed the prepared 256, and the exact comparison leaves no tolerance for
        // state lost or reset between slices.
        const auto a = whole.run ({ x, x }, 640);
        const auto b = pieces.run ({ x, x }, 256);
        EXPECT_EQ (a, b) << "oversampling index " << oversampling;
    }
}

TEST (BlockProcessing, CompletedBypassIsExactlyTheLatencyMatchedInput)
{
    const auto x = testSignal (4096, 48000.0);
    const struct
    {
        float oversampling;
        int latency;
    } cases[] { { 0.0f, 39 }, { 1.0f, 0 } };
    for (const auto& c : cases)
    {
        for (const bool hostBypass : { false, true })
        {
            ProcessorHarness h;
            h.set ("oversampling", c.oversampling);
            if (! hostBypass)
                h.set ("bypass", 1.0f); // on before prepare: no crossfade at all
            h.prepare (48000.0, 512);
            const auto out = h.run ({ x, x }, 512, hostBypass);
            const auto expected = delayed (x, c.latency);
            if (hostBypass)
            {
                // The host's bypass engages through the 15 ms crossfade (720 samples).
                EXPECT_TRUE (std::equal (expected.begin() + 720, expected.end(), out[0].begin() + 720));
                // Index 700 still lies inside the fade, so a bypass that engaged at once would
                // fail here.
                EXPECT_NE (out[0][700], expected[700]);
            }
            else
            {
                EXPECT_EQ (out[0], expected) << "latency " << c.latency;
                EXPECT_EQ (out[1], expected);
            }
        }
    }
}

TEST (BlockProcessing, BypassCrossfadesOver15msBothWays)
{
    ProcessorHarness h;
    // This choice has zero latency, so the output can be compared with x without shifting it.
    h.set ("oversampling", 1.0f);
    h.prepare (48000.0, 480);
    const auto x = testSignal (9600, 48000.0, 0.5f);
    h.run ({ x, x }, 480); // settle

    h.set ("bypass", 1.0f);
    const auto on = h.run ({ x, x }, 480);
    // Sample 719 is the last blended one; from 720 on the output is the dry input.
    EXPECT_NE (on[0][718], x[718]);
    // The fade's 720th step falls on index 719, where the dry signal must already be exact; index
    // 718 must still differ.
    EXPECT_TRUE (std::equal (x.begin() + 719, x.end(), on[0].begin() + 719));

    h.set ("bypass", 0.0f);
    const auto off = h.run ({ x, x }, 480);
    EXPECT_NE (off[0][100], x[100]); // leaving the dry signal...
    int blendedDifferences = 0;
    for (int i = 0; i < 720; ++i)
        blendedDifferences += off[0][(size_t) i] != x[(size_t) i];
    EXPECT_GT (blendedDifferences, 700); // ...gradually, not in one step
}

TEST (BlockProcessing, SignalDetectionThreshold)
{
    // The threshold is exclusive and applies to the magnitude: 0.001 is ignored, 0.00101 and -0.5
    // count. The peak sits in the second channel only, so scanning just the first would fail.
    const struct
    {
        float peak;
        bool detected;
    } cases[] { { 0.0f, false }, { 0.001f, false }, { 0.00101f, true }, { -0.5f, true } };
    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.prepare (48000.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (1, 17, c.peak);
        h.process (buffer);
        EXPECT_EQ (h.processor->getLastSignalMs() != 0, c.detected) << c.peak;
    }
}

TEST (BlockProcessing, MonoLayoutRunsOnlyTheLeftModel)
{
    ProcessorHarness h (1);
    h.prepare (48000.0, 256);
    const auto x = testSignal (48000, 48000.0);
    const auto out = h.run ({ x }, 256);
    EXPECT_GT (h.processor->getModel (0).scope().writeIndex.load(), 0u);
    EXPECT_EQ (h.processor->getModel (1).scope().writeIndex.load(), 0u);
    EXPECT_GT (std::abs (out[0][30000]), 0.0f);

    // A Character change still reconfigures both models.
    h.set ("preset", 1.0f);
    // The new character is taken up while audio is processed, so the names are read only after
    // this run.
    h.run ({ x }, 256);
    EXPECT_EQ (h.processor->getModel (0).configuration().name, "Neve LI1166 Output");
    EXPECT_EQ (h.processor->getModel (1).configuration().name, "Neve LI1166 Output");
}

TEST (BlockProcessing, NonFiniteInputNeverReachesTheOutput)
{
    ProcessorHarness h;
    h.prepare (44100.0, 128);
    auto x = testSignal (4096, 44100.0);
    x[100] = std::numeric_limits<float>::quiet_NaN();
    x[200] = std::numeric_limits<float>::infinity();
    // Finite, but squaring it already overflows a float.
    x[300] = 1e30f;
    const auto out = h.run ({ x, x }, 128);
    for (const float y : out[0])
        ASSERT_TRUE (std::isfinite (y));
}

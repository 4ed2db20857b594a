/*
 * Checks the half-band filter first, then the 4x engine that resamples with it. One filter test
 * pins the kernel tap by tap, and several later ones use that measured kernel or per-sample
 * process() as the reference for the block calls. The engine tests call upsample4x() and then
 * downsample4x() with nothing in between, so the output shows the resampling alone. An engine
 * needs a successful prepare() first, and a block may not exceed the prepared size. Many
 * comparisons are exact, so reordering float operations can fail them.
 */
#include "dsp/HalfbandFilter.h"
#include "dsp/OversamplingEngine.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using corvane::HalfbandFilter;
using corvane::OversamplingEngine;

namespace
{
// Taps at delays 1, 25 and 26. Delay 26 is the centre and the kernel mirrors about it, so the
// first two values also hold at delays 51 and 27.
constexpr float h1 = 8.679034e-05f;
constexpr float h25 = 0.31657627f;
constexpr float h26 = 0.49999478f;
// In host samples: a centre delay of 26 costs 13 at twice the host rate and 6.5 at four times, so
// going up and down again gives 13 + 6.5 + 6.5 + 13 = 39.
constexpr int hostLatency = 39;

std::vector<float> uniformNoise (size_t length, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> x (length);
    for (auto& v : x)
        v = uniform (random);
    return x;
}

// Output i is the tap at delay i, since a fresh filter sees a single 1 followed by zeros. A length
// of 53 covers delays 0 to 52, the whole kernel.
std::vector<float> impulseResponse (int length)
{
    HalfbandFilter filter;
    std::vector<float> y;
    for (int i = 0; i < length; ++i)
        y.push_back (filter.process (i == 0 ? 1.0f : 0.0f));
    return y;
}

// Runs the 4x path with the model replaced by identity, in blocks of the
// given sizes (repeated until the input is used up).
std::vector<float> throughFourTimes (OversamplingEngine& engine, const std::vector<float>& in, std::vector<int> blocks)
{
    std::vector<float> out (in.size());
    size_t done = 0;
    // The list must not be empty and its sizes must be positive, or the loop could not advance.
    // The last block is cut to what is left: 500 samples in blocks of 128 end with one of 116.
    for (size_t b = 0; done < in.size(); ++b)
    {
        const int n = std::min (blocks[b % blocks.size()], static_cast<int> (in.size() - done));
        engine.upsample4x (in.data() + done, n);
        engine.downsample4x (out.data() + done, n);
        done += static_cast<size_t> (n);
    }
    return out;
}

std::vector<float> impulseAt (int position, int length)
{
    std::vector<float> v (static_cast<size_t> (length), 0.0f);
    v[static_cast<size_t> (position)] = 1.0f;
    return v;
}

bool isAligned (const float* p)
{
    return reinterpret_cast<std::uintptr_t> (p) % 32 == 0;
}

bool allZero (const float* p, int n)
{
    return std::all_of (p, p + n, [] (float v) { return v == 0.0f; });
}
} // namespace

TEST (HalfbandFilter, ImpulseResponseIsTheSymmetricHalfBandKernel)
{
    const auto y = impulseResponse (64);
    EXPECT_EQ (y[0], 0.0f); // the current input sits at delay 0, which has no tap
    EXPECT_EQ (y[1], h1);
    EXPECT_EQ (y[25], h25);
    EXPECT_EQ (y[26], h26);
    for (int j = 1; j < 26; ++j)
    {
        SCOPED_TRACE (j);
        EXPECT_EQ (y[j], y[52 - j]);
        if (j % 2 == 0)
            EXPECT_EQ (y[j], 0.0f);
        else
            EXPECT_NE (y[j], 0.0f);
    }
    for (int i = 52; i < 64; ++i)
        EXPECT_EQ (y[i], 0.0f) << i;
}

TEST (HalfbandFilter, ConvolvesAcrossTheCircularWrap)
{
    const auto kernel = impulseResponse (53);
    // 300 inputs span more than five kernel lengths, so 248 of the outputs depend on a full
    // history of 53 inputs.
    const auto x = uniformNoise (300, 7);

    HalfbandFilter filter;
    for (size_t n = 0; n < x.size(); ++n)
    {
        double expected = 0.0;
        for (size_t d = 0; d < kernel.size() && d <= n; ++d)
            expected += double (kernel[d]) * x[n - d];
        ASSERT_NEAR (filter.process (x[n]), expected, 1e-6) << n;
    }
}

TEST (HalfbandFilter, ResetForgetsThePast)
{
    HalfbandFilter filter;
    for (int i = 0; i < 30; ++i)
        filter.process (1.0f);
    filter.reset();
    EXPECT_EQ (filter.position, 0);
    EXPECT_TRUE (allZero (filter.delayLine, HalfbandFilter::length));
    EXPECT_EQ (filter.process (1.0f), 0.0f);
    EXPECT_EQ (filter.process (0.0f), h1);
}

TEST (HalfbandFilter, InterpolatorZeroStuffsAndRestoresTheLevel)
{
    HalfbandFilter filter;
    const auto in = impulseAt (0, 40);
    std::vector<float> out (80);
    filter.interpolate (in.data(), out.data(), 40);

    const auto kernel = impulseResponse (80);
    // The 40 inputs become 80 samples with zeros in between, so an impulse at 0 reproduces the
    // kernel itself. The factor of 2 makes up for the level lost to the zeros.
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ (out[i], 2.0f * kernel[i]) << i;

    // A constant comes out at unit level on both phases: 2 h26 on one, twice
    // the sum of the odd taps on the other, each within about 1e-5 of 1.
    std::vector<float> ones (100, 1.0f), up (200);
    filter.reset();
    filter.interpolate (ones.data(), up.data(), 100);
    EXPECT_EQ (up[198], 2.0f * h26);
    EXPECT_NEAR (up[199], 1.0f, 2e-5f);
}

// The block filters skip only what cannot change a sum (stuffed zeros,
// discarded outputs): their outputs and the state they leave are those of
// process() sample by sample, in blocks that cross the internal chunk of 256
// and after a history that does not hold stuffed zeros.
TEST (HalfbandFilter, BlockFiltersGiveTheBitsAndStateOfPerSampleProcessing)
{
    const auto signal = uniformNoise (2000, 7);
    for (const bool primedByProcess : { false, true })
        for (const int block : { 1, 3, 255, 256, 257, 700 })
        {
            SCOPED_TRACE (testing::Message() << "blocks of " << block << (primedByProcess ? ", history not stuffed" : ""));
            HalfbandFilter up, upReference, down, downReference;
            // Priming with 40 plain samples leaves nonzero values where the interpolator would
            // otherwise find its own stuffed zeros, so a shortcut that presumes zeros there would
            // show.
            for (auto* f : { &up, &upReference, &down, &downReference })
                for (int i = 0; primedByProcess && i < 40; ++i)
                    f->process (signal[(size_t) i]);

            // The step is 2 * block because the decimator takes two inputs per output; the
            // interpolator reads just the first half of each span. Blocks of 257 thus run three
            // times and blocks of 700 once.
            for (int pos = 0; pos + 2 * block <= 2000; pos += 2 * block)
            {
                std::vector<float> interpolated ((size_t) (2 * block)), decimated ((size_t) block);
                up.interpolate (signal.data() + pos, interpolated.data(), block);
                down.decimate (signal.data() + pos, decimated.data(), block);
                for (int k = 0; k < block; ++k)
                {
                    ASSERT_EQ (interpolated[(size_t) (2 * k)], 2.0f * upReference.process (signal[(size_t) (pos + k)]));
                    ASSERT_EQ (interpolated[(size_t) (2 * k + 1)], 2.0f * upReference.process (0.0f));
                    ASSERT_EQ (decimated[(size_t) k], downReference.process (signal[(size_t) (pos + 2 * k)]));
                    // This output is dropped, but the sample must still enter the reference's
                    // history.
                    downReference.process (signal[(size_t) (pos + 2 * k + 1)]);
                }
                // Equal outputs do not prove equal history, as a wrong slot may matter only in a
                // later block, so position and delay line are compared too.
                ASSERT_EQ (up.position, upReference.position);
                ASSERT_EQ (down.position, downReference.position);
                ASSERT_TRUE (std::equal (up.delayLine, up.delayLine + HalfbandFilter::length, upReference.delayLine));
                ASSERT_TRUE (std::equal (down.delayLine, down.delayLine + HalfbandFilter::length, downReference.delayLine));
            }
        }
}

TEST (HalfbandFilter, DecimatorFiltersEveryInputAndKeepsEvenOutputs)
{
    struct Case
    {
        int impulseAt;
        int outputIndex;
        float expected; // the tap at delay 2 outputIndex - impulseAt
    };
    // The cases reach delays 26, 1, 25 and 2. The last is even and off the centre, so its tap is
    // zero.
    for (const auto& c : { Case { 0, 13, h26 }, Case { 1, 1, h1 }, Case { 1, 13, h25 }, Case { 0, 1, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << "impulse at " << c.impulseAt << ", output " << c.outputIndex);
        HalfbandFilter filter;
        const auto in = impulseAt (c.impulseAt, 80);
        std::vector<float> out (40);
        filter.decimate (in.data(), out.data(), 40);
        EXPECT_EQ (out[static_cast<size_t> (c.outputIndex)], c.expected);
    }
}

TEST (OversamplingEngine, CascadeImpulsePeaksThirtyNineHostSamplesLaterAndRingsSymmetrically)
{
    OversamplingEngine engine;
    ASSERT_TRUE (engine.prepare (44100.0f, 128));
    const auto out = throughFourTimes (engine, impulseAt (0, 128), { 128 });

    const auto peak = std::max_element (out.begin(), out.end(), [] (float x, float y) { return std::abs (x) < std::abs (y); });
    EXPECT_EQ (peak - out.begin(), hostLatency);
    EXPECT_NEAR (*peak, 0.962f, 0.001f);
    for (int k = 1; k <= hostLatency; ++k)
        EXPECT_NEAR (out[hostLatency - k], out[hostLatency + k], 1e-7f) << k;
    EXPECT_GT (std::abs (out[hostLatency + 1]), 0.01f); // it does ring
    // The response ends at delay 78, twice the latency, so samples 79 to 127 must be exactly zero.
    EXPECT_TRUE (allZero (out.data() + 2 * hostLatency + 1, 128 - 2 * hostLatency - 1));
}

TEST (OversamplingEngine, ConstantSettlesAtUnityInSinglePrecision)
{
    // Exactly 0.99999998 in exact arithmetic; single precision lands one ulp above 1.
    OversamplingEngine engine;
    ASSERT_TRUE (engine.prepare (48000.0f, 64));
    const auto out = throughFourTimes (engine, std::vector<float> (256, 1.0f), { 64 });
    // By sample 100 the whole 78-sample response lies inside the run of ones, so the output has
    // settled.
    for (size_t i = 100; i < out.size(); ++i)
        EXPECT_EQ (out[i], 1.00000012f) << i;
}

TEST (OversamplingEngine, OutputDoesNotDependOnTheBlockSplit)
{
    const auto in = uniformNoise (500, 11);

    OversamplingEngine whole;
    ASSERT_TRUE (whole.prepare (44100.0f, 500));
    const auto expected = throughFourTimes (whole, in, { 500 });
    // The sizes repeat in turn, as in 7, 64, 3, 7. These engines are prepared for 128 rather than
    // 500, so the result may not depend on the capacity either.
    for (const auto& blocks : { std::vector<int> { 1 }, std::vector<int> { 7, 64, 3 }, std::vector<int> { 128 } })
    {
        OversamplingEngine split;
        ASSERT_TRUE (split.prepare (44100.0f, 128));
        EXPECT_EQ (throughFourTimes (split, in, blocks), expected);
    }
}

TEST (OversamplingEngine, PrepareAllocatesAlignedZeroedBuffersOfTheLatestSize)
{
    OversamplingEngine engine;
    EXPECT_FALSE (engine.hasBuffers());

    // The sizes shrink and then grow, so capacities must follow the latest call and not the
    // largest so far. A block of 512 needs 2048 floats in A and 1024 in B. The ones written at the
    // end of a pass give the next zero check something to catch.
    for (const auto& [block, rate] : { std::pair { 512, 48000.0f }, std::pair { 100, 96000.0f }, std::pair { 3000, 44100.0f } })
    {
        SCOPED_TRACE (block);
        ASSERT_TRUE (engine.prepare (rate, block));
        EXPECT_TRUE (engine.hasBuffers());
        EXPECT_EQ (engine.factor, 4);
        EXPECT_EQ (engine.baseRate, rate);
        EXPECT_EQ (engine.oversampledRate, 4.0f * rate);
        EXPECT_EQ (engine.capacityA, 4 * block);
        EXPECT_EQ (engine.capacityB, 2 * block);
        EXPECT_TRUE (isAligned (engine.bufferA));
        EXPECT_TRUE (isAligned (engine.bufferB));
        EXPECT_TRUE (allZero (engine.bufferA, engine.capacityA));
        EXPECT_TRUE (allZero (engine.bufferB, engine.capacityB));
        // Fill the whole capacity, so a short buffer shows up under sanitizers.
        std::fill (engine.bufferA, engine.bufferA + engine.capacityA, 1.0f);
        std::fill (engine.bufferB, engine.bufferB + engine.capacityB, 1.0f);
    }
}

TEST (OversamplingEngine, BlockSizeBelowOneCountsAsOne)
{
    for (const int block : { 0, -5 })
    {
        OversamplingEngine engine;
        ASSERT_TRUE (engine.prepare (44100.0f, block));
        EXPECT_EQ (engine.capacityA, 4);
        EXPECT_EQ (engine.capacityB, 2);
    }
}

TEST (OversamplingEngine, PrepareThatCannotBeMetLeavesNoBuffers)
{
    OversamplingEngine engine;
    ASSERT_TRUE (engine.prepare (44100.0f, 64));
    // 2147483647 / 4 + 1 is 536870912, the smallest block whose 4x size, 2^31, no longer fits a
    // 32-bit int. The first pass also shows that a failed call drops the buffers of the earlier
    // good one.
    for (const int block : { std::numeric_limits<int>::max(), std::numeric_limits<int32_t>::max() / 4 + 1 })
    {
        SCOPED_TRACE (block);
        EXPECT_FALSE (engine.prepare (44100.0f, block));
        EXPECT_FALSE (engine.hasBuffers());
        EXPECT_EQ (engine.bufferA, nullptr);
        EXPECT_EQ (engine.bufferB, nullptr);
        EXPECT_EQ (engine.capacityA, 0);
        EXPECT_EQ (engine.capacityB, 0);
        // Must be harmless while the buffers are null.
        engine.reset();
    }
    ASSERT_TRUE (engine.prepare (44100.0f, 64));
    EXPECT_EQ (engine.capacityA, 256);
}

TEST (OversamplingEngine, BlockBeyondTheBuffersGivesSilenceInsteadOfOverrunning)
{
    OversamplingEngine withoutBuffers;
    OversamplingEngine small;
    ASSERT_TRUE (small.prepare (44100.0f, 16));
    // One engine was never prepared and the other is one sample too small. The output starts at 1,
    // so the zeros have to be written by downsample4x().
    for (auto* engine : { &withoutBuffers, &small })
    {
        std::vector<float> in (17, 1.0f), out (17, 1.0f);
        engine->upsample4x (in.data(), 17);
        engine->downsample4x (out.data(), 17);
        EXPECT_TRUE (allZero (out.data(), 17));
    }
    // The oversized block is refused whole: not even its first 16 samples reach the buffer or the
    // first filter's history.
    EXPECT_TRUE (allZero (small.bufferA, small.capacityA));
    EXPECT_TRUE (allZero (small.up1.delayLine, HalfbandFilter::length));
}

TEST (OversamplingEngine, ResetAndPrepareRestartTheFilters)
{
    OversamplingEngine fresh;
    ASSERT_TRUE (fresh.prepare (44100.0f, 128));
    const auto expected = throughFourTimes (fresh, impulseAt (0, 128), { 128 });

    // The noise leaves tails in the filters, which would leak into the impulse response if reset()
    // or a second prepare() kept them.
    const auto noise = uniformNoise (128, 3);

    OversamplingEngine cleared;
    ASSERT_TRUE (cleared.prepare (44100.0f, 128));
    throughFourTimes (cleared, noise, { 128 });
    cleared.reset();
    EXPECT_TRUE (allZero (cleared.bufferA, cleared.capacityA));
    EXPECT_TRUE (allZero (cleared.bufferB, cleared.capacityB));
    EXPECT_EQ (throughFourTimes (cleared, impulseAt (0, 128), { 128 }), expected);

    OversamplingEngine preparedAgain;
    ASSERT_TRUE (preparedAgain.prepare (44100.0f, 128));
    throughFourTimes (preparedAgain, noise, { 128 });
    ASSERT_TRUE (preparedAgain.prepare (44100.0f, 128));
    EXPECT_EQ (throughFourTimes (preparedAgain, impulseAt (0, 128), { 128 }), expected);
}

TEST (OversamplingEngine, MoveHandsOverTheBuffers)
{
    OversamplingEngine source;
    ASSERT_TRUE (source.prepare (96000.0f, 32));
    const float* a = source.bufferA;

    OversamplingEngine moved (std::move (source));
    EXPECT_EQ (moved.bufferA, a);
    EXPECT_EQ (moved.capacityA, 128);
    EXPECT_EQ (moved.baseRate, 96000.0f);
    EXPECT_FALSE (source.hasBuffers());
    EXPECT_EQ (source.capacityA, 0);

    OversamplingEngine assigned;
    ASSERT_TRUE (assigned.prepare (44100.0f, 8));
    // The target already owns buffers for 8 samples; they must give way to those for 32, so
    // capacityB becomes 64.
    assigned = std::move (moved);
    EXPECT_EQ (assigned.bufferA, a);
    EXPECT_EQ (assigned.capacityB, 64);
    EXPECT_FALSE (moved.hasBuffers());
}

TEST (OversamplingEngine, ResamplingDoesNotAllocate)
{
    OversamplingEngine engine;
    ASSERT_TRUE (engine.prepare (44100.0f, 256));
    std::vector<float> in (256, 0.5f), out (256);

    // Starts once the engine and the vectors have their storage, so that only the resampling calls
    // are counted.
    testsupport::ScopedAllocationCounter allocations;
    for (int i = 0; i < 10; ++i)
    {
        engine.upsample4x (in.data(), 256);
        engine.downsample4x (out.data(), 256);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

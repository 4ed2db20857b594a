/*
 * Runs whole signals through prepared transformer models. Many of the tests compare two models
 * sample for sample, one taking the case under test and the other an equivalent plain route. The
 * parameterized tests run with 4x oversampling and without, while the chain tests stay at the host
 * rate, where the steps can be repeated by hand. Some tests reach into the internals to set gains,
 * break a coefficient or read the core. The process() helper works in place, so a buffer holds
 * output afterwards and its input must be copied first if still needed.
 */
#include "tests/dsp/ModelTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using corvane::ScopePair;
using corvane::TransformerChannel;
using namespace modeltest;

namespace
{
// Reads every pending scope pair the way the editor does, at most 128 a time.
std::vector<ScopePair> drainScope (TransformerChannel& model)
{
    std::vector<ScopePair> pairs;
    ScopePair chunk[128];
    while (const int taken = model.scope().pop (chunk, 128))
        pairs.insert (pairs.end(), chunk, chunk + taken);
    return pairs;
}
} // namespace

class SignalPath : public ::testing::TestWithParam<Oversampling>
{
protected:
    Oversampling mode() const { return GetParam(); }
};

// Each TEST_P body runs once per mode, under names such as
// Modes/SignalPath.ProcessingNeverAllocates/4x and the same with /Off.
INSTANTIATE_TEST_SUITE_P (Modes, SignalPath, ::testing::Values (fourTimes, off), modeTestName);

TEST_P (SignalPath, NonFiniteInputActsAsSilence)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        auto withBad = makeModel (0, 48000.0f, mode());
        auto withZero = makeModel (0, 48000.0f, mode());
        auto a = sine (0.8f, 220.0, 48000.0, 1024);
        a[100] = a[101] = 0.0f;
        auto b = a;
        a[100] = a[101] = bad;

        process (*withBad, a);
        process (*withZero, b);
        EXPECT_EQ (a, b) << "input " << bad;
        // No reset may be counted: the bad samples are replaced on the way in and do not reach the
        // check on the output.
        EXPECT_EQ (internals (*withBad).nonFiniteResets, 0);
    }
}

TEST_P (SignalPath, InputIsClampedToSixteen)
{
    auto hot = makeModel (1, 48000.0f, mode());
    auto limit = makeModel (1, 48000.0f, mode());
    std::vector<float> a (600, 0.0f);
    a[10] = 100.0f;
    a[300] = -1e30f;
    auto b = a;
    b[10] = 16.0f;
    b[300] = -16.0f;

    process (*hot, a);
    process (*limit, b);
    EXPECT_EQ (a, b);
}

TEST_P (SignalPath, SeparateOutputBufferMatchesInPlace)
{
    auto inPlace = makeModel (2, 48000.0f, mode());
    auto separate = makeModel (2, 48000.0f, mode());
    auto x = sine (1.5f, 1000.0, 48000.0, 512);
    std::vector<float> y (x.size());

    // Goes first, because the in-place run overwrites x with its output.
    separate->processChunk (x.data(), y.data(), 512);
    process (*inPlace, x);
    EXPECT_EQ (x, y);
}

TEST_P (SignalPath, LongSlicesAreCutToThePreparedSize)
{
    auto whole = makeModel (0, 48000.0f, mode(), 64);
    auto pieces = makeModel (0, 48000.0f, mode(), 64);
    auto a = sine (1.0f, 700.0, 48000.0, 200);
    auto b = a;

    // One call with 200 samples on a model prepared for 64 has to equal calls of 64, 64, 64 and 8.
    whole->processChunk (a.data(), a.data(), 200);
    process (*pieces, b, 64);
    EXPECT_EQ (a, b);
}

// A slice whose output turns non-finite is silenced, counted, and the state
// cleared so that the next slice carries on as after a reset.
TEST_P (SignalPath, NonFiniteOutputSilencesTheSliceAndResets)
{
    auto model = makeModel (0, 48000.0f, mode());
    auto reference = makeModel (0, 48000.0f, mode());
    auto warmUp = sine (0.9f, 150.0, 48000.0, 512);
    auto warmUpCopy = warmUp;
    process (*model, warmUp);
    process (*reference, warmUpCopy);

    auto slice = sine (0.9f, 150.0, 48000.0, 256);
    auto referenceSlice = slice;
    // Breaks the high-pass from within, since a non-finite input would be replaced by silence
    // before it could spoil the output.
    internals (*model).hpCoeff = std::numeric_limits<float>::quiet_NaN();
    model->processChunk (slice.data(), slice.data(), 256);
    // The reference runs the same slice before its explicit reset, so whatever a reset leaves
    // alone has advanced equally in both.
    reference->processChunk (referenceSlice.data(), referenceSlice.data(), 256);
    reference->resetProcessingState();

    EXPECT_EQ (slice, std::vector<float> (256, 0.0f));
    EXPECT_EQ (internals (*model).nonFiniteResets, 1);
    EXPECT_EQ (internals (*model).core.m, 0.0);
    EXPECT_EQ (internals (*model).core.mPrev, 0.0);
    // The coefficient must go back to its initial value, or the NaN would spoil the following
    // slices too.
    EXPECT_EQ (internals (*model).hpCoeff, internals (*model).initialHpCoeff);

    auto next = sine (0.9f, 150.0, 48000.0, 512);
    auto referenceNext = next;
    process (*model, next);
    process (*reference, referenceNext);
    EXPECT_EQ (next, referenceNext);
    EXPECT_EQ (internals (*model).nonFiniteResets, 1);
    EXPECT_EQ (internals (*reference).nonFiniteResets, 0);
}

TEST_P (SignalPath, EmptySliceOnlyRefreshesTheDiagnostics)
{
    auto model = makeModel (0, 48000.0f, mode());
    auto reference = makeModel (0, 48000.0f, mode());
    internals (*model).drive.setTarget (1.2f, false); // a ramp in flight must not move
    internals (*reference).drive.setTarget (1.2f, false);
    auto a = sine (1.0f, 90.0, 48000.0, 333);
    auto b = a;
    process (*model, a);
    process (*reference, b);

    // Values the refresh must overwrite: -1, the opposite of the core's flag, and 7 steps that
    // have to show up in unconvergedAtChunkEnd.
    internals (*model).lastIterations = -1;
    internals (*model).lastConverged = ! internals (*model).core.converged;
    internals (*model).unconvergedAtChunkEnd = -1;
    internals (*model).unconvergedSteps = 7;
    const auto written = model->scope().writeIndex.load();
    float untouched = 123.0f;
    model->processChunk (&untouched, &untouched, 0);

    EXPECT_EQ (untouched, 123.0f);
    EXPECT_EQ (internals (*model).lastIterations, internals (*model).core.iterations);
    EXPECT_EQ (internals (*model).lastConverged, internals (*model).core.converged);
    EXPECT_EQ (internals (*model).unconvergedAtChunkEnd, 7);
    EXPECT_EQ (model->scope().writeIndex.load(), written);

    // Had the empty slice moved the drive ramp or the filter state, these 700 samples would differ
    // from the reference's.
    a = sine (1.0f, 90.0, 48000.0, 700);
    b = a;
    process (*model, a);
    process (*reference, b);
    EXPECT_EQ (a, b);
}

// After a hot square the input stops: the core keeps its remanence and the
// output dies away. Rounding in the flux-rate estimate of the dynamic losses
// must not read as a rate, or the excess-loss field walks the core for
// seconds (a drift the DC blocker turns into a steady offset).
TEST_P (SignalPath, SilenceAfterHotInputLeavesTheCoreAtRest)
{
    for (const int character : { 0, 1 }) // the two with a short magnetizing time constant
    {
        SCOPED_TRACE (character);
        auto model = makeModel (character, 48000.0f, mode());
        std::vector<float> x (24000);
        // The sign flips every 480 samples, which at 48 kHz is a 50 Hz square; half a second gives
        // 25 periods at the input limit of 16.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (i / 480) % 2 == 0 ? 16.0f : -16.0f;
        process (*model, x);

        std::vector<float> silence (48000, 0.0f);
        process (*model, silence); // the magnetizing high-pass settles
        const double remanence = internals (*model).core.m;
        // The buffer now holds the model's output, so it is zeroed again before two more seconds
        // of silence.
        std::fill (silence.begin(), silence.end(), 0.0f);
        silence.resize (96000, 0.0f);
        process (*model, silence);

        EXPECT_NEAR (internals (*model).core.m, remanence, 1e-3);
        float peak = 0.0f;
        for (const float y : silence)
            peak = std::max (peak, std::abs (y));
        EXPECT_LT (peak, 1e-6f);
    }
}

TEST_P (SignalPath, ScopeGetsOnePairPer32HostSamples)
{
    auto model = makeModel (0, 44100.0f, mode());
    auto x = sine (0.5f, 50.0, 44100.0, 44100);
    size_t pairs = 0;
    for (int pos = 0; pos < 44100; pos += 512)
    {
        model->processChunk (x.data() + pos, x.data() + pos, std::min (512, 44100 - pos));
        pairs += drainScope (*model).size();
    }
    // 86 slices of 512 give 16 pairs each and the last 68 samples give 2, so 1376 + 2; the 4
    // samples left over yield none.
    EXPECT_EQ (pairs, 1378u); // 44100 / 32
}

TEST (SignalPathScope, PairsCarryTheFieldAndFluxOfTheCore)
{
    auto model = makeModel (1, 48000.0f, off);
    auto x = sine (1.0f, 50.0, 48000.0, 512);
    process (*model, x);
    const auto pairs = drainScope (*model);
    ASSERT_EQ (pairs.size(), 16u);

    // The last sample of the slice wrote the last pair.
    EXPECT_EQ (pairs.back().b, static_cast<float> (internals (*model).core.previousB));
    EXPECT_NEAR (pairs.back().b, 1.2566371e-06 * (internals (*model).core.m + pairs.back().h), 1e-6);
    size_t positiveField = 0;
    for (const auto& p : pairs)
        positiveField += p.h > 0.0f ? 1 : 0;
    // 512 samples are just over half of the 960-sample period, enough for the field to change
    // sign, so neither sign may be missing.
    EXPECT_GT (positiveField, 0u);
    EXPECT_LT (positiveField, pairs.size());
}

TEST_P (SignalPath, StoppedConsumerLeavesAFullRingThatDropsLaterPairs)
{
    auto model = makeModel (2, 48000.0f, mode());
    auto x = sine (0.5f, 80.0, 48000.0, 3000 * 32);
    process (*model, x);

    EXPECT_EQ (model->scope().writeIndex.load(), 2047u);
    EXPECT_EQ (drainScope (*model).size(), 2047u);

    auto more = sine (0.5f, 80.0, 48000.0, 64 * 32);
    process (*model, more);
    EXPECT_EQ (drainScope (*model).size(), 64u);
}

TEST_P (SignalPath, PrepareMakesUnreadPairsStale)
{
    auto model = makeModel (0, 48000.0f, mode());
    auto x = sine (0.5f, 80.0, 48000.0, 100 * 32);
    process (*model, x);

    // The 100 unread pairs belong to the earlier run. Preparing again must hide them, so only the
    // 320 / 32 = 10 new ones are read.
    model->prepareToPlay ({ 48000.0f, 512, mode() });
    x = sine (0.5f, 80.0, 48000.0, 10 * 32);
    process (*model, x);
    EXPECT_EQ (drainScope (*model).size(), 10u);
}

TEST_P (SignalPath, ProcessingNeverAllocates)
{
    auto model = makeModel (0, 48000.0f, mode());
    internals (*model).inputGain.setTarget (4.0f, false); // hot and ramping
    internals (*model).hysteresis.setTarget (1.0f, false);
    auto x = sine (2.0f, 3000.0, 48000.0, 4096);
    std::vector<float> nonFinite (512, std::numeric_limits<float>::quiet_NaN());

    testsupport::ScopedAllocationCounter allocations;
    process (*model, x);
    internals (*model).hpCoeff = std::numeric_limits<float>::quiet_NaN(); // exercise the guard
    // The NaN input alone would count as silence; it is the broken coefficient that trips the
    // guard, once for this single slice of 512.
    process (*model, nonFinite);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (internals (*model).nonFiniteResets, 1);
}

// The per-sample chain step by step in the documented order and precision,
// against the model's own core and output stage (tested on their own).
TEST (SignalPathChain, WetSampleFollowsTheChainStepByStep)
{
    auto model = makeModel (0, 48000.0f, off);
    internals (*model).drive.setTarget (1.2f, true);
    internals (*model).makeup.setTarget (0.9f, true);
    internals (*model).hysteresis.setTarget (0.4f, true);
    internals (*model).applyHysteresis (0.4f);
    // Without these three, the loss field, the moving inductance or the permeability ratio would
    // drop out, and the comparison below could pass without testing them.
    ASSERT_TRUE (internals (*model).core.dynamicLosses);
    ASSERT_TRUE (internals (*model).inductanceTracking);
    ASSERT_NE (internals (*model).hysteresis.permeabilityRatio(), 1.0f);

    // Copies, so the chain run by hand advances its own state beside the model's. They are taken
    // after the settings above so as to include them.
    auto core = internals (*model).core;
    auto stage = internals (*model).outputStage;
    float hpX = 0.0f, hpY = 0.0f, hpCoeff = internals (*model).hpCoeff, inductance = internals (*model).trackedInductance;
    const float smoothing = internals (*model).inductanceSmoothing;
    const auto x = sine (2.0f, 200.0, 48000.0, 400);

    for (size_t i = 0; i < x.size(); ++i)
    {
        // Uses the coefficient left by the previous sample; the one worked out below takes effect
        // with the next.
        const float xHp = hpCoeff * (hpY + x[i] - hpX);
        hpX = x[i];
        hpY = xHp;
        const float H = 1.2f * (xHp * internals (*model).hScale);
        // The order is part of the check: loss field, solve, commit, and only then the slope,
        // which sets the inductance for the next sample.
        const double M = core.solveImplicitStep (core.dynamicLossField (static_cast<double> (H)));
        core.commitStep();
        // The clamp bounds the permeability: a slope of 0 gives 1.2566371e-06, just above the
        // floor, and a slope below -1 cannot turn the inductance target negative.
        const float target = std::clamp (1.2566371e-06f * (1.0f + static_cast<float> (core.slope)), 1.2566e-6f, 0.25131997f)
            * 50.0f * internals (*model).hysteresis.permeabilityRatio();
        inductance = smoothing * inductance + (1.0f - smoothing) * target;
        const float tau = inductance / 150.0f;
        hpCoeff = tau / (internals (*model).samplePeriod + tau);
        const float B = 1.2566371e-06f * (static_cast<float> (M) + H);
        core.previousB = static_cast<double> (B);
        // The grouping matters: float products can round differently in another order, and the
        // comparison is exact.
        const float expected = stage.process (0.9f * (internals (*model).hysteresis.outputNorm() * B) * internals (*model).hysteresis.trim());

        ASSERT_EQ (internals (*model).processWetSample (x[i], 32), expected) << "sample " << i;
    }
}

// At the host rate a slice is input gain, the chain, a DC blocker and the
// output gain, per sample.
TEST (SignalPathChain, OffSliceWrapsTheChainInGainsAndDcBlocker)
{
    auto model = makeModel (2, 48000.0f, off);
    auto stepwise = makeModel (2, 48000.0f, off);
    // Both models get the same ramps, still moving as the run starts, so a gain stepped too often
    // or too seldom would show.
    for (auto* m : { model.get(), stepwise.get() })
    {
        internals (*m).inputGain.setTarget (0.5f, false);
        internals (*m).outputGain.setTarget (3.0f, false);
    }
    auto y = sine (1.0f, 1000.0, 48000.0, 1500);
    const auto x = y;
    process (*model, y);

    // The blocker's history runs unbroken over 1500 samples, while process() cuts them into 512,
    // 512 and 476, so the model must carry its state across slices.
    float dcX = 0.0f, dcY = 0.0f;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const float g = internals (*stepwise).inputGain.advance();
        const float o = internals (*stepwise).outputGain.advance();
        const float wet = internals (*stepwise).processWetSample (x[i] * g, 32);
        const float d = wet - dcX + internals (*stepwise).dcCoeff * dcY;
        dcX = wet;
        dcY = d;
        ASSERT_EQ (y[i], o * d) << "sample " << i;
    }
}

// The measurement itself, on systems whose answer is known: the bypassed
// processor through the offline host (a pure delay, which the host removes),
// and a cubic through the same analysis code.
#include "Measurements.h"
#include "ProcessorSystem.h"
#include "Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace
{
// Runs only what a test asks for, at one character and Hysteresis setting.
MeasurePlan planOf (bool response, bool thd, bool aliasing, bool latency)
{
    MeasurePlan plan;
    plan.characters = { 0 };
    plan.hysteresisPercents = { 0.0 };
    plan.response = response, plan.thd = thd, plan.aliasing = aliasing, plan.latency = latency;
    return plan;
}

// y = x - x^3 / 3: a sine of peak A gives A^3 / 12 at three times its
// frequency and A - A^3 / 4 at its own.
SystemOutput cubic (const SystemSettings&, const StereoSignal& input, double)
{
    // The input is copied and shaped in place, one sample at a time with no memory of earlier
    // ones, so this system adds no delay. It ignores the settings and the rate.
    SystemOutput output { input, 0 };
    for (auto& channel : output.signal)
        for (auto& x : channel)
            x = x - x * x * x / 3.0f;
    return output;
}

SystemOutput bypassedProcessor (SystemSettings settings, const StereoSignal& input, double rate)
{
    // The settings come by value, so the caller's own stay unbypassed.
    settings.bypass = true;
    return runProcessor (settings, input, rate);
}
} // namespace

TEST (Spectrum, MatchesTheDefinitionAtEveryKindOfLength)
{
    // The fixed seed gives the same input on each run, so a failure can be repeated.
    std::mt19937 random (5);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    // Lengths 1 and 2 are the smallest cases, 7 is prime, 64 a power of two, and 100, 441 (9 * 49)
    // and 2400 mix small factors.
    for (const size_t n : { 1u, 2u, 7u, 64u, 100u, 441u, 2400u })
    {
        SCOPED_TRACE (n);
        std::vector<std::complex<double>> x (n);
        for (auto& v : x)
            v = { uniform (random), uniform (random) };
        const auto fast = discreteFourierTransform (x);
        double worst = 0.0;
        // The direct sum is slow, so long inputs are sampled: 2400 / 17 = 141 gives 18 bins. Below
        // 17 the quotient is 0, and the lower bound of 1 keeps the loop advancing through every
        // bin.
        for (size_t k = 0; k < n; k += std::max<size_t> (1, n / 17))
        {
            std::complex<double> direct;
            // The phase repeats every n steps, so k * i is reduced modulo n first; a large angle
            // would cost the reference its own precision.
            for (size_t i = 0; i < n; ++i)
                direct += x[i] * std::polar (1.0, -2.0 * std::numbers::pi * (double) (k * i % n) / (double) n);
            worst = std::max (worst, std::abs (direct - fast[k]));
        }
        EXPECT_LT (worst, 1e-9 * (double) n);
    }
}

TEST (Measurement, ABypassedProcessorMeasuresFlatWithoutPhaseOrDistortionAndItsDelayIsItsLatency)
{
    for (const bool oversampled : { true, false })
    {
        SCOPED_TRACE (oversampled ? "4x" : "off");
        auto plan = planOf (true, true, false, true);
        plan.oversampled = oversampled;
        plan.responseLevels = { -40.0 };
        plan.thdFrequencies = { 20.0, 1000.0 };
        // Five levels, -40, -27, -14, -1 and 12 dBFS, at two frequencies make the 10 points
        // expected below.
        plan.thdLowest = -40.0, plan.thdHighest = 12.0, plan.thdStep = 13.0;
        const auto r = runMeasurements (plan, bypassedProcessor, 2, {});

        ASSERT_EQ (r.response.size(), responseFrequencies (plan).size());
        for (const auto& p : r.response)
        {
            EXPECT_NEAR (p.gainDb, 0.0, 1e-4) << p.frequency;
            // Phase is the sensitive check on the removed delay: one sample left over at 48 kHz
            // would turn 1 kHz by 7.5 degrees.
            EXPECT_NEAR (p.phaseDegrees, 0.0, 1e-3) << p.frequency;
        }
        ASSERT_EQ (r.thd.size(), 10u);
        for (const auto& p : r.thd)
            EXPECT_LT (decibels (p.analysis.thd), -120.0) << p.frequency << " Hz at " << p.level << " dBFS";
        ASSERT_EQ (r.latency.size(), 1u);
        EXPECT_EQ (r.latency[0].reported, oversampled ? 39 : 0);
        EXPECT_NEAR (r.latency[0].measured, r.latency[0].reported, 0.01);
        EXPECT_NEAR (r.latency[0].gainAt1kHzDb, 0.0, 1e-4);
    }
}

TEST (Measurement, ACubicGivesItsAnalyticThirdHarmonicAndNoOther)
{
    auto plan = planOf (false, true, false, false);
    plan.thdFrequencies = { 20.0, 50.0, 1000.0 };
    // Seven levels from -30 to 0 dBFS at three frequencies make the 21 points.
    plan.thdLowest = -30.0, plan.thdHighest = 0.0, plan.thdStep = 5.0;
    const auto r = runMeasurements (plan, cubic, 2, {});
    ASSERT_EQ (r.thd.size(), 21u);
    for (const auto& p : r.thd)
    {
        SCOPED_TRACE (std::to_string (p.frequency) + " Hz at " + std::to_string (p.level) + " dBFS");
        const double a = std::pow (10.0, p.level / 20.0);
        // The ratio of third harmonic to fundamental: at 0 dBFS, a = 1 gives (1/12) / (3/4) = 1/9,
        // about -19.1 dB.
        const double third = a * a * a / 12.0 / (a - a * a * a / 4.0);
        // Index 0 is the second harmonic, so index 1 is the third and index 3 the fifth.
        EXPECT_NEAR (decibels (p.analysis.harmonics[1]), decibels (third), 0.1);
        EXPECT_NEAR (decibels (p.analysis.thd), decibels (third), 0.1);
        EXPECT_LT (decibels (p.analysis.harmonics[0]), -140.0); // no even order
        EXPECT_LT (decibels (p.analysis.harmonics[3]), -120.0); // nor a fifth
    }
}

TEST (Measurement, TheCubicsAliasesAreFoundWhereTheyFold)
{
    auto plan = planOf (false, false, true, false);
    plan.aliasLevel = 0.0;
    const auto r = runMeasurements (plan, cubic, 1, {});
    ASSERT_EQ (r.aliasing.size(), 2u);
    const auto& a = r.aliasing[0];
    // The third harmonic of the tone folds once: 3 f - rate.
    EXPECT_EQ (a.worst.order, 3);
    // A real signal's alias shows at the positive frequency, rate - 3 f: at 48 kHz a 10 kHz tone
    // would put it at 18 kHz. The tone actually used is read from the result, since it may differ
    // a little from the one asked for.
    EXPECT_NEAR (a.worst.bin * a.binHz, plan.sampleRate - 3.0 * a.frequency, 1e-6);
    EXPECT_NEAR (decibels (a.worst.level), decibels (1.0 / 12.0 / (1.0 - 0.25)), 0.1);
    // The cubic makes a single alias, so the total outside the harmonics must equal the worst one.
    EXPECT_NEAR (a.nonHarmonicDb, decibels (a.worst.level), 0.1);
    EXPECT_NEAR (a.frequency, plan.aliasFrequency, 50.0);
}

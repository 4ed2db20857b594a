// The real model measured: the physics shows where the design puts it. The
// tolerances are wide on purpose: they catch a measurement or a model gone
// wrong, not an honest change of a character's sound.
#include "MeasureReports.h"
#include "Measurements.h"
#include "ProcessorSystem.h"
#include "Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
double thdDb (const MeasureResults& r, int character, double hysteresis, double frequency, double level)
{
    for (const auto& p : r.thd)
        if (p.character == character && p.hysteresisPercent == hysteresis && p.nominalFrequency == frequency && std::abs (p.level - level) < 1e-9)
            return decibels (p.analysis.thd);
    ADD_FAILURE() << "no THD at " << frequency << " Hz, " << level << " dBFS";
    return NAN;
}
} // namespace

// The model's saturation follows the input, not its integral, so its THD
// hardly depends on frequency; that is not checked here.
TEST (MeasuredModel, DistortionRisesWithLevelAndTheHysteresisControlAddsItAtLowLevels)
{
    MeasurePlan plan;
    plan.hysteresisPercents = { 0.0, 100.0 };
    plan.response = plan.aliasing = plan.latency = false;
    plan.thdFrequencies = { 20.0, 1000.0 };
    plan.thdLowest = -40.0, plan.thdHighest = 10.0, plan.thdStep = 10.0;
    const auto r = runMeasurements (plan, runProcessor, 2, {});
    for (const int k : plan.characters)
    {
        SCOPED_TRACE (characterName (k));
        for (const double f : plan.thdFrequencies)
        {
            for (const double hysteresis : plan.hysteresisPercents)
                for (double level = -20.0; level < plan.thdHighest; level += plan.thdStep)
                    EXPECT_GT (thdDb (r, k, hysteresis, f, level + plan.thdStep), thdDb (r, k, hysteresis, f, level) + 3.0)
                        << f << " Hz from " << level << " dBFS, Hysteresis " << hysteresis << " %";
        }
        // A wider loop distorts a quiet low tone more (at 1 kHz another floor hides it).
        EXPECT_GT (thdDb (r, k, 100.0, 20.0, -40.0), thdDb (r, k, 0.0, 20.0, -40.0) + 6.0);
    }
}

TEST (MeasuredModel, WithoutOversamplingAHighToneAliasesMoreThanWithIt)
{
    MeasurePlan plan;
    plan.hysteresisPercents = { 0.0 };
    plan.response = plan.thd = plan.latency = false;
    const auto r = runMeasurements (plan, runProcessor, 2, {});
    std::map<std::pair<int, bool>, const AliasingResult*> byMode;
    for (const auto& a : r.aliasing)
        byMode[{ a.character, a.oversampled }] = &a;
    for (const int k : plan.characters)
    {
        SCOPED_TRACE (characterName (k));
        const auto* off = byMode[{ k, false }];
        const auto* fourTimes = byMode[{ k, true }];
        ASSERT_TRUE (off != nullptr && fourTimes != nullptr);
        EXPECT_GT (off->nonHarmonicDb, fourTimes->nonHarmonicDb + 10.0);
        EXPECT_GT (decibels (off->worst.level), decibels (fourTimes->worst.level) + 10.0);
    }
}

TEST (MeasuredModel, TheMeasuredDelayIsTheReportedLatencyForEveryCharacterAndMode)
{
    for (const bool oversampled : { true, false })
    {
        MeasurePlan plan;
        plan.oversampled = oversampled;
        plan.hysteresisPercents = { 50.0 };
        plan.response = plan.thd = plan.aliasing = false;
        const auto r = runMeasurements (plan, runProcessor, 2, {});
        ASSERT_EQ (r.latency.size(), 3u);
        for (const auto& l : r.latency)
        {
            SCOPED_TRACE (characterName (l.character) + (oversampled ? " 4x" : " off"));
            EXPECT_EQ (l.reported, oversampled ? 39 : 0);
            EXPECT_NEAR (l.measured, l.reported, 0.5);
            EXPECT_NEAR (l.gainAt1kHzDb, 0.0, 6.0); // the gain staging keeps the level within a few dB of unity
        }
    }
}

// What the tool reports against a plain analysis of a long steady tone
// through the same processor, as anyone would check it with the render
// tool and their own transform: the tone's start and end must not show.
TEST (MeasuredModel, StepsAgreeWithALongSteadyToneAnalysedAlone)
{
    const auto steadyBin = [] (const SystemSettings& settings, const TestTone& tone, int bin) {
        const int length = 96000; // two seconds, the block taken one before the end
        std::vector<float> x ((size_t) length);
        for (int i = 0; i < length; ++i)
            x[(size_t) i] = (float) (tone.amplitude * std::sin (2.0 * M_PI * (double) ((long long) i * tone.cycles % tone.analysisLength) / tone.analysisLength));
        const auto out = runProcessor (settings, { x, x }, 48000.0);
        const auto* block = out.signal[0].data() + length - 48000;
        return std::abs (spectrumBin (block, tone.analysisLength, bin)) / std::abs (spectrumBin (block, tone.analysisLength, tone.cycles));
    };

    MeasurePlan plan;
    plan.characters = { 1 };
    plan.hysteresisPercents = { 0.0 };
    plan.response = plan.latency = false;
    plan.thdFrequencies = { 50.0 };
    plan.thdLowest = plan.thdHighest = 0.0;
    const auto r = runMeasurements (plan, runProcessor, 2, {});
    ASSERT_EQ (r.thd.size(), 1u);
    const auto thdTone = planTone (50.0, 0.0, plan.sampleRate, plan.timing);
    const SystemSettings neve { .character = 1 };
    for (const int order : { 3, 5, 7 })
        EXPECT_NEAR (decibels (r.thd[0].analysis.harmonics[(size_t) order - 2]), decibels (steadyBin (neve, thdTone, order * thdTone.cycles)), 0.2)
            << "H" << order;

    auto timing = plan.timing;
    timing.coprimeCycles = true;
    const auto aliasTone = planTone (plan.aliasFrequency, plan.aliasLevel, plan.sampleRate, timing);
    for (const auto& a : r.aliasing)
    {
        SCOPED_TRACE (a.oversampled ? "4x" : "off");
        const SystemSettings settings { .character = 1, .oversampled = a.oversampled };
        for (const auto& c : a.components)
        {
            if (c.order <= 5 && decibels (c.level) > -130.0)
            {
                EXPECT_NEAR (decibels (c.level), decibels (steadyBin (settings, aliasTone, c.bin)), 1.0) << "order " << c.order;
            }
        }
    }
}

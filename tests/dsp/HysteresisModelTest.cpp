#include "dsp/HysteresisModel.h"
#include "dsp/LangevinPade.h"
#include "tests/dsp/RoundMaterial.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <vector>

using corvane::TransformerConfig;
using Model = corvane::HysteresisModel<corvane::LangevinPade>;

namespace
{
TransformerConfig losslessJensen()
{
    auto config = TransformerConfig::Jensen_JT115KE();
    config.eddyCoefficient = 0.0f;
    config.excessCoefficient = 0.0f;
    return config;
}

Model preparedModel (const TransformerConfig& config, double rate)
{
    Model model;
    model.prepare (config, rate);
    return model;
}

void step (Model& model, double H)
{
    model.solveImplicitStep (H);
    model.commitStep();
}

// Jensen driven by a few samples of a rising sine, leaving a state with
// history on both m and mPrev.
Model jensenWithHistory()
{
    auto model = preparedModel (losslessJensen(), 48000.0);
    for (int i = 1; i <= 20; ++i)
        step (model, 300.0 * std::sin (0.01 * i));
    return model;
}
void expectClearedIntegrationState (const Model& model)
{
    for (const double v : { model.m, model.mOut, model.mPrev, model.h, model.dMdt, model.slope, model.previousB })
        EXPECT_EQ (v, 0.0);
    EXPECT_EQ (model.slopeDirection, 0);
    EXPECT_EQ (model.direction, 1);
    EXPECT_EQ (model.iterations, 0);
    EXPECT_TRUE (model.converged);
}
} // namespace

TEST (HysteresisModel, PrepareCopiesTheMaterialAndClearsTheState)
{
    const auto jensen = TransformerConfig::Jensen_JT115KE();
    auto model = jensenWithHistory();
    model.previousB = 0.5;
    model.maxIterations = 3;

    model.prepare (jensen, 192000.0);

    EXPECT_EQ (model.Ms, jensen.Ms);
    EXPECT_EQ (model.a, jensen.a);
    EXPECT_EQ (model.alpha, jensen.alpha);
    EXPECT_EQ (model.k, jensen.k);
    EXPECT_EQ (model.c, jensen.c);
    EXPECT_EQ (model.eddyCoefficient, jensen.eddyCoefficient);
    EXPECT_EQ (model.excessCoefficient, jensen.excessCoefficient);
    EXPECT_EQ (model.samplePeriod, 1.0 / 192000.0);
    EXPECT_EQ (model.sampleRate, 192000.0);
    expectClearedIntegrationState (model);
    EXPECT_EQ (model.maxIterations, 3); // a solver setting, not state
}

TEST (HysteresisModel, ResetClearsOnlyTheIntegrationState)
{
    auto model = jensenWithHistory();
    model.previousB = 0.5;
    const double hNew = model.hNew;

    model.reset();

    expectClearedIntegrationState (model);
    EXPECT_EQ (model.hNew, hNew);
    EXPECT_EQ (model.samplePeriod, 1.0 / 48000.0);
    EXPECT_EQ (model.Ms, 550000.0f);
}

TEST (HysteresisModel, DynamicLossesRunOnlyWithAPositiveCoefficient)
{
    struct Case
    {
        float eddyCoefficient, excessCoefficient;
        bool dynamicLosses;
        double eddy, excess;
    };
    for (const auto& c : { Case { 0.0f, 0.0f, false, 0.0, 0.0 },
                           Case { 0.00144f, 0.0f, true, static_cast<double> (0.00144f), 0.0 },
                           Case { 0.0f, 0.02f, true, 0.0, static_cast<double> (0.02f) },
                           Case { -1.0f, -2.0f, false, 0.0, 0.0 },
                           Case { -1.0f, 0.5f, true, 0.0, 0.5 } })
    {
        SCOPED_TRACE (testing::Message() << c.eddyCoefficient << ", " << c.excessCoefficient);
        auto config = TransformerConfig::Jensen_JT115KE();
        config.eddyCoefficient = c.eddyCoefficient;
        config.excessCoefficient = c.excessCoefficient;
        const auto model = preparedModel (config, 44100.0);
        EXPECT_EQ (model.dynamicLosses, c.dynamicLosses);
        EXPECT_EQ (model.eddy, c.eddy);
        EXPECT_EQ (model.excess, c.excess);
    }
}

TEST (HysteresisModel, SusceptibilityMatchesHandWorkedValues)
{
    // Round material: reversible part c (Ms/a) L' = 0.5. At (H 0.5, M -1)
    // the distance d = 1 lies ahead of a rising field: irreversible
    // (1 - c) d / (k - alpha d) = 1, n = 1.5, result 1.5 / (1 - 0.75) = 6;
    // a falling field moves away from it, so only 0.5 / 0.75 remains.
    // At (H -1, M 2) falling, D = -k - alpha d = -1 + 1 is exactly 0 and is
    // replaced by +1e-8: irreversible -1e8.
    struct Case
    {
        double H, M;
        int32_t direction;
        double expected;
    };
    const auto model = preparedModel (roundMaterial(), 44100.0);
    for (const auto& c : { Case { 0.5, -1.0, 1, 6.0 },
                           Case { 0.5, -1.0, -1, 2.0 / 3.0 },
                           Case { 0.0, 0.0, 1, 2.0 / 3.0 },
                           Case { 0.0, 0.0, -1, 2.0 / 3.0 },
                           Case { -1.0, 2.0, -1, (-1e8 + 0.5) / (1.0 + 0.5 * (1e8 - 0.5)) } })
    {
        SCOPED_TRACE (testing::Message() << "H " << c.H << " M " << c.M << " direction " << c.direction);
        EXPECT_DOUBLE_EQ (model.susceptibility (c.H, c.M, c.direction), c.expected);
    }
}

TEST (HysteresisModel, InitialSusceptibilityOfJensenCore)
{
    // At the origin only the reversible part c (Ms/a) / 3 remains, with Ms/a
    // taken in single precision (18333.333984375), amplified by
    // 1 / (1 - alpha n): about 10809.25.
    const double n = static_cast<double> (0.85f) * 18333.333984375 / 3.0;
    const double expected = n / (1.0 - static_cast<double> (0.0001f) * n);
    const auto model = preparedModel (TransformerConfig::Jensen_JT115KE(), 48000.0);
    EXPECT_DOUBLE_EQ (model.susceptibility (0.0, 0.0, 1), expected);
    EXPECT_DOUBLE_EQ (model.susceptibility (0.0, 0.0, -1), expected);
    EXPECT_NEAR (expected, 10809.25, 0.01);
}

TEST (HysteresisModel, StepThroughZeroIrreversibleDenominatorStaysFinite)
{
    auto model = preparedModel (roundMaterial(), 44100.0);
    model.m = model.mPrev = 2.0;
    model.h = -1.0; // the start slope of a falling step hits D = 0

    const double M = model.solveImplicitStep (-1.25);

    EXPECT_TRUE (std::isfinite (M));
    EXPECT_LE (std::abs (M), 1.1 * 3.0);
}

TEST (HysteresisModel, UnchangedFieldCountsAsRisingAndKeepsTheCommittedMagnetization)
{
    struct Case
    {
        double m, h;
        int32_t slopeDirection;
    };
    for (const auto& c : { Case { 0.0, 0.0, 0 }, Case { 1000.0, 50.0, -1 }, Case { -3e5, -200.0, 1 } })
    {
        SCOPED_TRACE (testing::Message() << "m " << c.m << " h " << c.h);
        auto model = preparedModel (TransformerConfig::Jensen_JT115KE(), 48000.0);
        model.m = model.mPrev = c.m;
        model.h = c.h;
        model.slopeDirection = c.slopeDirection;
        model.slope = 123.0;
        model.direction = -1;

        EXPECT_EQ (model.solveImplicitStep (c.h), c.m);
        EXPECT_EQ (model.mOut, c.m);
        EXPECT_EQ (model.direction, 1);
        EXPECT_EQ (model.iterations, 1);
        EXPECT_TRUE (model.converged);
    }
}

TEST (HysteresisModel, IterationLimitReturnsTheClampedLastIterateUnconverged)
{
    struct Case
    {
        int32_t maxIterations;
        double m, mPrev, expected;
    };
    const double limit = 1.1 * 550000.0;
    for (const auto& c : { Case { 0, 1000.0, 400.0, 1600.0 },
                           Case { 0, 5e5, -2e5, limit },
                           Case { 0, -5e5, 2e5, -limit },
                           Case { -3, 1000.0, 400.0, 1600.0 } })
    {
        SCOPED_TRACE (testing::Message() << "limit " << c.maxIterations << " m " << c.m << " mPrev " << c.mPrev);
        auto model = preparedModel (losslessJensen(), 48000.0);
        model.maxIterations = c.maxIterations;
        model.m = c.m;
        model.mPrev = c.mPrev;

        EXPECT_EQ (model.solveImplicitStep (-40.0), c.expected);
        EXPECT_EQ (model.mOut, c.expected);
        EXPECT_EQ (model.hNew, -40.0);
        EXPECT_EQ (model.direction, -1);
        EXPECT_EQ (model.iterations, 0);
        EXPECT_FALSE (model.converged);
    }

    // One Newton correction cannot settle a step from rest into saturation.
    auto model = preparedModel (losslessJensen(), 48000.0);
    model.maxIterations = 1;
    model.solveImplicitStep (400.0);
    EXPECT_EQ (model.iterations, 1);
    EXPECT_FALSE (model.converged);
}

TEST (HysteresisModel, HugeFieldKeepsMagnetizationWithinTheClamp)
{
    for (const double H : { 1e7, -1e7, 1e15, -1e15, 1e300 })
    {
        SCOPED_TRACE (H);
        auto model = preparedModel (TransformerConfig::Jensen_JT115KE(), 48000.0);
        for (int i = 0; i < 3; ++i)
        {
            const double M = model.solveImplicitStep (H * (i + 1));
            model.commitStep();
            EXPECT_TRUE (std::isfinite (M));
            EXPECT_LE (std::abs (M), 1.1 * 550000.0);
        }
    }
}

TEST (HysteresisModel, NonFiniteFieldGivesNonFiniteMagnetization)
{
    // The owner detects a broken step by its output and resets.
    for (const double H : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (H);
        auto model = jensenWithHistory();
        EXPECT_FALSE (std::isfinite (model.solveImplicitStep (H)));
    }
}

TEST (HysteresisModel, FirstStepAfterPrepareComputesItsStartSlope)
{
    // prepare leaves slope 0; a rising first step must not take that as the
    // slope of a rising field.
    auto model = jensenWithHistory();
    model.prepare (losslessJensen(), 48000.0);
    const double M = model.solveImplicitStep (20.0);

    auto knownSlope = preparedModel (losslessJensen(), 48000.0);
    knownSlope.slope = knownSlope.susceptibility (0.0, 0.0, 1);
    knownSlope.slopeDirection = 1;
    EXPECT_EQ (knownSlope.solveImplicitStep (20.0), M);

    auto zeroSlope = preparedModel (losslessJensen(), 48000.0);
    zeroSlope.slopeDirection = 1;
    EXPECT_NE (zeroSlope.solveImplicitStep (20.0), M);
}

TEST (HysteresisModel, ConvergedStepSatisfiesTheTrapezoidalRule)
{
    struct Case
    {
        double H;
        int32_t direction;
    };
    const auto start = jensenWithHistory(); // committed rising, h about 59
    for (const auto& c : { Case { start.h + 5.0, 1 }, Case { start.h - 5.0, -1 }, Case { start.h + 40.0, 1 }, Case { start.h - 100.0, -1 } })
    {
        SCOPED_TRACE (c.H);
        auto model = start;
        const double startSlope = c.direction == start.slopeDirection ? start.slope
                                                                       : start.susceptibility (start.h, start.m, c.direction);

        const double M = model.solveImplicitStep (c.H);

        ASSERT_TRUE (model.converged);
        EXPECT_LE (model.iterations, model.maxIterations);
        EXPECT_EQ (model.direction, c.direction);
        const double deltaH = c.H - start.h;
        const double trapezoid = 0.5 * deltaH * (model.susceptibility (c.H, M, c.direction) + startSlope);
        EXPECT_NEAR (M - start.m, trapezoid, 1e-9 * std::max (1.0, std::abs (M)));
        // Solving does not commit.
        EXPECT_EQ (model.m, start.m);
        EXPECT_EQ (model.h, start.h);
    }
}

TEST (HysteresisModel, CommitAdvancesTheCommittedState)
{
    auto model = jensenWithHistory();
    const double oldM = model.m, oldH = model.h;

    const double M = model.solveImplicitStep (oldH - 10.0);
    model.commitStep();

    EXPECT_EQ (model.mPrev, oldM);
    EXPECT_EQ (model.m, M);
    EXPECT_EQ (model.h, oldH - 10.0);
    EXPECT_EQ (model.slopeDirection, -1);
    EXPECT_EQ (model.slope, model.susceptibility (model.h, model.m, -1));
    EXPECT_EQ (model.dMdt, (oldH - 10.0 - oldH) / (1.0 / 48000.0) * model.slope);
}

TEST (HysteresisModel, DynamicLossFieldSubtractsEddyAndExcessFields)
{
    // At 1000 Hz with m + H = 1000 A/m (a flux formed in single precision, as
    // the owner stores previousB) and previousB 0, the backward flux rate is
    // that flux times 1000 per second before the eddy feedback 1 + fs eddy mu0 s.
    constexpr double mu0 = 1.2566370614359173e-6;
    constexpr double rate = 1000.0;
    const double flux = static_cast<double> (1.2566371e-06f * 1000.0f);
    struct Case
    {
        const char* name;
        double slope;
        int32_t slopeDirection;
        double previousB;
        double expectedRate; // T/s
    };
    const double slopeForDoubleFeedback = 1.0 / (rate * 0.5 * mu0);
    for (const auto& c : { Case { "rising flux", 0.0, 1, 0.0, flux * rate },
                           Case { "falling flux", 0.0, 1, 2.0 * flux, -flux * rate },
                           Case { "negative slope counts as 0", -50.0, 1, 0.0, flux * rate },
                           Case { "eddy feedback halves the rate", slopeForDoubleFeedback, 1, 0.0, flux * rate / 2.0 } })
    {
        SCOPED_TRACE (c.name);
        Model model;
        model.sampleRate = rate;
        model.eddy = 0.5;
        model.excess = 0.25;
        model.m = 100.0;
        model.direction = 1;
        model.slope = c.slope;
        model.slopeDirection = c.slopeDirection;
        model.previousB = c.previousB;

        const double sign = c.expectedRate > 0.0 ? 1.0 : -1.0;
        const double expected = 900.0 - (0.5 * c.expectedRate + 0.25 * sign * std::sqrt (std::abs (c.expectedRate)));
        EXPECT_NEAR (model.dynamicLossField (900.0), expected, 1e-12 * 900.0);
    }
}

TEST (HysteresisModel, DynamicLossFieldTakesTheSlopeOfTheCurrentDirection)
{
    constexpr double mu0 = 1.2566370614359173e-6;
    auto model = jensenWithHistory();
    model.eddy = 0.5;
    model.excess = 0.0;
    model.sampleRate = 48000.0;
    model.direction = -1; // the stored slope is for a rising field
    const double s = std::max (0.0, model.susceptibility (model.h, model.m, -1));
    const float H = static_cast<float> (model.h - 1.0);

    const double flux = static_cast<double> (1.2566371e-06f * (static_cast<float> (model.m) + H));
    const double bDot = (flux - model.previousB) * 48000.0 / (48000.0 * 0.5 * mu0 * s + 1.0);
    EXPECT_NEAR (model.dynamicLossField (H), H - 0.5 * bDot, 1e-12 * std::abs (H));
}

TEST (HysteresisModel, DynamicLossFieldAtSteadyFluxIsTheAppliedField)
{
    // With field and magnetization unchanged since previousB was stored, the
    // rate is exactly 0 and sgn(0) = 0: no excess field, not even the 1e-6 of
    // the root's guard. The magnetizations are ones whose flux in double
    // precision differs from the stored single-precision one.
    for (const double m : { 100.0, 58354.8735, -480420.28 })
    {
        SCOPED_TRACE (m);
        Model model;
        model.eddy = 0.5;
        model.excess = 0.25;
        model.m = m;
        model.previousB = static_cast<double> (Model::fluxDensity (m, 900.0f));
        ASSERT_NE (model.previousB, (m + 900.0) * corvane::mu0);
        EXPECT_EQ (model.dynamicLossField (900.0), 900.0);
    }
}

TEST (HysteresisModel, LargeQuasiStaticSineTracesAClosedOddSaturatedLoop)
{
    constexpr int perCycle = 4800; // 10 Hz at 48 kHz
    constexpr double amplitude = 3000.0; // a hundred times the shape parameter
    auto model = preparedModel (losslessJensen(), 48000.0);

    std::vector<double> M;
    for (int i = 0; i < 4 * perCycle; ++i)
    {
        const double field = amplitude * std::sin (2.0 * std::numbers::pi * (i % perCycle) / perCycle);
        step (model, field);
        M.push_back (model.m);
    }

    const double Ms = 550000.0;
    const int last = 3 * perCycle; // start of the last cycle
    // Closed: the last cycle repeats the one before it.
    for (int i = 0; i < perCycle; i += 100)
        EXPECT_NEAR (M[last + i], M[last - perCycle + i], 1e-8 * Ms) << i;
    // Odd: half a period later field and magnetization are reversed.
    for (int i = 0; i < perCycle / 2; i += 100)
        EXPECT_NEAR (M[last + i], -M[last + i + perCycle / 2], 1e-8 * Ms) << i;

    const auto [lowest, highest] = std::minmax_element (M.begin() + last, M.end());
    EXPECT_GT (*highest, 0.95 * Ms);
    EXPECT_LE (*highest, Ms);
    EXPECT_NEAR (*lowest, -*highest, 1e-4 * Ms);

    // A loop, not a curve: remanence at H = 0 on the falling branch is
    // positive, on the rising branch negative, and equal in size.
    const double fallingRemanence = M[last + perCycle / 2];
    const double risingRemanence = M[last];
    EXPECT_GT (fallingRemanence, 0.01 * Ms);
    EXPECT_NEAR (risingRemanence, -fallingRemanence, 1e-4 * Ms);
}

TEST (HysteresisModel, StepDoesNotAllocate)
{
    auto model = preparedModel (TransformerConfig::Jensen_JT115KE(), 192000.0);
    testsupport::ScopedAllocationCounter allocations;
    for (int i = 0; i < 1000; ++i)
    {
        const double H = model.dynamicLossField (500.0 * std::sin (0.01 * i));
        model.solveImplicitStep (H);
        model.commitStep();
    }
    EXPECT_EQ (allocations.count(), 0u);
}

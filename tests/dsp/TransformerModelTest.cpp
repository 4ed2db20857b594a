/*
 * Tests a single transformer model from construction through preparation to processing. Most tests
 * prepare a model, read its inner state through internals and compare derived coefficients with
 * values worked out separately in double precision. Others run two models on the same input and
 * demand identical samples, which shows that a fallback or a reset leaves nothing behind. The
 * order of calls matters throughout: a character is set first, prepareToPlay then derives the
 * coefficients, and processing comes last.
 */
#include "tests/dsp/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using corvane::TransformerChannel;
using corvane::TransformerConfig;
using namespace modeltest;

namespace
{
// Permeability of free space in henries per metre; it turns the relative values from permeability
// into absolute ones.
constexpr double mu0 = 1.2566371e-06;

// Initial relative permeability (chi0 + 1), computed in double precision as an
// independent reference.
double permeability (double c, double Ms, double a, double alpha)
{
    // For the Jensen numbers: 0.85 x 550000 / (3 x 30) = 5194.44.
    const double S = c * Ms / (3.0 * a);
    // The feedback term divides by 1 - 0.0001 x 5194.44 = 0.480556, giving 10809.25 before the 1
    // is added. The floor of 0.1 takes over once alpha x S exceeds 0.9 and keeps the result finite
    // and positive as the term nears zero or changes sign.
    return S / std::max (0.1, 1.0 - alpha * S) + 1.0;
}
} // namespace

// A new model has usable defaults but must refuse to process until it is prepared.
TEST (TransformerModel, ConstructedModelIsUnpreparedWithDefaults)
{
    const auto model = std::make_unique<TransformerChannel>();
    EXPECT_FALSE (model->readyToProcess());
    EXPECT_TRUE (internals (*model).snapRamps);
    EXPECT_EQ (model->oversampling(), off);
    EXPECT_EQ (model->maximumBlockSize(), 512);
    EXPECT_EQ (model->latency(), 0);
    EXPECT_EQ (internals (*model).config.name, "Default");
    EXPECT_EQ (internals (*model).inputGain.current, 1.0f);
    EXPECT_EQ (internals (*model).drive.current, 1.0f);
    EXPECT_EQ (internals (*model).hysteresis.amount().current, 0.0f);
    EXPECT_FALSE (internals (*model).engine.hasBuffers());
}

TEST (TransformerModel, JensenAt48kOffDerivesTheMagnetizingCircuit)
{
    const auto model = makeModel (0, 48000.0f, off);

    EXPECT_TRUE (model->readyToProcess());
    EXPECT_EQ (model->oversampling(), off);
    EXPECT_EQ (model->latency(), 0);
    EXPECT_EQ (internals (*model).core.sampleRate, 48000.0);
    EXPECT_EQ (internals (*model).hScale, 150.0f);

    // S = 5194.44, chi0 = 10809.25, so mu_i = 0.0135846 and L0 = 50 mu_i.
    const double mui = permeability (0.85, 550000.0, 30.0, 0.0001) * mu0;
    EXPECT_NEAR (mui, 0.0135846, 1e-7);
    EXPECT_NEAR (internals (*model).initialInductance, 0.679228, 2e-6);
    // Dividing by the inductance factor of 50 undoes the scaling: 0.679228 / 50 = 0.0135846.
    EXPECT_NEAR (internals (*model).initialInductance / internals (*model).config.inductanceFactor, mui, 1e-7);
    // The norm is the inverse of mu_i times hScale: 0.0135846 x 150 = 2.03769, and 1 / 2.03769 =
    // 0.49075.
    EXPECT_NEAR (internals (*model).hysteresis.outputNorm(), 0.490753, 2e-6);

    // Time constant of the inductance against the series resistance: 0.679228 H / 150 ohm = 4.528
    // ms.
    const double tau = internals (*model).initialInductance / internals (*model).sourceSeriesResistance;
    EXPECT_NEAR (tau, 4.528e-3, 1e-6);
    // The coefficient is tau / (tau + T). With T = 1/48000 = 20.83 us that is 4.52819 / 4.54902 =
    // 0.99542.
    EXPECT_NEAR (internals (*model).hpCoeff, 0.995420, 2e-6);
    EXPECT_EQ (internals (*model).initialHpCoeff, internals (*model).hpCoeff);
    EXPECT_EQ (internals (*model).trackedInductance, internals (*model).initialInductance);
    EXPECT_TRUE (internals (*model).inductanceTracking);
    // A one-pole smoother with a time constant of 2 ms, or 96 samples at 48 kHz: exp (-1/96) =
    // 0.98964.
    EXPECT_NEAR (internals (*model).inductanceSmoothing, std::exp (-1.0 / 48000.0 / 0.002), 1e-6);
    // 10 pi is 2 pi x 5 Hz, so the coefficient sits 0.00065 below one at 48 kHz.
    EXPECT_NEAR (internals (*model).dcCoeff, 1.0 - 10.0 * 3.14159265 / 48000.0, 1e-7);

    const auto in = internals (*model);
    for (const corvane::LinearRamp* ramp : std::initializer_list<const corvane::LinearRamp*> { &in.inputGain, &in.outputGain, &in.drive, &in.makeup, &in.hysteresis.amount() })
        EXPECT_EQ (ramp->rampLength, 960);
}

TEST (TransformerModel, FourTimesRunsTheCoreAtFourTimesTheHostRate)
{
    const auto model = makeModel (0, 48000.0f, fourTimes);

    // Latency is counted in host samples; the host-rate path has none.
    EXPECT_EQ (model->latency(), 39);
    EXPECT_EQ (model->oversampling(), fourTimes);
    EXPECT_TRUE (internals (*model).engine.hasBuffers());
    // The engine may keep room for more than was asked, so only the lower bound is fixed.
    EXPECT_GE (internals (*model).engine.maxBlock(), 512);
    EXPECT_EQ (internals (*model).core.sampleRate, 192000.0);
    EXPECT_FLOAT_EQ (internals (*model).samplePeriod, 1.0f / 192000.0f);
    // Every ramp lasts 20 ms: the gains advance at the host rate, the rest
    // at the model rate.
    EXPECT_EQ (internals (*model).inputGain.rampLength, 960);
    EXPECT_EQ (internals (*model).outputGain.rampLength, 960);
    // 0.02 s x 192000 = 3840 model samples, against 960 host samples for the gains.
    EXPECT_EQ (internals (*model).drive.rampLength, 3840);
    EXPECT_EQ (internals (*model).makeup.rampLength, 3840);
    EXPECT_EQ (internals (*model).hysteresis.amount().rampLength, 3840);
}

// Rates and block lengths a model cannot run with: a zero, negative, NaN or infinite rate, and
// block lengths of zero or less.
struct UnusableHostSettings
{
    float rate;
    int maxBlock;
};

class PrepareFallback : public ::testing::TestWithParam<UnusableHostSettings>
{
};

TEST_P (PrepareFallback, BehavesAsPreparedAt44100WithBlocksOfOne)
{
    const auto [rate, maxBlock] = GetParam();
    const auto model = makeModel (1, rate, off, maxBlock);
    // Prepared directly with the fallback values. Because both models go through the same
    // derivation, the coefficients can be compared for exact equality.
    const auto reference = makeModel (1, 44100.0f, off, 1);

    EXPECT_EQ (internals (*model).sampleRate, 44100.0f);
    EXPECT_EQ (model->maximumBlockSize(), 1);
    EXPECT_EQ (internals (*model).inputGain.rampLength, internals (*reference).inputGain.rampLength);
    // 20 ms at 44100 Hz is 882 samples; with oversampling off the drive ramp counts host samples
    // too.
    EXPECT_EQ (internals (*model).drive.rampLength, 882);
    EXPECT_EQ (internals (*model).dcCoeff, internals (*reference).dcCoeff);
    EXPECT_EQ (internals (*model).hpCoeff, internals (*reference).hpCoeff);
    EXPECT_EQ (internals (*model).samplePeriod, internals (*reference).samplePeriod);
}

INSTANTIATE_TEST_SUITE_P (TransformerModel, PrepareFallback,
                          ::testing::Values (UnusableHostSettings { 0.0f, 0 },
                                             UnusableHostSettings { -48000.0f, -5 },
                                             UnusableHostSettings { std::numeric_limits<float>::quiet_NaN(), 1 },
                                             UnusableHostSettings { std::numeric_limits<float>::infinity(), 0 }));

// When the 4x work buffers cannot be had, the model runs at the host rate and
// reports it (mode Off, no latency), and takes 4x up again on a later prepare.
TEST (TransformerModel, FourTimesWithoutBuffersFallsBackToTheHostRatePath)
{
    auto model = std::make_unique<TransformerChannel>();
    model->setCharacter (corvane::characters[0]);
    model->prepareToPlay ({ 48000.0f, INT_MAX, fourTimes }); // no 4x buffers for blocks this long

    EXPECT_FALSE (internals (*model).engine.hasBuffers());
    EXPECT_TRUE (model->readyToProcess());
    EXPECT_EQ (model->oversampling(), off);
    EXPECT_EQ (model->latency(), 0);
    EXPECT_EQ (internals (*model).core.sampleRate, 48000.0);

    // The fallen-back model must match one prepared with oversampling off sample for sample, not
    // merely sound alike.
    const auto reference = makeModel (0, 48000.0f, off);
    auto y = sine (0.5f, 440.0, 48000.0, 4096);
    auto expected = y;
    process (*model, y);
    process (*reference, expected);
    EXPECT_EQ (y, expected);

    // The same model is prepared again with a modest block length, so the earlier failure must not
    // stick.
    model->prepareToPlay ({ 48000.0f, 256, fourTimes });
    EXPECT_TRUE (internals (*model).engine.hasBuffers());
    EXPECT_EQ (model->oversampling(), fourTimes);
    EXPECT_EQ (model->latency(), 39);
}

// Only fourTimes means 4x; any other value cast into the mode is the
// host-rate path throughout (prepare, coefficients and processing), so no
// mode can reach the 4x path without its buffers.
TEST (TransformerModel, UnknownModeRunsAtTheHostRate)
{
    auto odd = makeModel (1, 48000.0f, static_cast<corvane::Oversampling> (2));
    auto reference = makeModel (1, 48000.0f, off);
    EXPECT_EQ (odd->latency(), 0);
    EXPECT_EQ (odd->oversampling(), off);
    EXPECT_EQ (internals (*odd).core.sampleRate, 48000.0);

    // Mode, rate and latency could agree while the audio took another path, so the output is
    // compared as well.
    auto a = sine (0.5f, 440.0, 48000.0, 2048);
    auto b = a;
    process (*odd, a);
    process (*reference, b);
    EXPECT_EQ (a, b);
}

TEST (TransformerModel, AnUnpreparedModelGivesSilence)
{
    auto unprepared = std::make_unique<TransformerChannel>();
    // The buffer starts as a sine, so the zeros must have been written by the model; leaving the
    // buffer untouched would fail.
    auto y = sine (0.5f, 440.0, 48000.0, 512);
    process (*unprepared, y);
    EXPECT_EQ (y, std::vector<float> (512, 0.0f));
}

TEST (TransformerModel, SetCharacterCopiesTheRecordAndCurve)
{
    auto model = std::make_unique<TransformerChannel>();
    const auto finemet = TransformerConfig::Finemet_FT3M();
    const auto curve = corvane::characters[2].hysteresisCurve;
    model->setCharacter (corvane::characters[2]);

    EXPECT_EQ (internals (*model).config.name, "FINEMET FT-3M");
    EXPECT_EQ (internals (*model).config.lengthB, finemet.lengthB); // carried, never read
    EXPECT_EQ (internals (*model).config.shielded, finemet.shielded);
    EXPECT_EQ (internals (*model).config.primaryInductance, finemet.primaryInductance);
    EXPECT_EQ (internals (*model).config.zobelCapacitance, finemet.zobelCapacitance);
    EXPECT_EQ (internals (*model).hysteresis.shape().targetC, 0.7f);
    EXPECT_EQ (internals (*model).hysteresis.shape().trimDb, curve.trimDb);
    // prepareToPlay has not been called, so setCharacter alone must have carried the record into
    // the core and the hysteresis stage.
    EXPECT_EQ (internals (*model).core.Ms, 979000.0f);
    EXPECT_EQ (internals (*model).hScale, 25.0f);
    EXPECT_EQ (internals (*model).hysteresis.baseReversibility(), 0.92f);
}

// One way of setting the magnetizing inductance. A positive inductanceFactor derives it from the
// core and lets it be tracked; otherwise primaryInductance is used as a fixed value.
struct InductanceCase
{
    const char* name;
    float inductanceFactor;
    float primaryInductance;
    bool tracking;
    double expectedHpCoeff; // at 48 kHz with the Jensen 150 ohm source
};

class MagnetizingInductance : public ::testing::TestWithParam<InductanceCase>
{
};

TEST_P (MagnetizingInductance, SetsTheHighPassCorner)
{
    const auto& param = GetParam();
    auto model = std::make_unique<TransformerChannel>();
    auto config = TransformerConfig::Jensen_JT115KE();
    config.inductanceFactor = param.inductanceFactor;
    config.primaryInductance = param.primaryInductance;
    model->setCharacter (corvane::characters[0]);
    // Must come after setCharacter, which would overwrite the altered record, and before
    // prepareToPlay, which derives the coefficients from it.
    internals (*model).config = config;
    model->prepareToPlay ({ 48000.0f, 64, off });

    EXPECT_EQ (internals (*model).inductanceTracking, param.tracking);
    EXPECT_NEAR (internals (*model).hpCoeff, param.expectedHpCoeff, 2e-6);
    EXPECT_EQ (internals (*model).initialHpCoeff, internals (*model).hpCoeff);
}

// The fixed case gives 66.667 ms / (66.667 ms + 0.0208 ms) = 0.99969. With no inductance at all
// the coefficient is exactly 1, and a negative factor counts as no factor. The lambda puts the
// case name into the test name.
INSTANTIATE_TEST_SUITE_P (TransformerModel, MagnetizingInductance,
                          ::testing::Values (
                              // tau = 10 H / 150 ohm against T = 1/48000.
                              InductanceCase { "fixed", 0.0f, 10.0f, false, (10.0 / 150.0) / (1.0 / 48000.0 + 10.0 / 150.0) },
                              InductanceCase { "none", 0.0f, 0.0f, false, 1.0 },
                              InductanceCase { "negativeFactor", -5.0f, 0.0f, false, 1.0 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (TransformerModel, FullCrossoverOnNeveReachesTheTargetReversibility)
{
    auto model = makeModel (1, 48000.0f, off);
    internals (*model).applyHysteresis (1.0f);

    EXPECT_FLOAT_EQ (internals (*model).hysteresis.reversibility(), 0.16f);
    EXPECT_EQ (internals (*model).core.c, internals (*model).hysteresis.reversibility());
    EXPECT_EQ (internals (*model).hysteresis.appliedAmount(), 1.0f);
    // Full amount reads the last trim entry: 10^(-1.7104 / 20) = 0.8213.
    EXPECT_FLOAT_EQ (internals (*model).hysteresis.trim(), static_cast<float> (std::pow (10.0, -1.7104 / 20.0)));

    // The reference works out at 2801 for the resting reversibility of 0.7 and 527.3 for the
    // target of 0.16, so the ratio below is about 5.31. Less reversibility means a lower initial
    // permeability.
    const double base = permeability (0.7, 750000.0, 80.0, 0.0001);
    const double wide = permeability (0.16, 750000.0, 80.0, 0.0001);
    EXPECT_NEAR (internals (*model).hysteresis.permeabilityRatio(), base / wide, 1e-5 * base / wide);
    // The norm is recomputed from the lower permeability, so it rises as the permeability falls.
    // The small constant keeps the divisor above zero, and the tolerance is relative.
    EXPECT_NEAR (internals (*model).hysteresis.outputNorm(), 1.0 / (mu0 * wide * 400.0 + 1e-7), 1e-5 * internals (*model).hysteresis.outputNorm());
}

TEST (TransformerModel, PartialCrossoverInterpolatesTheTrimCurve)
{
    auto model = makeModel (1, 48000.0f, off);
    internals (*model).applyHysteresis (0.35f);

    // 10 x 0.35 is 3.5 in single precision: halfway between entries 3 and 4.
    const double trimDb = 0.5 * (-0.4474 + -0.611);
    // The mean of the two entries is -0.5292 dB, a gain of 0.9409. Interpolation happens in
    // decibels before the conversion to a gain; averaging the two gains would be a different
    // curve.
    EXPECT_FLOAT_EQ (internals (*model).hysteresis.trim(), static_cast<float> (std::pow (10.0, trimDb / 20.0)));
    const double x = 0.35;
    // The path to the target is quadratic: at 0.35 the weight is 0.7 - 0.1225 = 0.5775, so the
    // reversibility is 0.7 - 0.5775 x 0.54 = 0.38815. At 1 the weight is 1 and the target is
    // reached.
    EXPECT_NEAR (internals (*model).hysteresis.reversibility(), 0.7 - (2.0 * x - x * x) * (0.7 - 0.16), 1e-6);
}

class ZeroCrossover : public ::testing::TestWithParam<int>
{
};

TEST_P (ZeroCrossover, KeepsTheBaseReversibilityAndNoTrim)
{
    const int character = GetParam();
    auto model = makeModel (character, 48000.0f, off);
    // Taken before any crossover is applied, to be compared exactly once the amount is back at
    // zero.
    const float normAtRest = internals (*model).hysteresis.outputNorm();
    internals (*model).applyHysteresis (0.6f);
    // Makes sure the detour changed something; otherwise the return to zero would prove nothing.
    ASSERT_NE (internals (*model).hysteresis.trim(), 1.0f);

    internals (*model).applyHysteresis (0.0f);
    // Exact equality on purpose: zero must restore the resting values themselves, with no rounding
    // left from the trim or the permeability ratio.
    EXPECT_EQ (internals (*model).hysteresis.trim(), 1.0f);
    EXPECT_EQ (internals (*model).hysteresis.permeabilityRatio(), 1.0f);
    EXPECT_EQ (internals (*model).hysteresis.reversibility(), internals (*model).config.c);
    EXPECT_EQ (internals (*model).core.c, internals (*model).config.c);
    EXPECT_EQ (internals (*model).hysteresis.outputNorm(), normAtRest);
}

// The values index the table of characters, so a new entry there needs its index added here.
INSTANTIATE_TEST_SUITE_P (TransformerModel, ZeroCrossover, ::testing::Values (0, 1, 2));

TEST (TransformerModel, CrossoverRampUpdatesTheCoreWhileProcessing)
{
    auto model = makeModel (1, 48000.0f, fourTimes);
    // False asks for a ramp instead of a jump, so the reversibility has to move while samples are
    // processed.
    internals (*model).hysteresis.setTarget (1.0f, false);
    // 960 host samples times 4 is exactly the length of the ramp, so the amount reaches its target
    // within this run and no later. A shorter signal would leave the checks below looking at a
    // value on the way.
    auto y = sine (0.1f, 100.0, 48000.0, 960); // 3840 model samples
    process (*model, y);

    EXPECT_EQ (internals (*model).hysteresis.appliedAmount(), 1.0f);
    EXPECT_FLOAT_EQ (internals (*model).core.c, 0.16f);
    EXPECT_FLOAT_EQ (internals (*model).hysteresis.trim(), static_cast<float> (std::pow (10.0, -1.7104 / 20.0)));
}

TEST (TransformerModel, ConfigureCircuitClearsTheCoreAndKeepsTheCrossover)
{
    auto model = makeModel (0, 48000.0f, off);
    // True sets the amount at once, so it is already in force when processing starts.
    internals (*model).hysteresis.setTarget (0.5f, true);
    auto y = sine (1.0f, 100.0, 48000.0, 2048);
    process (*model, y);
    // The core must be magnetised here for the zero after configureCircuit to mean anything.
    ASSERT_NE (internals (*model).core.m, 0.0);

    model->configureCircuit();
    EXPECT_EQ (internals (*model).core.m, 0.0);
    EXPECT_EQ (internals (*model).hpX, 0.0f);
    EXPECT_EQ (internals (*model).hysteresis.appliedAmount(), 0.5f);
    // The amount must still act on the circuit, not just be remembered: at 0.5 the weight is 0.75,
    // so the reversibility is 0.85 - 0.75 x 0.3 = 0.625.
    EXPECT_LT (internals (*model).hysteresis.reversibility(), internals (*model).hysteresis.baseReversibility());
}

class ResetProcessingState : public ::testing::TestWithParam<Oversampling>
{
};

// After a reset the model continues exactly as a freshly prepared one.
TEST_P (ResetProcessingState, RestartsFromTheClearedState)
{
    const auto mode = GetParam();
    auto used = makeModel (0, 48000.0f, mode);
    auto fresh = makeModel (0, 48000.0f, mode);

    // A loud, low tone leaves the core magnetised and fills the filters with history that the
    // reset has to clear.
    auto loud = sine (4.0f, 50.0, 48000.0, 3000);
    process (*used, loud);
    used->resetProcessingState();

    EXPECT_EQ (internals (*used).core.m, 0.0);
    EXPECT_EQ (internals (*used).core.slopeDirection, 0);
    EXPECT_EQ (internals (*used).trackedInductance, internals (*used).initialInductance);
    EXPECT_EQ (internals (*used).hpCoeff, internals (*used).initialHpCoeff);

    auto a = sine (0.7f, 300.0, 48000.0, 2000);
    auto b = a;
    process (*used, a);
    process (*fresh, b);
    // Bit equality over 2000 samples catches leftovers that the fields checked above do not cover,
    // such as filter history in the 4x path.
    EXPECT_EQ (a, b);
}

INSTANTIATE_TEST_SUITE_P (TransformerModel, ResetProcessingState, ::testing::Values (fourTimes, off), modeTestName);

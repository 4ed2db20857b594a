/*
 * Checks how the output stage turns a transformer configuration into filter coefficients, and how
 * those coefficients then behave. Small helpers build configurations that force a particular
 * design, and preparing a stage picks either the resonance filter, of order 0, 2 or 3, or a
 * one-pole leakage filter. The tests read the chosen design from the stage's fields, compare it
 * with closed-form component values and with the analog network's complex response, then run
 * samples through it. Many expectations are exact float equalities, so the expected values are
 * computed in single precision and the order of arithmetic matters.
 */
#include "dsp/OutputStage.h"
#include "dsp/WDFResonanceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

using corvane::OutputStage;
using corvane::TransformerConfig;
using corvane::WDFResonanceFilter;

namespace
{
using Complex = std::complex<double>;
constexpr float twoPi = 6.2831855f;

// With the Zobel branch gone nothing tames the resonance, so the design adds damping of its own.
// The characteristic impedance sqrt(L/C) is about 9.1 kOhm, high against the source resistance and
// low against the 150 kOhm load, hence a q above 5.
TransformerConfig jensenWithoutZobel()
{
    auto config = TransformerConfig::Jensen_JT115KE();
    config.zobelResistance = 0.0f;
    return config;
}

// A high source resistance puts the interwinding coupling corner at 53 kHz.
TransformerConfig neveFromHighImpedanceSource()
{
    auto config = TransformerConfig::Neve_LI1166_Output();
    config.sourceResistance = 100000.0f;
    return config;
}

// Gain at DC, where the inductor is a short and the capacitors are open. For the Neve this is 600
// / 812, about 0.739. It stays in float because the result is compared bit for bit with b0.
float dividerOf (const TransformerConfig& config)
{
    const float Rl = config.loadResistance;
    return Rl / (config.sourceResistance + config.primaryResistance + Rl);
}

OutputStage preparedStage (const TransformerConfig& config, float rate)
{
    OutputStage stage;
    stage.prepare (config, rate);
    return stage;
}

// The network straight from its impedances: Rs and L in series into C,
// Rl and Rz + 1/(s Cz) in parallel; tau adds the coupling zero.
Complex analogResponse (double L, double C, double Rs, double Rl, double Rz, double Cz, double tau, Complex s)
{
    // Admittances add for parallel branches, so the load side is summed as such and inverted once.
    // The Zobel branch joins only when both its values are positive, which also keeps 1 / (s * Cz)
    // from dividing by zero.
    Complex admittance = s * C + 1.0 / Rl;
    if (Rz > 0.0 && Cz > 0.0)
        admittance += 1.0 / (Rz + 1.0 / (s * Cz));
    const Complex load = 1.0 / admittance;
    return load / (Rs + s * L + load) * (1.0 + s * tau);
}

// Evaluates the transfer function on the unit circle by Horner's scheme in z^-1, with the leading
// denominator coefficient taken as 1. Widening the float coefficients to double leaves their own
// rounding as the main error.
Complex digitalResponse (const WDFResonanceFilter& f, double omegaT)
{
    const Complex zInv = std::polar (1.0, -omegaT);
    const Complex num = double (f.b0) + zInv * (double (f.b1) + zInv * (double (f.b2) + zInv * double (f.b3)));
    const Complex den = 1.0 + zInv * (double (f.a1) + zInv * (double (f.a2) + zInv * double (f.a3)));
    return num / den;
}

// Returns only the last output and leaves the stage's state filled, which the reset test relies
// on.
float settleOnConstant (OutputStage& stage, int samples)
{
    float y = 0.0f;
    for (int i = 0; i < samples; ++i)
        y = stage.process (1.0f);
    return y;
}
} // namespace

TEST (OutputStage, PrepareFollowsTheResonanceAgainstTheModelRate)
{
    struct Case
    {
        const char* name;
        TransformerConfig config;
        float rate;
        int order;
        bool zobelActive, autoDamped, sourceCoupled;
    };
    const auto jensen = TransformerConfig::Jensen_JT115KE();
    const auto neve = TransformerConfig::Neve_LI1166_Output();
    // The order follows from where the resonance lies against the rate. The Jensen's 290.6 kHz
    // exceeds 0.4 * 176400 = 70.6 kHz, so only the divider remains, but it fits under 0.4 * 768000
    // = 307.2 kHz. The Neve's 567 kHz likewise needs the 2 MHz rate. A damping branch, given or
    // automatic, adds a second capacitor and so raises the order to 3.
    for (const auto& c : { Case { "Jensen 4x at 44.1 kHz: resonance above 0.4 fs", jensen, 176400.0f, 0, true, false, false },
                           Case { "Jensen 4x at 192 kHz: Zobel network", jensen, 768000.0f, 3, true, false, false },
                           Case { "Neve at 44.1 kHz", neve, 44100.0f, 0, false, false, false },
                           Case { "Neve 4x at 44.1 kHz", neve, 176400.0f, 0, false, false, false },
                           Case { "Neve at 2 MHz: well damped", neve, 2e6f, 2, false, false, false },
                           Case { "Jensen without Zobel: q above 5", jensenWithoutZobel(), 768000.0f, 3, false, true, false },
                           Case { "Neve from 100 kOhm", neveFromHighImpedanceSource(), 2e6f, 2, false, false, true } })
    {
        SCOPED_TRACE (c.name);
        const auto stage = preparedStage (c.config, c.rate);
        const auto& f = stage.resonance;
        EXPECT_TRUE (stage.resonanceEnabled);
        // The leakage pole stays at zero while the resonance filter is in use, so the top end is
        // not rolled off twice.
        EXPECT_EQ (stage.leakagePole, 0.0f);
        EXPECT_EQ (f.order, c.order);
        EXPECT_EQ (f.zobelActive, c.zobelActive);
        EXPECT_EQ (f.autoDamped, c.autoDamped);
        EXPECT_EQ (f.sourceCoupled, c.sourceCoupled);
        EXPECT_EQ (f.a0, 1.0f);
        // The design inputs are recorded even when the order is 0 and the coefficients no longer
        // depend on L and C.
        EXPECT_EQ (f.designRate, c.rate);
        EXPECT_EQ (f.designL, c.config.resonanceLeakage);
        EXPECT_EQ (f.designRs, c.config.sourceResistance + c.config.primaryResistance);
        EXPECT_EQ (f.designRl, c.config.loadResistance);
        if (c.order == 0)
        {
            EXPECT_EQ (f.b0, dividerOf (c.config));
            for (const float coefficient : { f.b1, f.b2, f.b3, f.a1, f.a2, f.a3 })
                EXPECT_EQ (coefficient, 0.0f);
        }
    }
}

TEST (OutputStage, JensenDividerAndNeveResonanceFromTheirNetworks)
{
    // Jensen: f0 = 1 / (2 pi sqrt(0.005 * 6e-11)), about 290.6 kHz.
    const auto jensen = preparedStage (TransformerConfig::Jensen_JT115KE(), 176400.0f);
    EXPECT_NEAR (jensen.resonance.b0, 0.99887f, 1e-5f);
    EXPECT_NEAR (1.0f / (twoPi * std::sqrt (jensen.resonance.designL * jensen.resonance.designC)), 290.6e3f, 0.1e3f);

    // Neve: n = 1.7 and unshielded, so 3e-11 F is reflected by 1/0.7 + 1.
    const auto neve = preparedStage (TransformerConfig::Neve_LI1166_Output(), 176400.0f);
    // 3e-11 * (1 / 0.7 + 1) is about 7.286e-11 F, and the 6e-12 F winding capacitance brings it to
    // 7.886e-11 F.
    EXPECT_NEAR (neve.resonance.designC, 7.886e-11f, 0.001e-11f);
    EXPECT_NEAR (1.0f / (twoPi * std::sqrt (neve.resonance.designL * neve.resonance.designC)), 567e3f, 1e3f);
    EXPECT_EQ (neve.resonance.b0, 600.0f / 812.0f);
}

TEST (OutputStage, InterwindingCapacitanceReflectsThroughTheTurnsRatio)
{
    struct Case
    {
        bool shielded;
        int32_t primaryTurns, secondaryTurns;
        float expectedInterwinding;
    };
    const float ci = 3e-11f;
    // With n = secondary / primary, an unshielded step-up scales the capacitance by 1 / (n - 1) +
    // 1, and a step-down by n itself. Close to unity the step-up formula blows up: 1005 / 1000
    // would give a factor of about 201, so the capacitance is taken unchanged there, as it is for
    // a shield or a zero turns count.
    for (const auto& c : { Case { true, 10, 17, ci },
                           Case { false, 10, 17, ci * (1.0f / (1.7f - 1.0f) + 1.0f) },
                           Case { false, 17, 10, ci * (10.0f / 17.0f) },
                           Case { false, 1000, 1005, ci }, // within 1 % of unity
                           Case { false, 0, 10, ci } })   // no usable ratio
    {
        SCOPED_TRACE (testing::Message() << c.shielded << " " << c.primaryTurns << ":" << c.secondaryTurns);
        auto config = TransformerConfig::Neve_LI1166_Output();
        config.shielded = c.shielded;
        config.primaryTurns = c.primaryTurns;
        config.secondaryTurns = c.secondaryTurns;
        config.loadCapacitance = 1e-11f;
        const auto stage = preparedStage (config, 44100.0f);
        // Exact equality, so the sum must be formed in this order: winding, interwinding, load.
        EXPECT_EQ (stage.resonance.designC, 6e-12f + c.expectedInterwinding + 1e-11f);
    }
}

// Without an inductance or a capacitance to resonate, the stage falls back to a one-pole low-pass
// whose corner comes from the leakage inductance against the load. A pole of zero makes that
// filter a plain pass-through, the result when the corner is too high for the rate or cannot be
// computed.
TEST (OutputStage, WithoutResonanceUsesTheLeakagePole)
{
    struct Case
    {
        const char* name;
        std::function<void (TransformerConfig&)> change;
        float rate;
        float expectedPole;
    };
    // At 768 kHz the pole is exp(-600000 / 768000), about 0.458. At 176.4 kHz the limit is 0.45 *
    // 176400 = 79.4 kHz, below this corner, so the pole is dropped.
    const float neveCorner = 1.0f / ((0.001f / 600.0f) * twoPi); // about 95.5 kHz
    for (const auto& c : { Case { "no resonance leakage", [] (auto& k) { k.resonanceLeakage = 0.0f; }, 768000.0f,
                                  std::exp (-twoPi * neveCorner * (1.0f / 768000.0f)) },
                           Case { "no capacitance", [] (auto& k) { k.windingCapacitance = k.interwindingCapacitance = 0.0f; },
                                  768000.0f, std::exp (-twoPi * neveCorner * (1.0f / 768000.0f)) },
                           Case { "corner above 0.45 fs", [] (auto& k) { k.resonanceLeakage = 0.0f; }, 176400.0f, 0.0f },
                           Case { "no leakage inductance either",
                                  [] (auto& k) { k.resonanceLeakage = k.leakageInductance = 0.0f; }, 768000.0f, 0.0f },
                           Case { "no load", [] (auto& k) { k.resonanceLeakage = k.loadResistance = 0.0f; }, 768000.0f, 0.0f } })
    {
        SCOPED_TRACE (c.name);
        auto config = TransformerConfig::Neve_LI1166_Output();
        c.change (config);
        auto stage = preparedStage (config, c.rate);
        EXPECT_FALSE (stage.resonanceEnabled);
        EXPECT_EQ (stage.leakagePole, c.expectedPole);

        const float p = c.expectedPole;
        // Two samples are enough to pin the recursion y = (1 - p) * x + p * previous y. With p =
        // 0.458 the outputs are about 0.271 and then -0.011; with p = 0 the input comes back
        // unchanged. The resistive divider is not applied on this path.
        const float first = stage.process (0.5f);
        EXPECT_EQ (first, (1.0f - p) * 0.5f);
        EXPECT_EQ (stage.process (-0.25f), (1.0f - p) * -0.25f + p * first);
    }
}

TEST (OutputStage, ConstantInputSettlesAtTheResistiveDivider)
{
    struct Case
    {
        const char* name;
        TransformerConfig config;
        float rate;
    };
    // One case for each kind of design. Damping branches and the coupling zero drop out at DC, so
    // all of them must settle at the same divider formula.
    for (const auto& c : { Case { "divider", TransformerConfig::Jensen_JT115KE(), 176400.0f },
                           Case { "third order with Zobel", TransformerConfig::Jensen_JT115KE(), 768000.0f },
                           Case { "second order", TransformerConfig::Neve_LI1166_Output(), 2e6f },
                           Case { "auto-damped", jensenWithoutZobel(), 768000.0f },
                           Case { "source-coupled", neveFromHighImpedanceSource(), 2e6f } })
    {
        SCOPED_TRACE (c.name);
        auto stage = preparedStage (c.config, c.rate);
        // Within the rounding of the coefficients to single precision.
        EXPECT_NEAR (settleOnConstant (stage, 20000), dividerOf (c.config), 2e-7f);
    }

    // The divider has no memory: its first output is already b0.
    auto divider = preparedStage (TransformerConfig::Neve_LI1166_Output(), 44100.0f);
    EXPECT_EQ (divider.process (1.0f), divider.resonance.b0);
}

// The bilinear transform is exact once the frequency axis is warped, so each design can be held
// against its analog network without allowing for a warping error.
TEST (OutputStage, DesignsMatchTheAnalogNetworkThroughTheBilinearMap)
{
    struct Case
    {
        const char* name;
        TransformerConfig config;
        float rate;
        double Rz, Cz, tau; // the network the design should realise beyond L, C, Rs, Rl
    };
    const auto jensen = TransformerConfig::Jensen_JT115KE();
    // About 1826 ohm. The matching capacitor in the table, L / R^2, comes to 1.5e-9 F, which is 25
    // times C.
    const double dampR = std::sqrt (0.005f / 6e-11f) / 5.0f; // a fifth of sqrt(L/C)
    const auto coupled = neveFromHighImpedanceSource();
    // The coupling time constant uses the plain 3e-11 F, not the value reflected through the
    // turns: 3e-11 * 100012 is about 3 microseconds, a corner near 53 kHz.
    for (const auto& c : { Case { "Zobel", jensen, 768000.0f, 4700.0, double (2.2e-10f), 0.0 },
                           Case { "auto-damped", jensenWithoutZobel(), 768000.0f, dampR, 0.005f / (dampR * dampR), 0.0 },
                           Case { "second order", TransformerConfig::Neve_LI1166_Output(), 2e6f, 0.0, 0.0, 0.0 },
                           Case { "source-coupled", coupled, 2e6f, 0.0, 0.0, double (3e-11f * (100000.0f + 12.0f)) } })
    {
        SCOPED_TRACE (c.name);
        const auto stage = preparedStage (c.config, c.rate);
        const auto& f = stage.resonance;
        EXPECT_EQ (f.couplingTimeConstant, float (c.tau));
        const double K = 2.0 * c.rate;
        // The last point, 0.3 of the rate, tests the warping hardest. At 768 kHz it is 230.4 kHz,
        // which maps to an analog frequency of about 336 kHz, on the far side of the Jensen's
        // resonance.
        for (const double hz : { 20.0, 1e3, 20e3, 80e3, 0.3 * c.rate })
        {
            SCOPED_TRACE (hz);
            const double omegaT = 2.0 * std::numbers::pi * hz / c.rate;
            const Complex s (0.0, K * std::tan (omegaT / 2.0)); // the analog frequency the bilinear map sends here
            const Complex expected = analogResponse (f.designL, f.designC, f.designRs, f.designRl, c.Rz, c.Cz, c.tau, s);
            EXPECT_LT (std::abs (digitalResponse (f, omegaT) - expected), 2e-5 * std::abs (expected));
        }
    }
}

TEST (WDFResonanceFilter, ThirdOrderDesignWithoutZobelCapacitorFallsBackToSecondOrder)
{
    WDFResonanceFilter fallback;
    // Set beforehand so that the check below shows the fallback clearing the flag, not merely
    // leaving it at its default.
    fallback.zobelActive = true;
    fallback.computeCoefficients3rdOrder (768000.0f, 0.005f, 6e-11f, 169.7f, 150000.0f, 4700.0f, 0.0f);

    WDFResonanceFilter direct;
    direct.computeCoefficients2ndOrder (768000.0f, 0.005f, 6e-11f, 169.7f, 150000.0f, 0.0f);

    EXPECT_EQ (fallback.order, 2);
    EXPECT_FALSE (fallback.zobelActive);
    EXPECT_EQ (fallback.b3, 0.0f);
    EXPECT_EQ (fallback.a3, 0.0f);
    for (const auto& [got, want] : { std::pair { fallback.b0, direct.b0 }, std::pair { fallback.b1, direct.b1 },
                                     std::pair { fallback.b2, direct.b2 }, std::pair { fallback.a1, direct.a1 },
                                     std::pair { fallback.a2, direct.a2 } })
        EXPECT_EQ (got, want);
}

TEST (WDFResonanceFilter, ProcessRunsTheDifferenceEquationOfItsCoefficients)
{
    // Dyadic coefficients keep every product exact, so the transposed form
    // must agree bit for bit with the direct form.
    WDFResonanceFilter f;
    f.b0 = 0.5f, f.b1 = 0.25f, f.b2 = -0.125f, f.b3 = 0.0625f;
    f.a1 = -0.5f, f.a2 = 0.25f, f.a3 = -0.125f;
    const std::vector<float> x { 1.0f, 0.0f, -2.0f, 0.5f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    std::vector<float> y;
    for (size_t n = 0; n < x.size(); ++n)
    {
        // Reads a sample from some steps back, or zero before the start. For y the step must be at
        // least 1, since y[n] does not exist until the push completes.
        auto at = [n] (const std::vector<float>& v, size_t back) { return n >= back ? v[n - back] : 0.0f; };
        // The a coefficients are subtracted. The first outputs are 0.5, then 0.25 + 0.25 = 0.5,
        // then -1 - 0.125 + 0.25 - 0.125 = -1.
        y.push_back (f.b0 * x[n] + f.b1 * at (x, 1) + f.b2 * at (x, 2) + f.b3 * at (x, 3)
                     - f.a1 * at (y, 1) - f.a2 * at (y, 2) - f.a3 * at (y, 3));
        EXPECT_EQ (f.process (x[n]), y[n]) << n;
    }
}

TEST (OutputStage, PrepareAndResetEmptyTheState)
{
    auto stage = preparedStage (TransformerConfig::Jensen_JT115KE(), 768000.0f);
    auto expectClear = [&stage] {
        const auto& f = stage.resonance;
        for (const float v : { f.s1, f.s2, f.s3, f.spare[0], f.spare[1], f.spare[2], f.spare[3], stage.leakageState })
            EXPECT_EQ (v, 0.0f);
    };
    // Ten samples fill the resonance state. The spare slots and the leakage state are written by
    // hand, so the check does not depend on processing having touched them.
    auto dirty = [&stage] {
        settleOnConstant (stage, 10);
        for (auto& v : stage.resonance.spare)
            v = 1.0f;
        stage.leakageState = 1.0f;
    };

    dirty();
    stage.reset();
    expectClear();

    dirty();
    // Same configuration and rate as before, so the state must be cleared even when the design
    // does not change.
    stage.prepare (TransformerConfig::Jensen_JT115KE(), 768000.0f);
    expectClear();
    // With an empty state the first output is b0 times the input alone; any leftover in s1 would
    // show up here.
    EXPECT_EQ (stage.process (1.0f), stage.resonance.b0);
}

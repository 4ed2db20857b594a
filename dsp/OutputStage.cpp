/*
 * Turns a transformer record into the last filter of the chain: a resonance formed by leakage
 * inductance, total capacitance, source and load, or else a one-pole low-pass. prepare makes these
 * choices in advance, so per-sample processing only tests resonanceEnabled. The model rate counts
 * as much as the components, because corners too near Nyquist are left out, so a change of either
 * needs a new prepare.
 */
#include "dsp/OutputStage.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
namespace
{
constexpr float twoPi = 6.2831855f;

// The interwinding capacitance as seen across the secondary.
float effectiveInterwinding (const TransformerConfig& config) noexcept
{
    const float ci = config.interwindingCapacitance;
    const float n = config.turnsRatio();
    // The step-up formula divides by n - 1, so ratios within 0.01 of unity keep the plain
    // capacitance. The negated test also sends a NaN ratio here, along with zero and negative
    // ones.
    if (config.shielded || ! (n > 0.0f) || std::abs (n - 1.0f) < 0.01f)
        return ci;
    // Equals ci * n / (n - 1): a ratio of 1.7 gives about 2.43 ci, and large ratios approach ci.
    if (n > 1.0f)
        return ci * (1.0f / (n - 1.0f) + 1.0f);
    return ci * n;
}
} // namespace

void OutputStage::prepare (const TransformerConfig& config, float modelRate) noexcept
{
    const float totalC = config.windingCapacitance + effectiveInterwinding (config) + config.loadCapacitance;

    if (config.resonanceLeakage > 1e-9f && totalC > 1e-15f)
    {
        auto& f = resonance;
        const float L = std::max (1e-9f, config.resonanceLeakage);
        const float C = std::max (1e-15f, totalC);
        const float Rs = std::max (1e-7f, config.sourceResistance + config.primaryResistance);
        const float Rl = std::max (1.0f, config.loadResistance);
        const float Rz = config.zobelResistance;
        const float Cz = config.zobelCapacitance;

        f.zobelActive = Rz > 0.0f && Cz > 0.0f;
        f.designRate = modelRate;
        f.designL = L;
        f.designC = C;
        f.designRs = Rs;
        f.designRl = Rl;
        f.designRz = Rz;
        f.designCz = Cz;
        // The filter object outlives a design, so marks left by an earlier configuration are
        // cleared before the branches below set them.
        f.autoDamped = false;
        f.sourceCoupled = false;
        f.couplingTimeConstant = 0.0f;

        // An unshielded winding couples the source through the interwinding
        // capacitance: a zero, if its corner lies in the band.
        const float ci = config.interwindingCapacitance;
        if (! config.shielded && Rs > 0.0f && ci > 0.0f)
        {
            const float corner = 1.0f / (twoPi * ci * Rs);
            if (corner > 0.0f && corner < 0.4f * modelRate)
            {
                f.sourceCoupled = true;
                f.couplingTimeConstant = ci * Rs;
            }
        }

        const float f0 = 1.0f / (twoPi * std::sqrt (L * C));
        // This test precedes the Zobel case and overrides it. With 5 mH and 60 pF the resonance
        // lies near 291 kHz; at a model rate of 176.4 kHz the limit is 70.6 kHz, so only the
        // resistive loss is modelled.
        if (f0 > 0.4f * modelRate)
        {
            f.setResistiveDivider (Rs, Rl);
        }
        else if (f.zobelActive)
        {
            f.computeCoefficients3rdOrder (modelRate, L, C, Rs, Rl, Rz, Cz);
        }
        else
        {
            const double l = L, c = C, rs = Rs, rl = Rl;
            // Q of Rs and L in series feeding C in parallel with Rl.
            const double qDen = c * rs * rl + l;
            const float q = qDen > 0.0 ? static_cast<float> (std::sqrt ((rs + rl) * l * c * rl) / qDen) : 0.0f;

            if (q > 5.0f)
            {
                // Too sharp a peak rings audibly: damp it with a Zobel-like
                // network of a fifth of the characteristic impedance.
                const float dampR = std::sqrt (L / C) / 5.0f;
                // Works out to 25 C, since dampR squared is L / (25 C).
                const float dampC = L / (dampR * dampR);
                f.computeCoefficients3rdOrder (modelRate, L, C, Rs, Rl, dampR, dampC);
                f.autoDamped = true;
            }
            else
            {
                f.computeCoefficients2ndOrder (modelRate, L, C, Rs, Rl, f.sourceCoupled ? f.couplingTimeConstant : 0.0f);
            }
        }

        f.reset();
        resonanceEnabled = true;
        leakagePole = 0.0f;
    }
    else
    {
        resonanceEnabled = false;
        leakagePole = 0.0f;
        if (config.loadResistance > 0.0f && config.leakageInductance > 0.0f)
        {
            const float fc = 1.0f / ((config.leakageInductance / config.loadResistance) * twoPi);
            // A corner above the limit leaves the pole at 0, which passes samples unchanged. For
            // 600 ohm and 10 mH, fc is about 9.55 kHz and the pole at 176.4 kHz is exp (-0.34),
            // about 0.71.
            if (fc < 0.45f * modelRate)
                leakagePole = std::exp (-twoPi * fc * (1.0f / modelRate));
        }
    }

    leakageState = 0.0f;
}

} // namespace corvane

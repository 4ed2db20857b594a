#pragma once

// The member definitions of TransformerModel, for the library's own
// instantiation and for other cores (a perturbed anhysteretic curve in the
// sensitivity tests).
#include "dsp/TransformerModel.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace corvane
{
namespace detail
{
// Bounds of the magnetizing permeability the high-pass corner may follow.
inline constexpr float minPermeability = 1.2566e-6f;
inline constexpr float maxPermeability = 0.25131997f;
inline constexpr float inputLimit = 16.0f;
inline constexpr int32_t oversamplingFactor = 4;

// Non-finite input counts as silence; finite input is kept within +-16 so the
// core never sees an absurd field.
inline float sanitise (float x) noexcept
{
    return std::isfinite (x) ? std::clamp (x, -inputLimit, inputLimit) : 0.0f;
}

// 20 ms in samples at the given rate, at least one.
inline int32_t rampSamples (float rate) noexcept
{
    return std::max (1, static_cast<int32_t> (0.02 * static_cast<double> (rate)));
}

// Initial relative permeability (chi0 + 1) of the material at reversibility c.
inline float initialPermeability (float c, float Ms, float a, float alpha) noexcept
{
    const float S = c * Ms / (3.0f * a);
    return S / std::max (0.1f, 1.0f - alpha * S) + 1.0f;
}
} // namespace detail

template <typename Core>
void TransformerModel<Core>::prepareToPlay (float rate, int maxBlock) noexcept
{
    sampleRate = (rate > 0.0f && std::isfinite (rate)) ? rate : 44100.0f;
    maxBlockSize = std::max (1, maxBlock);

    if (oversamplingMode == modeFourTimes && ! engine.prepare (sampleRate, maxBlockSize))
    {
        // Without its work buffers the 4x path cannot run. Rather than go
        // silent, the model drops to the host-rate path and says so: the mode
        // reads Off, the latency reads 0 (which the host and the dry path are
        // told), and every coefficient is derived for the host rate. The next
        // prepare in 4x tries the allocation again.
        oversamplingMode = modeOff;
    }
    latencySamples = oversamplingMode == modeFourTimes ? fourTimesLatency : 0;

    const int32_t hostRamp = detail::rampSamples (sampleRate);
    inputGain.setLength (hostRamp);
    outputGain.setLength (hostRamp);

    dcCoeff = 1.0f - 31.415928f / sampleRate; // 5 Hz
    dcX = dcY = 0.0f;

    scopeFifo.reset();
    scopeCounter = 0;

    configureCircuit();

    preparedOversamplingMode = oversamplingMode;
    prepared = true;
}

template <typename Core>
void TransformerModel<Core>::configureCircuit() noexcept
{
    float fs = oversamplingMode == modeFourTimes ? static_cast<float> (detail::oversamplingFactor) * sampleRate : sampleRate;
    if (! (fs > 0.0f))
        fs = 44100.0f;

    const int32_t modelRamp = detail::rampSamples (fs);
    drive.setLength (modelRamp);
    makeup.setLength (modelRamp);

    hysteresis.prepare (config, static_cast<double> (fs));
    unconvergedSteps = 0;
    lastIterations = 0;
    lastConverged = true;
    unconvergedAtChunkEnd = 0;

    // An input sample of 1 drives the core with five times its shape parameter.
    hScale = 5.0f * config.a;
    const float initialMu = detail::initialPermeability (config.c, config.Ms, config.a, config.alpha) * mu0Single;
    outputNorm = 1.0f / (initialMu * hScale + 1e-7f);

    baseC = effectiveC = config.c;
    crossover.setLength (modelRamp);

    samplePeriod = 1.0f / fs;
    const float seriesResistance = config.extraSeriesResistance + config.sourceResistance;
    sourceSeriesResistance = seriesResistance;

    inductanceTracking = config.inductanceFactor > 0.0f && seriesResistance > 0.0f;
    inductanceSmoothing = std::exp (-samplePeriod / 0.002f); // 2 ms

    float inductance = 0.0f;
    if (inductanceTracking)
    {
        inductance = std::clamp (initialMu, detail::minPermeability, detail::maxPermeability) * config.inductanceFactor;
        const float tau = inductance / seriesResistance;
        hpCoeff = tau / (samplePeriod + tau);
    }
    else
    {
        inductance = config.primaryInductance;
        if (seriesResistance > 0.0f && inductance > 0.0f)
        {
            const float tau = inductance / seriesResistance;
            hpCoeff = tau / (samplePeriod + tau);
        }
        else
        {
            hpCoeff = 1.0f;
        }
    }
    trackedInductance = initialInductance = inductance;
    initialHpCoeff = hpCoeff;

    applyCrossover (crossover.current);

    outputStage.prepare (config, fs);

    hpY = hpX = 0.0f;
}

template <typename Core>
void TransformerModel<Core>::applyConfig (const TransformerConfig& newConfig, const CrossoverCurve& curve) noexcept
{
    config = newConfig;
    crossoverTargetC = curve.targetC;
    crossoverTrimDb = curve.trimDb;
    configureCircuit();
}

template <typename Core>
void TransformerModel<Core>::applyCrossover (float x) noexcept
{
    appliedCrossover = x;
    const float Ms = hysteresis.Ms, a = hysteresis.a, alpha = hysteresis.alpha;
    const float basePermeability = detail::initialPermeability (baseC, Ms, a, alpha);

    if (x > 0.0f && crossoverTargetC > 0.0f)
    {
        // Quadratic ease from the base reversibility to the target.
        const float cx = baseC - (2.0f * x - x * x) * (baseC - crossoverTargetC);
        effectiveC = cx;
        hysteresis.c = cx;

        const float permeability = detail::initialPermeability (cx, Ms, a, alpha);
        outputNorm = 1.0f / (mu0Single * permeability * hScale + 1e-7f);
        permeabilityRatio = basePermeability / permeability;

        const float scaled = 10.0f * x;
        const int32_t i = static_cast<int32_t> (std::min (9.0f, scaled));
        const float f = scaled - static_cast<float> (i);
        const auto& t = crossoverTrimDb;
        const float trimDb = t[static_cast<size_t> (i)] + (t[static_cast<size_t> (i + 1)] - t[static_cast<size_t> (i)]) * f;
        crossoverTrim = std::pow (10.0f, trimDb / 20.0f);
    }
    else
    {
        hysteresis.c = baseC;
        outputNorm = 1.0f / (mu0Single * basePermeability * hScale + 1e-7f);
        effectiveC = baseC;
        permeabilityRatio = 1.0f;
        crossoverTrim = 1.0f;
    }
}

template <typename Core>
void TransformerModel<Core>::resetProcessingState() noexcept
{
    engine.reset();
    hysteresis.reset();
    hpY = hpX = 0.0f;
    trackedInductance = initialInductance;
    hpCoeff = initialHpCoeff;
    outputStage.reset();
    dcX = dcY = 0.0f;
}

template <typename Core>
void TransformerModel<Core>::processChunk (const float* in, float* out, int n) noexcept
{
    if (n > 0)
    {
        if (! readyToProcess())
        {
            // Not prepared for this mode (the 4x buffers may not exist): the
            // caller should not have asked; answer with silence.
            std::fill (out, out + n, 0.0f);
        }
        else
        {
            // Slices beyond the prepared size are cut down so the 4x work
            // buffers always suffice.
            for (int done = 0; done < n;)
            {
                const int len = std::min (n - done, maxBlockSize);
                const auto wet = beginSlice (in + done, out + done, len);
                for (int k = 0; k < wet.count; ++k)
                    wet.samples[k] = processWetSample (wet.samples[k], wet.scopeDecimation);
                endSlice (out + done, len);
                done += len;
            }
        }
    }
    finishChunk();
}

template <typename Core>
typename TransformerModel<Core>::WetSlice TransformerModel<Core>::beginSlice (const float* in, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = detail::sanitise (in[i]) * inputGain.advance();

    if (oversamplingMode != modeFourTimes)
        return { out, n, scopeDecimationHost };

    engine.upsample4x (out, n);
    return { engine.bufferA, detail::oversamplingFactor * n, detail::oversamplingFactor * scopeDecimationHost };
}

template <typename Core>
void TransformerModel<Core>::endSlice (float* out, int n) noexcept
{
    if (oversamplingMode == modeFourTimes)
        engine.downsample4x (out, n);

    for (int i = 0; i < n; ++i)
    {
        const float y = out[i];
        const float d = y - dcX + dcCoeff * dcY;
        dcX = y;
        dcY = d;
        out[i] = d * outputGain.advance();
    }
    guardNonFinite (out, n);
}

template <typename Core>
void TransformerModel<Core>::finishChunk() noexcept
{
    lastIterations = hysteresis.iterations;
    lastConverged = hysteresis.converged;
    unconvergedAtChunkEnd = unconvergedSteps;
}

template <typename Core>
void TransformerModel<Core>::guardNonFinite (float* out, int n) noexcept
{
    constexpr uint32_t exponentMask = 0x7f800000u;
    bool nonFinite = false;
    for (int i = 0; i < n; ++i)
        nonFinite |= (std::bit_cast<uint32_t> (out[i]) & exponentMask) == exponentMask;

    if (nonFinite)
    {
        resetProcessingState();
        std::fill (out, out + n, 0.0f);
        ++nonFiniteResets;
    }
}

template <typename Core>
float TransformerModel<Core>::processWetSample (float x, int scopeDecimation) noexcept
{
    float H;
    const double field = beginWetSample (x, H);
    hysteresis.solveImplicitStep (field);
    hysteresis.commitStep();
    return finishWetSample (H, scopeDecimation);
}

template <typename Core>
double TransformerModel<Core>::beginWetSample (float x, float& H) noexcept
{
    // Magnetizing inductance against the source: a one-pole high-pass.
    const float xHp = hpCoeff * (hpY + x - hpX);
    hpX = x;
    hpY = xHp;

    // The makeup ramp advances in finishWetSample; the ramps are independent.
    const float dr = drive.advance();
    const float xc = crossover.advance();
    if (xc != appliedCrossover) // also true when either is NaN
        applyCrossover (xc);

    H = dr * (xHp * hScale);
    const double hd = static_cast<double> (H);
    return hysteresis.dynamicLosses ? hysteresis.dynamicLossField (hd) : hd;
}

template <typename Core>
float TransformerModel<Core>::finishWetSample (float H, int scopeDecimation) noexcept
{
    if (! hysteresis.converged)
        ++unconvergedSteps;

    if (inductanceTracking)
    {
        // The low-frequency corner follows the core's incremental
        // permeability, smoothed over 2 ms.
        const float s = static_cast<float> (hysteresis.slope);
        const float target = std::clamp (mu0Single * (1.0f + s), detail::minPermeability, detail::maxPermeability)
                             * config.inductanceFactor * permeabilityRatio;
        trackedInductance = inductanceSmoothing * trackedInductance + (1.0f - inductanceSmoothing) * target;
        const float tau = trackedInductance / sourceSeriesResistance;
        hpCoeff = tau / (samplePeriod + tau);
    }

    const float B = hysteresis.fluxDensity (hysteresis.mOut, H);
    hysteresis.previousB = static_cast<double> (B);

    const float y = makeup.advance() * (outputNorm * B) * crossoverTrim;

    if (++scopeCounter >= scopeDecimation)
    {
        scopeCounter = 0;
        scopeFifo.push (H, B);
    }

    return outputStage.process (y);
}

} // namespace corvane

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

} // namespace detail

template<typename Core>
void TransformerModel<Core>::prepareToPlay (const ModelSpec& spec) noexcept
{
    sampleRate = (spec.sampleRate > 0.0f && std::isfinite (spec.sampleRate)) ? spec.sampleRate : 44100.0f;
    maxBlockSize = std::max (1, spec.maximumBlockSize);
    mode = spec.oversampling == Oversampling::fourTimes ? Oversampling::fourTimes : Oversampling::off;

    if (mode == Oversampling::fourTimes && ! engine.prepare (sampleRate, maxBlockSize))
    {
        // Without its work buffers the 4x path cannot run. Rather than go
        // silent, the model drops to the host-rate path and says so: the mode
        // reads Off, the latency reads 0 (which the host and the dry path are
        // told), and every coefficient is derived for the host rate. The next
        // prepare in 4x tries the allocation again.
        mode = Oversampling::off;
    }

    const int32_t hostRamp = detail::rampSamples (sampleRate);
    inputGain.setLength (hostRamp);
    outputGain.setLength (hostRamp);

    dcCoeff = 1.0f - 31.415928f / sampleRate; // 5 Hz
    dcX = dcY = 0.0f;

    scopeFifo.reset();
    scopeCounter = 0;

    configureCircuit();

    prepared = true;
}

template <typename Core>
void TransformerModel<Core>::configureCircuit() noexcept
{
    float fs = mode == Oversampling::fourTimes ? static_cast<float> (detail::oversamplingFactor) * sampleRate : sampleRate;
    if (! (fs > 0.0f))
        fs = 44100.0f;

    const int32_t modelRamp = detail::rampSamples (fs);
    drive.setLength (modelRamp);
    makeup.setLength (modelRamp);

    core.prepare (config, static_cast<double> (fs));
    unconvergedSteps = 0;
    lastIterations = 0;
    lastConverged = true;
    unconvergedAtChunkEnd = 0;

    // An input sample of 1 drives the core with five times its shape parameter.
    hScale = 5.0f * config.a;
    const float initialMu = HysteresisControl::initialPermeability (config.c, config.Ms, config.a, config.alpha) * mu0Single;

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

    hysteresis.configure (core, hScale, modelRamp);

    outputStage.prepare (config, fs);

    hpY = hpX = 0.0f;
}

template<typename Core>
void TransformerModel<Core>::setCharacter (const Character& character) noexcept
{
    config = character.config();
    hysteresis.setCurve (character.hysteresisCurve);
    configureCircuit();
}

template<typename Core>
void TransformerModel<Core>::setTargets (const ModelTargets& targets) noexcept
{
    const bool snap = snapRamps;
    if (! std::isnan (targets.inputGain))
        inputGain.setTarget (targets.inputGain, snap);
    if (! std::isnan (targets.outputGain))
        outputGain.setTarget (targets.outputGain, snap);
    if (! std::isnan (targets.drive))
        drive.setTarget (targets.drive, snap);
    if (! std::isnan (targets.makeup))
        makeup.setTarget (targets.makeup, snap);
    if (! std::isnan (targets.hysteresis))
        hysteresis.setTarget (targets.hysteresis, snap);
}

template <typename Core>
void TransformerModel<Core>::resetProcessingState() noexcept
{
    engine.reset();
    core.reset();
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
            // Not prepared: the caller should not have asked; answer with
            // silence.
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

    if (mode != Oversampling::fourTimes)
        return { out, n, scopeDecimationHost };

    engine.upsample4x (out, n);
    return { engine.bufferA, detail::oversamplingFactor * n, detail::oversamplingFactor * scopeDecimationHost };
}

template <typename Core>
void TransformerModel<Core>::endSlice (float* out, int n) noexcept
{
    if (mode == Oversampling::fourTimes)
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
    lastIterations = core.iterations;
    lastConverged = core.converged;
    unconvergedAtChunkEnd = unconvergedSteps;
    if (prepared)
        snapRamps = false;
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
    core.solveImplicitStep (field);
    core.commitStep();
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
    hysteresis.advance (core);

    H = dr * (xHp * hScale);
    const double hd = static_cast<double> (H);
    return core.dynamicLosses ? core.dynamicLossField (hd) : hd;
}

template <typename Core>
float TransformerModel<Core>::finishWetSample (float H, int scopeDecimation) noexcept
{
    if (! core.converged)
        ++unconvergedSteps;

    if (inductanceTracking)
    {
        // The low-frequency corner follows the core's incremental
        // permeability, smoothed over 2 ms.
        const float s = static_cast<float> (core.slope);
        const float target = std::clamp (mu0Single * (1.0f + s), detail::minPermeability, detail::maxPermeability)
            * config.inductanceFactor * hysteresis.permeabilityRatio();
        trackedInductance = inductanceSmoothing * trackedInductance + (1.0f - inductanceSmoothing) * target;
        const float tau = trackedInductance / sourceSeriesResistance;
        hpCoeff = tau / (samplePeriod + tau);
    }

    const float B = core.fluxDensity (core.mOut, H);
    core.previousB = static_cast<double> (B);

    const float y = makeup.advance() * (hysteresis.outputNorm() * B) * hysteresis.trim();

    if (++scopeCounter >= scopeDecimation)
    {
        scopeCounter = 0;
        scopeFifo.push (H, B);
    }

    return outputStage.process (y);
}

} // namespace corvane

#pragma once

#include "dsp/HysteresisModel.h"
#include "dsp/LangevinPade.h"
#include "dsp/LinearRamp.h"
#include "dsp/OutputStage.h"
#include "dsp/OversamplingEngine.h"
#include "dsp/ScopeFifo.h"
#include "dsp/TransformerConfig.h"

#include <array>
#include <cstdint>

namespace corvane
{

// Names the core of a transformer model: a Jiles-Atherton integrator over the
// given anhysteretic curve.
template <typename Anhysteretic>
struct JilesAthertonLeaf
{
    using Hysteresis = HysteresisModel<Anhysteretic>;
};

// One channel of the transformer: magnetizing-inductance high-pass, the
// hysteretic core, output normalisation and the output network, run at the
// host rate or at four times it, between linear input and output gains and a
// DC blocker. A plain value type with public state: the processor writes the
// configuration, the oversampling mode, the Crossover curve and the ramp
// targets directly, and reads the latency and the scope ring.
template <typename Core>
class TransformerModel
{
public:
    static constexpr int32_t modeFourTimes = 0;
    static constexpr int32_t modeOff = 1;
    static constexpr int32_t fourTimesLatency = 39;
    // Host samples per scope pair, in both modes.
    static constexpr int32_t scopeDecimationHost = 32;

    TransformerConfig config;
    OversamplingEngine engine;
    int32_t oversamplingMode = modeOff;
    LinearRamp inputGain { 1.0f };
    LinearRamp outputGain { 1.0f };
    float sampleRate = 44100.0f;
    int32_t maxBlockSize = 512;
    bool prepared = false;
    bool snapRamps = true;
    int32_t preparedOversamplingMode = modeOff;

    // Diagnostics; nothing outside the model acts on them.
    int32_t nonFiniteResets = 0;
    int32_t unconvergedSteps = 0;
    int32_t lastIterations = 0;
    bool lastConverged = true;
    int32_t unconvergedAtChunkEnd = 0;

    ScopeFifo scopeFifo;
    int32_t scopeCounter = 0;
    int32_t latencySamples = 0;

    float dcCoeff = 0.0f, dcX = 0.0f, dcY = 0.0f;

    typename Core::Hysteresis hysteresis;
    float hScale = 100.0f;
    float outputNorm = 1.0f;

    LinearRamp crossover { 0.0f };
    float crossoverTargetC = 0.0f;
    std::array<float, 11> crossoverTrimDb {};
    float appliedCrossover = 0.0f;
    float baseC = 0.85f, effectiveC = 0.85f;
    float permeabilityRatio = 1.0f;
    float crossoverTrim = 1.0f;

    float hpCoeff = 1.0f, initialHpCoeff = 1.0f, hpY = 0.0f, hpX = 0.0f;
    OutputStage outputStage;
    float sourceSeriesResistance = 150.0f;
    float samplePeriod = 1.0f / 44100.0f;
    float trackedInductance = 1.0f, initialInductance = 1.0f;
    float inductanceSmoothing = 0.999f;
    bool inductanceTracking = false;

    LinearRamp drive { 1.0f };
    LinearRamp makeup { 1.0f };

    // Sizes the ramps, DC blocker and (in 4x mode) the work buffers for a host
    // rate and largest slice, then configures the circuit. Not for the audio
    // thread while this model processes.
    void prepareToPlay (float rate, int maxBlock) noexcept;

    // Derives every coefficient from `config` at the model's rate and resets
    // the core's magnetic state.
    void configureCircuit() noexcept;

    // Puts a character into the model: its configuration, its Crossover curve,
    // then the circuit derived from both.
    void applyConfig (const TransformerConfig& newConfig, const CrossoverCurve& curve) noexcept;

    // Re-derives reversibility, output normalisation and level trim for a
    // Crossover amount x (0..1).
    void applyCrossover (float x) noexcept;

    // Clears every signal memory; ramps, configuration, coefficients and the
    // scope ring stay.
    void resetProcessingState() noexcept;

    // One slice of one channel at the host rate; in may equal out.
    void processChunk (const float* in, float* out, int n) noexcept;

    // One sample of the transformer chain at the model rate. scopeDecimation
    // is the number of calls per scope pair.
    float processWetSample (float x, int scopeDecimation) noexcept;

    // The stages of processChunk, for drivers that run several models side
    // by side (the stereo kernel): per slice, begin, then every wet sample as
    // begin, the core's solve and commit, finish; then end the slice.

    // Whether processChunk would process rather than output silence.
    bool readyToProcess() const noexcept { return prepared && oversamplingMode == preparedOversamplingMode; }

    // The model-rate samples of one slice and how many of them make one scope pair.
    struct WetSlice
    {
        float* samples;
        int count;
        int scopeDecimation;
    };

    // Sanitises and gains n <= maxBlockSize input samples into out and, in
    // 4x, upsamples them into the engine.
    WetSlice beginSlice (const float* in, float* out, int n) noexcept;

    // Downsamples (4x) into out, removes DC, applies the output gain, and
    // silences and resets the slice if anything came out non-finite.
    void endSlice (float* out, int n) noexcept;

    // The chain before the core: magnetizing high-pass, ramps and the applied
    // field H. Returns the field to solve for.
    double beginWetSample (float x, float& H) noexcept;

    // The chain after the core solved and committed its step for field H.
    float finishWetSample (float H, int scopeDecimation) noexcept;

    // Refreshes the diagnostics after a chunk.
    void finishChunk() noexcept;

private:
    void guardNonFinite (float* out, int n) noexcept;
};

using TransformerChannel = TransformerModel<JilesAthertonLeaf<LangevinPade>>;

extern template class TransformerModel<JilesAthertonLeaf<LangevinPade>>;

} // namespace corvane

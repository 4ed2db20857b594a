#pragma once

#include "dsp/Characters.h"
#include "dsp/GainStaging.h"
#include "dsp/HysteresisModel.h"
#include "dsp/LangevinPade.h"
#include "dsp/LinearRamp.h"
#include "dsp/ModelSpec.h"
#include "dsp/OutputStage.h"
#include "dsp/OversamplingEngine.h"
#include "dsp/ScopeFifo.h"
#include "dsp/TransformerConfig.h"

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
// DC blocker.
//
// Closed the way juce::dsp processors are: prepareToPlay takes a ModelSpec
// (rate, largest block, oversampling), setCharacter a character, setTargets
// the staged gains and Hysteresis amount; the state is the model's own. The
// stereo kernel alone drives the per-sample stages directly.
template <typename Core>
class TransformerModel
{
public:
    // Host samples per scope pair, in both modes.
    static constexpr int32_t scopeDecimationHost = 32;

    // The latency the model adds in a mode, in host samples.
    static constexpr int latencyFor (Oversampling mode) noexcept { return mode == Oversampling::fourTimes ? 39 : 0; }

    // Sizes the ramps, DC blocker and (in 4x) the work buffers for the rate,
    // largest block and mode given, then configures the circuit. Not for the audio thread while this model
    // processes. When the 4x buffers cannot be had, the model runs at the
    // host rate and says so through oversampling() and latency().
    void prepareToPlay (const ModelSpec& spec) noexcept;

    // Puts a character into the model: its configuration and its Hysteresis
    // curve, then the circuit derived from both. Allocates nothing, so the
    // audio thread may switch characters between slices.
    void setCharacter (const Character& character) noexcept;

    // Derives every coefficient from the configuration at the model's rate
    // and resets the core's magnetic state.
    void configureCircuit() noexcept;

    // New ramp targets; a NaN target leaves its ramp alone. The first targets
    // after construction are taken at once, later ones ramp.
    void setTargets (const ModelTargets& targets) noexcept;

    // Clears every signal memory; ramps, configuration, coefficients and the
    // scope ring stay.
    void resetProcessingState() noexcept;

    // One slice of one channel at the host rate; in may equal out. An
    // unprepared model answers with silence.
    void processChunk (const float* in, float* out, int n) noexcept;

    bool readyToProcess() const noexcept { return prepared; }
    int latency() const noexcept { return latencyFor (mode); }
    // The oversampling in force (Off when 4x could not be prepared).
    Oversampling oversampling() const noexcept { return mode; }
    int maximumBlockSize() const noexcept { return maxBlockSize; }
    const TransformerConfig& configuration() const noexcept { return config; }

    // The B-H pairs for the scope; the editor reads them on its own thread.
    ScopeFifo& scope() noexcept { return scopeFifo; }
    const ScopeFifo& scope() const noexcept { return scopeFifo; }

    // Counters of what went wrong, for tests; the sound never depends on them.
    struct Diagnostics
    {
        int32_t nonFiniteResets;  // slices silenced because their output was not finite
        int32_t unconvergedSteps; // core steps that ran out of iterations since configured
        int32_t lastIterations;   // the last step's iterations, at a chunk's end
        bool lastConverged;       // whether it converged
        int32_t unconvergedAtChunkEnd;
    };
    Diagnostics diagnostics() const noexcept
    {
        return { nonFiniteResets, unconvergedSteps, lastIterations, lastConverged, unconvergedAtChunkEnd };
    }

private:
    friend class StereoTransformerKernel;
    // The model's own tests look at the derived coefficients (tests/dsp).
    friend struct TransformerModelInternals;

    // The model-rate samples of one slice and how many of them make one scope pair.
    struct WetSlice
    {
        float* samples;
        int count;
        int scopeDecimation;
    };

    // The stages of processChunk, for a driver that runs several models side
    // by side (the stereo kernel): per slice, beginSlice, then every wet
    // sample as beginWetSample, the core's solve and commit, finishWetSample;
    // then endSlice; per chunk, finishChunk.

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

    // Refreshes the diagnostics after a chunk; later targets ramp.
    void finishChunk() noexcept;

    // One sample of the transformer chain at the model rate. scopeDecimation
    // is the number of calls per scope pair.
    float processWetSample (float x, int scopeDecimation) noexcept;

    void guardNonFinite (float* out, int n) noexcept;

    TransformerConfig config;
    OversamplingEngine engine;
    Oversampling mode = Oversampling::off;
    LinearRamp inputGain { 1.0f };
    LinearRamp outputGain { 1.0f };
    float sampleRate = 44100.0f;
    int32_t maxBlockSize = 512;
    bool prepared = false;
    bool snapRamps = true;

    int32_t nonFiniteResets = 0;
    int32_t unconvergedSteps = 0;
    int32_t lastIterations = 0;
    bool lastConverged = true;
    int32_t unconvergedAtChunkEnd = 0;

    ScopeFifo scopeFifo;
    int32_t scopeCounter = 0;

    float dcCoeff = 0.0f, dcX = 0.0f, dcY = 0.0f;

    typename Core::Hysteresis core;
    float hScale = 100.0f;
    HysteresisControl hysteresis;

    float hpCoeff = 1.0f, initialHpCoeff = 1.0f, hpY = 0.0f, hpX = 0.0f;
    OutputStage outputStage;
    float sourceSeriesResistance = 150.0f;
    float samplePeriod = 1.0f / 44100.0f;
    float trackedInductance = 1.0f, initialInductance = 1.0f;
    float inductanceSmoothing = 0.999f;
    bool inductanceTracking = false;

    LinearRamp drive { 1.0f };
    LinearRamp makeup { 1.0f };
};

using TransformerChannel = TransformerModel<JilesAthertonLeaf<LangevinPade>>;

extern template class TransformerModel<JilesAthertonLeaf<LangevinPade>>;

} // namespace corvane

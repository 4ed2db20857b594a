#pragma once

#include "dsp/TransformerModel.h"

// The transformer model's tests check its derived coefficients against the
// physics and spoil them to provoke its guards; the model lets this one
// helper (and the stereo kernel) past its interface.
namespace corvane
{
struct TransformerModelInternals
{
    template<typename Core>
    struct View
    {
        TransformerModel<Core>& model;
        TransformerConfig& config;
        OversamplingEngine& engine;
        LinearRamp& inputGain;
        LinearRamp& outputGain;
        LinearRamp& drive;
        LinearRamp& makeup;
        float& sampleRate;
        bool& snapRamps;
        int32_t& nonFiniteResets;
        int32_t& unconvergedSteps;
        int32_t& lastIterations;
        bool& lastConverged;
        int32_t& unconvergedAtChunkEnd;
        int32_t& scopeCounter;
        float& dcCoeff;
        typename Core::Hysteresis& core;
        float& hScale;
        HysteresisControl& hysteresis;
        float& hpCoeff;
        float& initialHpCoeff;
        float& hpX;
        OutputStage& outputStage;
        float& sourceSeriesResistance;
        float& samplePeriod;
        float& trackedInductance;
        float& initialInductance;
        float& inductanceSmoothing;
        bool& inductanceTracking;

        float processWetSample (float x, int scopeDecimation) noexcept { return model.processWetSample (x, scopeDecimation); }
        void applyHysteresis (float amount) noexcept { hysteresis.apply (core, amount); }
    };

    template<typename Core>
    static View<Core> of (TransformerModel<Core>& m) noexcept
    {
        return { m,
                 m.config,
                 m.engine,
                 m.inputGain,
                 m.outputGain,
                 m.drive,
                 m.makeup,
                 m.sampleRate,
                 m.snapRamps,
                 m.nonFiniteResets,
                 m.unconvergedSteps,
                 m.lastIterations,
                 m.lastConverged,
                 m.unconvergedAtChunkEnd,
                 m.scopeCounter,
                 m.dcCoeff,
                 m.core,
                 m.hScale,
                 m.hysteresis,
                 m.hpCoeff,
                 m.initialHpCoeff,
                 m.hpX,
                 m.outputStage,
                 m.sourceSeriesResistance,
                 m.samplePeriod,
                 m.trackedInductance,
                 m.initialInductance,
                 m.inductanceSmoothing,
                 m.inductanceTracking };
    }
};
} // namespace corvane

// The internals of a model in a test: internals (*model).hpCoeff. A test
// may look into a model it holds as const, and spoil one it owns.
template<typename Core>
corvane::TransformerModelInternals::View<Core> internals (const corvane::TransformerModel<Core>& model) noexcept
{
    return corvane::TransformerModelInternals::of (const_cast<corvane::TransformerModel<Core>&> (model));
}

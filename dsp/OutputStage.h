#pragma once

#include "dsp/TransformerConfig.h"
#include "dsp/WDFResonanceFilter.h"

namespace corvane
{

// The last stage of the model's chain: the output resonance filter, or a
// one-pole leakage roll-off when the configuration gives no usable leakage
// inductance or capacitance for the resonance.
struct OutputStage
{
    WDFResonanceFilter resonance;
    bool resonanceEnabled = false;
    float leakagePole = 0.0f;
    float leakageState = 0.0f;

    // Designs the stage for a configuration at the model's rate and clears
    // its state.
    void prepare (const TransformerConfig& config, float modelRate) noexcept;

    float process (float y) noexcept
    {
        if (resonanceEnabled)
            return resonance.process (y);
        leakageState = (1.0f - leakagePole) * y + leakagePole * leakageState;
        return leakageState;
    }

    void reset() noexcept
    {
        resonance.reset();
        leakageState = 0.0f;
    }
};

} // namespace corvane

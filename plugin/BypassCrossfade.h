#pragma once

#include "dsp/LinearRamp.h"

#include <vector>

// The crossfade between the models' output and the delayed dry input when
// Bypass (the parameter or the host's own) turns on or off: 15 ms, linear.
class BypassCrossfade
{
public:
    // Ramp length for `sampleRate`, curve for blocks of up to `maxBlockSize`.
    void prepare (double sampleRate, int maxBlockSize);
    // Stands at fully bypassed or fully processed, with no fade under way.
    void reset (bool bypassed) noexcept;

    // Where the crossfade heads from the next sample on. Returns whether the
    // coming slice needs process(): bypassed or still fading.
    bool setBypassed (bool bypassed) noexcept;
    // Mixes the delayed dry input `dry` into `wet` along the crossfade.
    void process (float* const* wet, const float* const* dry, int numChannels, int n) noexcept;

private:
    corvane::LinearRamp mix { 0.0f }; // 0 fully processed, 1 fully (delayed) dry
    std::vector<float> curve;         // per-sample amounts of one slice
};

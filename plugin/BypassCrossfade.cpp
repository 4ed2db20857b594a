/*
 * Blends the processed audio with the delayed dry input along one ramp common to the channels;
 * setBypassed() aims the ramp before process() walks it.
 */
#include "plugin/BypassCrossfade.h"

#include <algorithm>
#include <cmath>

void BypassCrossfade::prepare (double sampleRate, int maxBlockSize)
{
    // Rounded down to whole samples: 661.5 becomes 661 at 44.1 kHz.
    mix.rampLength = static_cast<int32_t> (std::floor (0.015 * sampleRate));
    curve.assign (static_cast<size_t> (std::max (1, maxBlockSize)), 0.0f);
}

void BypassCrossfade::reset (bool bypassed) noexcept
{
    mix.setTarget (bypassed ? 1.0f : 0.0f, true);
}

bool BypassCrossfade::setBypassed (bool bypassed) noexcept
{
    if (const float target = bypassed ? 1.0f : 0.0f; target != mix.target)
        mix.setTarget (target, mix.rampLength <= 0); // no ramp length: jump
    return bypassed || mix.countdown > 0;
}

void BypassCrossfade::process (float* const* wet, const float* const* dry, int numChannels, int n) noexcept
{
    // The ramp advances once per sample, ahead of the channel loop; advancing it per channel would
    // give left and right different mixes.
    for (int i = 0; i < n; ++i)
        curve[(size_t) i] = mix.advance();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* y = wet[ch];
        const float* d = dry[ch];
        for (int i = 0; i < n; ++i)
        {
            const float m = curve[(size_t) i];
            // Fully bypassed is exactly the delayed input, not a near copy.
            y[i] = m >= 1.0f ? d[i] : (1.0f - m) * y[i] + m * d[i];
        }
    }
}

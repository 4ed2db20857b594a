#include "plugin/DryDelay.h"

#include <algorithm>
#include <cmath>

void DryDelay::prepare (int maxBlockSize)
{
    for (auto& channel : delayed)
        channel.assign ((size_t) std::max (1, maxBlockSize), 0.0f);
    reset();
}

void DryDelay::reset() noexcept
{
    for (auto& line : lines)
        line.fill (0.0f);
    writeIndex = 0;
}

void DryDelay::setDelay (int samples) noexcept
{
    delaySamples = std::clamp (samples, 0, lineLength - 1);
}

void DryDelay::process (const float* const* input, int numChannels, int n) noexcept
{
    if (numChannels == 0)
        return;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* in = input[ch];
        float* dry = delayed[(size_t) ch].data();
        auto& line = lines[(size_t) ch];
        int w = writeIndex;
        for (int i = 0; i < n; ++i)
        {
            // Write before read: a delay of 0 passes the input straight through.
            // A NaN or infinity from the host would poison every mix with the
            // dry signal (bypass crossfade, Character fade), so it becomes 0
            // here as it does in the models; finite input stays bit-exact.
            line[(size_t) w] = std::isfinite (in[i]) ? in[i] : 0.0f;
            int r = w - delaySamples;
            if (r < 0)
                r += lineLength;
            dry[i] = line[(size_t) r];
            if (++w == lineLength)
                w = 0;
        }
    }
    writeIndex = (writeIndex + n) % lineLength;
}

/*
 * Ramps the output gain linearly toward 0 or 1, taking the goal from the handshake once per block,
 * and answers a fade-out request once the gain reaches 0.
 */
#include "plugin/OversamplingSwitchFade.h"

#include <algorithm>

void OversamplingSwitchFade::prepare (double sampleRate) noexcept
{
    // At 48 kHz the step is 1/240, so a full fade takes 240 samples.
    gainStep = static_cast<float> (1.0 / (0.005 * sampleRate));
    reset();
}

void OversamplingSwitchFade::reset() noexcept
{
    handshake.store (State::idle);
    gain = 1.0f;
    hold = 0;
}

void OversamplingSwitchFade::fadeInAfter (int holdSamples) noexcept
{
    gain = 0.0f;
    hold = holdSamples;
    handshake.store (State::idle);
}

void OversamplingSwitchFade::process (float* const* channels, int numChannels, int n) noexcept
{
    const State state = handshake.load();
    const float goal = state != State::idle ? 0.0f : 1.0f;
    // Skips at full gain only: at gain 0 the samples must still be multiplied, or input would pass
    // during the silence.
    if (gain == goal && goal == 1.0f)
        return;

    for (int i = 0; i < n; ++i)
    {
        if (gain < goal)
        {
            if (hold > 0)
                --hold;
            else
                gain = std::min (gain + gainStep, goal);
        }
        else
        {
            gain = std::max (gain - gainStep, goal);
        }
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= gain;
    }

    if (state == State::fadeOutRequested && gain <= 0.0f)
    {
        // An idle stored since the load above stays, instead of being overwritten with silent.
        auto expected = State::fadeOutRequested;
        handshake.compare_exchange_strong (expected, State::silent);
    }
}

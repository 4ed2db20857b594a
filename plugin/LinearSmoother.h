/*
 * Moves a value to its target in equal steps, one per next() call, or at once when rampLength is
 * 0.
 */
#pragma once

#include <cstdint>

// A linear fade counted in samples, used for the bypass crossfade.
struct LinearSmoother
{
    float current = 0.0f;
    float target = 0.0f;
    int32_t countdown = 0;
    float step = 0.0f;
    int32_t rampLength = 0;

    void snapTo (float value) noexcept
    {
        current = target = value;
        countdown = 0;
    }

    void rampTo (float value) noexcept
    {
        // Repeating the same target must not restart a fade under way.
        if (value == target)
            return;
        if (rampLength > 0)
        {
            target = value;
            countdown = rampLength;
            // Starts from the present value, so a reversal at 0.5 still takes the full rampLength,
            // in smaller steps.
            step = (value - current) / static_cast<float> (rampLength);
        }
        else
        {
            snapTo (value);
        }
    }

    bool isRamping() const noexcept { return countdown > 0; }

    float next() noexcept
    {
        if (countdown <= 0)
            return target;
        if (--countdown == 0)
            current = target;
        else
            current += step;
        return current;
    }
};

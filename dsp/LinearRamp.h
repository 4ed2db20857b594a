#pragma once

#include <cmath>
#include <cstdint>

namespace corvane
{

// A linear parameter ramp counted in samples. Every gain and control inside
// the transformer model moves through one, so parameter changes never click.
struct LinearRamp
{
    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    int32_t rampLength = 1;
    int32_t countdown = 0;

    LinearRamp() noexcept = default;
    explicit LinearRamp (float initialValue) noexcept : current (initialValue), target (initialValue) {}

    float advance() noexcept
    {
        if (countdown > 0)
        {
            --countdown;
            current += step;
            // Land exactly on the target whatever the accumulated rounding.
            if (countdown == 0)
                current = target;
        }
        return current;
    }

    // Re-times a ramp in flight so it still ends after `length` samples.
    void setLength (int32_t length) noexcept
    {
        rampLength = length;
        if (current != target) // also true when either is NaN
        {
            step = (target - current) / static_cast<float> (length);
            countdown = length;
        }
        else
        {
            step = 0.0f;
            countdown = 0;
        }
    }

    void setTarget (float value, bool snap) noexcept
    {
        if (snap)
        {
            current = target = value;
            countdown = 0;
            step = 0.0f;
        }
        else if (std::fabs (value - target) >= 1e-9f)
        {
            target = value;
            countdown = rampLength;
            step = (value - current) / static_cast<float> (rampLength);
        }
    }
};

} // namespace corvane

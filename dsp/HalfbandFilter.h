#pragma once

#include <cstdint>

namespace corvane
{

// Symmetric linear-phase half-band low-pass of 53 taps (cut-off at a quarter
// of its rate, group delay 26 samples), the building block of the 2x
// interpolators and decimators. Single precision throughout.
struct HalfbandFilter
{
    static constexpr int32_t length = 53;
    static constexpr int32_t centre = 26;

    float delayLine[length] {};
    int32_t position = 0; // slot of the next input

    // Odd-delay taps h1, h3, ... h25 (mirrored at 52 - j); the even delays
    // other than the centre are zero.
    static constexpr float taps[13] = { 8.679034e-05f, -0.00031347384f, 0.0007960846f, -0.0016901093f,
                                        0.0031999385f, -0.005589597f,   0.009209157f,  -0.014563182f,
                                        0.02249181f,   -0.034691125f,   0.05551601f,   -0.10102597f,
                                        0.31657627f };
    static constexpr float centreTap = 0.49999478f;

    float process (float x) noexcept
    {
        delayLine[position] = x;

        float y = centreTap * delayed (centre);
        for (int32_t t = 0; t < 13; ++t)
        {
            const int32_t j = 2 * t + 1;
            y += taps[t] * (delayed (j) + delayed (length - 1 - j));
        }

        position = position == length - 1 ? 0 : position + 1;
        return y;
    }

    // 2x interpolation by zero-stuffing, 2 process() outputs per input
    // (scaled by 2) into out[2n]; the same bits as process() sample by
    // sample, with the same state afterwards. A stuffed zero contributes
    // nothing to a sum, so each pair costs one product and one 13-tap sum
    // instead of two 27-tap sums. Falls back to process() if the history
    // does not hold zeros where the stuffing put them (a filter also fed
    // through process()).
    void interpolate (const float* in, float* out, int32_t n) noexcept;

    // Every input in[2n] through the filter, every second output kept in
    // out[n]; the same bits and state as process(), computing only the kept
    // outputs.
    void decimate (const float* in, float* out, int32_t n) noexcept;

    void reset() noexcept
    {
        for (auto& sample : delayLine)
            sample = 0.0f;
        position = 0;
    }

private:
    static constexpr int32_t history = length - 1; // the samples an output reaches back to

    void loadHistory (float* window) const noexcept;
    void storeHistory (const float* window, int32_t pushed) noexcept;

    float delayed (int32_t delay) const noexcept
    {
        const int32_t index = position - delay;
        return delayLine[index < 0 ? index + length : index];
    }
};

} // namespace corvane

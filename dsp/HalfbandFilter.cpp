#include "dsp/HalfbandFilter.h"

#include <algorithm>

namespace corvane
{
namespace
{
// Inputs per pass through the linear window (kept on the stack).
constexpr int32_t chunk = 256;
} // namespace

// window[history - d] = the sample pushed d steps ago, for d = 1 ... 52.
void HalfbandFilter::loadHistory (float* window) const noexcept
{
    for (int32_t d = 1; d <= history; ++d)
    {
        const int32_t index = position - d;
        window[history - d] = delayLine[index < 0 ? index + length : index];
    }
}

// The delay line and position as `pushed` calls of process() would leave
// them, the pushed samples being window[history] onwards.
void HalfbandFilter::storeHistory (const float* window, int32_t pushed) noexcept
{
    position = (position + pushed) % length;
    const float* newest = window + history + pushed - 1;
    for (int32_t d = 1; d <= length; ++d)
    {
        const int32_t index = position - d;
        delayLine[index < 0 ? index + length : index] = *(newest - (d - 1));
    }
}

void HalfbandFilter::interpolate (const float* in, float* out, int32_t n) noexcept
{
    float window[history + 2 * chunk];
    for (int32_t done = 0; done < n;)
    {
        const int32_t count = std::min (chunk, n - done);
        loadHistory (window);

        // The stuffed zeros sit at the odd indices of the window.
        bool stuffedHistory = true;
        for (int32_t i = 1; i < history; i += 2)
            stuffedHistory = stuffedHistory && window[i] == 0.0f;
        if (! stuffedHistory)
        {
            for (int32_t k = done; k < done + count; ++k)
            {
                out[2 * k] = 2.0f * process (in[k]);
                out[2 * k + 1] = 2.0f * process (0.0f);
            }
            done += count;
            continue;
        }

        for (int32_t k = 0; k < count; ++k)
        {
            window[history + 2 * k] = in[done + k];
            window[history + 2 * k + 1] = 0.0f;
        }
        for (int32_t k = 0; k < count; ++k)
        {
            // After an input: its odd-delay neighbours are all stuffed zeros.
            const float* even = window + history + 2 * k;
            out[2 * (done + k)] = 2.0f * (centreTap * even[-centre]);

            // After a zero: the centre is a stuffed zero, the odd delays are inputs.
            const float* odd = even + 1;
            float y = taps[0] * (odd[-1] + odd[-(length - 2)]);
            for (int32_t t = 1; t < 13; ++t)
            {
                const int32_t j = 2 * t + 1;
                y += taps[t] * (odd[-j] + odd[-(length - 1 - j)]);
            }
            out[2 * (done + k) + 1] = 2.0f * y;
        }
        storeHistory (window, 2 * count);
        done += count;
    }
}

void HalfbandFilter::decimate (const float* in, float* out, int32_t n) noexcept
{
    float window[history + 2 * chunk];
    for (int32_t done = 0; done < n;)
    {
        const int32_t count = std::min (chunk, n - done);
        loadHistory (window);
        std::copy (in + 2 * done, in + 2 * (done + count), window + history);
        for (int32_t k = 0; k < count; ++k)
        {
            const float* now = window + history + 2 * k;
            float y = centreTap * now[-centre];
            for (int32_t t = 0; t < 13; ++t)
            {
                const int32_t j = 2 * t + 1;
                y += taps[t] * (now[-j] + now[-(length - 1 - j)]);
            }
            out[done + k] = y;
        }
        storeHistory (window, 2 * count);
        done += count;
    }
}

} // namespace corvane

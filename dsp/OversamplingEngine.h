#pragma once

#include "dsp/HalfbandFilter.h"

#include <cstdint>

namespace corvane
{

// The 4x path: two cascaded 2x half-band interpolators up, two decimators
// down (39 host samples of latency in all), and the two work buffers.
//
// The buffers are allocated by prepare only, outside the audio path. When
// prepare returns false the engine holds no buffers, and its owner must not
// process in 4x until a later prepare succeeds.
class OversamplingEngine
{
public:
    OversamplingEngine() = default;
    ~OversamplingEngine();
    OversamplingEngine (OversamplingEngine&& other) noexcept;
    OversamplingEngine& operator= (OversamplingEngine&& other) noexcept;
    OversamplingEngine (const OversamplingEngine&) = delete;
    OversamplingEngine& operator= (const OversamplingEngine&) = delete;

    // Rates, fresh zeroed buffers for blocks of up to maxBlock host samples
    // (a maxBlock below 1 counts as 1) and cleared filters. Returns false,
    // holding no buffers, if the buffers cannot be had.
    bool prepare (float hostRate, int maxBlock) noexcept;

    // Clears the four filters and zeroes both buffers.
    void reset() noexcept;

    bool hasBuffers() const noexcept { return bufferA != nullptr && bufferB != nullptr; }

    // Host samples the buffers hold room for.
    int maxBlock() const noexcept { return capacityA / factor; }

    // in (n host samples) -> bufferB (2n) -> bufferA (4n). Does nothing when
    // n exceeds maxBlock().
    void upsample4x (const float* in, int n) noexcept;
    // bufferA (4n) -> bufferB (2n) -> out (n). Writes silence when n exceeds
    // maxBlock(), rather than reading past the buffers.
    void downsample4x (float* out, int n) noexcept;

    int32_t factor = 4;
    float baseRate = 44100.0f;
    float oversampledRate = 176400.0f;
    HalfbandFilter up1, up2, down1, down2;
    float* bufferA = nullptr; // 4x rate
    int32_t capacityA = 0;
    float* bufferB = nullptr; // 2x rate
    int32_t capacityB = 0;

private:
    void releaseBuffers() noexcept;
};

} // namespace corvane

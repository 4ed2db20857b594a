#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The dry signal lined up with the models' output: the input of the first two
// channels delayed by the models' latency, for the Character fade and the
// bypass crossfade to mix against.
class DryDelay
{
public:
    // The models' latency never exceeds 63 samples.
    static constexpr int lineLength = 64;

    // Sizes the delayed copy for blocks of up to `maxBlockSize`; clears the lines.
    void prepare (int maxBlockSize);
    // Empties the lines; keeps the delay and the allocations.
    void reset() noexcept;
    // Takes effect at once; clamped to 0 ... lineLength - 1.
    void setDelay (int samples) noexcept;
    int delay() const noexcept { return delaySamples; }

    // Writes the next `n` input samples of up to two channels and makes their
    // delayed copy readable through output().
    void process (const float* const* input, int numChannels, int n) noexcept;
    const float* output (int channel) const noexcept { return delayed[static_cast<std::size_t> (channel)].data(); }

private:
    std::array<std::array<float, lineLength>, 2> lines {};
    std::array<std::vector<float>, 2> delayed;
    int32_t writeIndex = 0;
    int32_t delaySamples = 0;
};

#pragma once

#include <cstdint>

namespace corvane
{

// The Oversampling choice, in the parameter's order: hosts keep the index.
enum class Oversampling : int32_t
{
    fourTimes = 0,
    off = 1
};

// What a transformer model is prepared for, in the manner of juce::dsp's
// ProcessSpec: the host rate, the largest slice it will be handed and the
// oversampling it runs at.
struct ModelSpec
{
    float sampleRate = 44100.0f;
    int maximumBlockSize = 512;
    Oversampling oversampling = Oversampling::off;
};

} // namespace corvane

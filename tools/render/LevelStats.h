/*
 * Reduces a buffer to its largest absolute sample and its root mean square, with the channels
 * pooled into one mean.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Peak and RMS over every channel, in dBFS (-inf for silence).
struct LevelStats
{
    double peakDb = -INFINITY;
    double rmsDb = -INFINITY;
};

inline LevelStats measureLevels (const juce::AudioBuffer<float>& samples)
{
    const double peak = samples.getMagnitude (0, samples.getNumSamples());
    double sumSquares = 0.0;
    // Zero for an empty buffer, which the return line tests to avoid dividing by it.
    const auto count = static_cast<double> (samples.getNumSamples()) * samples.getNumChannels();
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
    {
        const float* x = samples.getReadPointer (ch);
        for (int i = 0; i < samples.getNumSamples(); ++i)
            sumSquares += (double) x[i] * x[i];
    }
    // 1.0 gives 0 dB and 0.5 about -6.02.
    auto toDb = [] (double v) { return v > 0.0 ? 20.0 * std::log10 (v) : -INFINITY; };
    return { toDb (peak), count > 0 ? toDb (std::sqrt (sumSquares / count)) : -INFINITY };
}

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

// Peak and RMS over every channel, in dBFS (-inf for silence), taken over the
// finite samples; non-finite ones (NaN, infinity) are only counted.
struct LevelStats
{
    double peakDb = -INFINITY;
    double rmsDb = -INFINITY;
    juce::int64 nonFiniteSamples = 0;
    juce::int64 samples = 0;       // all of them, every channel
    juce::int64 pastFullScale = 0; // beyond +-1: an integer file clips them
};

// Gathers LevelStats a block at a time, so any length can be measured.
class LevelMeter
{
public:
    // The first `count` frames of every channel of `samples`.
    void add (const juce::AudioBuffer<float>& samples, int count)
    {
        for (int ch = 0; ch < samples.getNumChannels(); ++ch)
        {
            const float* x = samples.getReadPointer (ch);
            for (int i = 0; i < count; ++i)
            {
                if (! std::isfinite (x[i]))
                {
                    ++nonFinite;
                    continue;
                }
                peak = std::max (peak, std::abs (x[i]));
                pastFullScale += std::abs (x[i]) > 1.0f ? 1 : 0;
                sumSquares += (double) x[i] * x[i];
                ++finite;
            }
        }
    }

    LevelStats stats() const
    {
        auto toDb = [] (double v) { return v > 0.0 ? 20.0 * std::log10 (v) : -INFINITY; };
        return { toDb (peak), finite > 0 ? toDb (std::sqrt (sumSquares / (double) finite)) : -INFINITY, nonFinite, finite + nonFinite,
                 pastFullScale };
    }

private:
    float peak = 0.0f;
    double sumSquares = 0.0;
    juce::int64 finite = 0, nonFinite = 0, pastFullScale = 0;
};

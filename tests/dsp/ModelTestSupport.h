#pragma once

#include "dsp/Characters.h"
#include "dsp/TransformerModel.h"
#include "tests/dsp/ModelInternals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Helpers shared by the transformer model tests: building a prepared model
// for a character, driving it with signals and measuring tones in its output.
namespace modeltest
{
using corvane::TransformerChannel;

using corvane::Oversampling;
inline constexpr Oversampling fourTimes = Oversampling::fourTimes;
inline constexpr Oversampling off = Oversampling::off;

inline const char* modeName (Oversampling mode)
{
    return mode == fourTimes ? "4x" : "Off";
}

// Names the cases of a test run in both oversampling modes.
inline std::string modeTestName (const ::testing::TestParamInfo<Oversampling>& info)
{
    return modeName (info.param);
}

// A model with character 0 (Jensen), 1 (Neve) or 2 (FINEMET) applied and
// prepared. Held on the heap: the model is large and not movable.
inline std::unique_ptr<TransformerChannel> makeModel (int character, float rate, Oversampling mode, int maxBlock = 512)
{
    auto model = std::make_unique<TransformerChannel>();
    model->setCharacter (corvane::characters.at (static_cast<size_t> (character)));
    model->prepareToPlay ({ rate, maxBlock, mode });
    return model;
}

inline std::vector<float> sine (float amplitude, double frequency, double rate, int count)
{
    std::vector<float> x (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        x[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (2.0 * std::numbers::pi * frequency * i / rate));
    return x;
}

// Runs a signal through the model in place, in slices of at most `slice`.
inline void process (TransformerChannel& model, std::vector<float>& signal, int slice = 512)
{
    const int total = static_cast<int> (signal.size());
    for (int pos = 0; pos < total; pos += slice)
        model.processChunk (signal.data() + pos, signal.data() + pos, std::min (slice, total - pos));
}

// Amplitude of the component at `frequency` in y[start, start + count); the
// window should hold a whole number of its periods.
inline double toneAmplitude (const std::vector<float>& y, int start, int count, double frequency, double rate)
{
    double s = 0.0, c = 0.0;
    for (int i = start; i < start + count; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * frequency * i / rate;
        s += y[static_cast<size_t> (i)] * std::sin (phase);
        c += y[static_cast<size_t> (i)] * std::cos (phase);
    }
    return 2.0 * std::sqrt (s * s + c * c) / count;
}

inline double toDb (double ratio) { return 20.0 * std::log10 (ratio); }

// Steady-state response to a sine: one second in, the second half analysed.
// Fills the fundamental's gain in dB and, if asked, the level of the third
// harmonic relative to the fundamental in dB.
inline double sineGainDb (TransformerChannel& model, float amplitude, double frequency, double* thirdHarmonicDb = nullptr)
{
    const double rate = internals (model).sampleRate;
    const int total = static_cast<int> (rate);
    auto y = sine (amplitude, frequency, rate, total);
    process (model, y);
    const double fundamental = toneAmplitude (y, total / 2, total / 2, frequency, rate);
    if (thirdHarmonicDb != nullptr)
        *thirdHarmonicDb = toDb (toneAmplitude (y, total / 2, total / 2, 3.0 * frequency, rate) / fundamental);
    return toDb (fundamental / amplitude);
}
} // namespace modeltest

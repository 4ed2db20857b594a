/*
 * Plans a sine that fits a whole number of cycles into its analysis block, and renders it as
 * samples. planTone settles the block length and cycle count first, derives the frequency really
 * played from them, and then sizes the fade and settling time by that frequency. renderTone works
 * from the cycle count and lengths, not from the frequency.
 */
#include "TestTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace
{
int samplesFor (double seconds, double cycles, double frequency, double sampleRate)
{
    return (int) std::ceil (std::max (seconds, cycles / frequency) * sampleRate);
}
} // namespace

TestTone planTone (double frequency, double levelDb, double sampleRate, const ToneTiming& timing)
{
    TestTone tone;
    tone.amplitude = std::pow (10.0, levelDb / 20.0);
    const int wanted = samplesFor (timing.analysisSeconds, timing.analysisCycles, frequency, sampleRate);
    tone.cycles = std::max (1, (int) std::ceil (frequency * wanted / sampleRate));
    tone.analysisLength = std::max (4, (int) std::lround (tone.cycles * sampleRate / frequency));
    // Moves up to the next cycle count with no common factor: 15000 Hz at 48 kHz starts with 750
    // cycles in 2400 samples and ends at 751, which plays at 15020 Hz.
    if (timing.coprimeCycles)
        while (std::gcd (tone.cycles, tone.analysisLength) != 1)
            ++tone.cycles;
    tone.frequency = tone.cycles * sampleRate / tone.analysisLength;
    tone.fadeLength = samplesFor (timing.fadeSeconds, timing.fadeCycles, tone.frequency, sampleRate);
    tone.leadIn = tone.fadeLength + samplesFor (timing.settleSeconds, timing.settleCycles, tone.frequency, sampleRate);
    return tone;
}

std::vector<float> renderTone (const TestTone& tone, int length)
{
    std::vector<float> samples ((size_t) std::max (length, 0), 0.0f);
    const int end = std::min (length, tone.totalLength());
    // The phase advances by a whole number of turns per analysis block: an
    // index taken modulo the block keeps the angle small and exact.
    const double step = 2.0 * std::numbers::pi / tone.analysisLength;
    for (int i = 0; i < end; ++i)
    {
        const long long turn = (long long) i * tone.cycles % tone.analysisLength;
        double gain = tone.amplitude;
        // The gain starts at 0 and passes half the amplitude midway through the fade.
        if (i < tone.fadeLength)
            gain *= 0.5 - 0.5 * std::cos (std::numbers::pi * i / tone.fadeLength);
        samples[(size_t) i] = (float) (gain * std::sin (step * (double) turn));
    }
    return samples;
}

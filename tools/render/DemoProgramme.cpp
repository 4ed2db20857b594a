#include "DemoProgramme.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double tempo = 96.0; // beats per minute
constexpr int bars = 4;

double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

// One eighth-note bass pattern per bar, over A minor, F, C and G.
constexpr int bassNotes[bars][8] { { 33, 33, 45, 33, 36, 33, 40, 38 },
                                   { 29, 29, 41, 29, 33, 29, 36, 34 },
                                   { 36, 36, 48, 36, 40, 36, 43, 41 },
                                   { 31, 31, 43, 31, 35, 31, 38, 36 } };
constexpr int chordNotes[bars][3] { { 57, 60, 64 }, { 53, 57, 60 }, { 55, 60, 64 }, { 55, 59, 62 } };

// A sine whose pitch falls from 170 Hz to 50 Hz; t: seconds since the hit.
float kick (double t)
{
    const double phase = twoPi * (50.0 * t + 120.0 / 30.0 * (1.0 - std::exp (-t * 30.0)));
    return static_cast<float> (std::sin (phase) * std::exp (-t * 9.0));
}
} // namespace

AudioClip makeDemoProgramme (double sampleRate)
{
    const double beat = 60.0 / tempo;
    const double barLength = 4.0 * beat;
    const double total = bars * barLength * 1.25; // four bars, then the last chord rings out
    const int length = static_cast<int> (total * sampleRate);

    AudioClip clip;
    clip.sampleRate = sampleRate;
    clip.samples.setSize (2, length);
    auto* left = clip.samples.getWritePointer (0);
    auto* right = clip.samples.getWritePointer (1);

    double bassPhase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const int bar = std::min (static_cast<int> (t / barLength), bars - 1);
        const double inBar = t - bar * barLength;

        // Bass: a rounded saw-ish tone (two harmonics), each eighth note plucked.
        const double eighth = beat / 2.0;
        const int step = std::min (static_cast<int> (inBar / eighth), 7);
        const double sinceNote = inBar - step * eighth;
        const bool playing = t < bars * barLength;
        bassPhase += twoPi * midiToHz (bassNotes[bar][step]) / sampleRate;
        const double bassEnvelope = playing ? std::exp (-sinceNote * 6.0) * std::min (1.0, sinceNote * 400.0) : 0.0;
        const double bass = bassEnvelope * (std::sin (bassPhase) + 0.35 * std::sin (2.0 * bassPhase) + 0.12 * std::sin (3.0 * bassPhase));

        // Kick on every beat.
        const double sinceBeat = std::fmod (t, beat);
        const double kickSample = playing ? kick (sinceBeat) : 0.0;

        // Chord: slow attack, held, last one rings out.
        const double chordEnvelope = std::min (1.0, inBar / 0.3) * (playing ? 1.0 : std::exp (-(t - bars * barLength) * 1.5));
        double chordL = 0.0, chordR = 0.0;
        for (int v = 0; v < 3; ++v)
        {
            const double f = midiToHz (chordNotes[bar][v]);
            const double tone = std::sin (twoPi * f * t) + 0.2 * std::sin (twoPi * 2.0 * f * t + 0.3);
            chordL += tone * (v == 0 ? 0.45 : 0.3);
            chordR += tone * (v == 2 ? 0.45 : 0.3);
        }

        const double mono = 0.32 * bass + 0.5 * kickSample;
        left[i] = static_cast<float> (mono + 0.09 * chordEnvelope * chordL);
        right[i] = static_cast<float> (mono + 0.09 * chordEnvelope * chordR);
    }
    return clip;
}

#pragma once

#include <vector>

// A stepped-sine test tone: it fades in, holds until the system under test
// has settled, then holds for an analysis block that spans a whole number of
// its cycles. With the frequency set so that the block holds exactly
// `cycles` of them, the settled output repeats every block, so every
// harmonic and every alias of one falls exactly on a bin of the block's
// transform and nothing leaks between bins.
struct TestTone
{
    double frequency = 1000.0; // Hz, as played: cycles * rate / analysisLength
    double amplitude = 0.1;    // peak, 1.0 = 0 dBFS
    int cycles = 1;            // whole cycles in the analysis block
    int analysisLength = 0;    // samples
    int fadeLength = 0;        // samples of the raised-cosine fade-in
    int leadIn = 0;            // samples before the analysis block (fade and settling)
    // The tone plays on past the block: a latency-compensated output sample
    // depends on input after it (the oversampling filters are symmetric), so
    // the block's last samples must not hear the tone stop.
    static constexpr int tailLength = 256;

    int totalLength() const noexcept { return leadIn + analysisLength + tailLength; }
};

// How long a tone plays, in seconds or in its own cycles, whichever is longer.
struct ToneTiming
{
    double fadeSeconds = 0.03, fadeCycles = 10.0;
    double settleSeconds = 0.15, settleCycles = 8.0;
    double analysisSeconds = 0.05, analysisCycles = 1.0;
    // Pick a cycle count sharing no factor with the block length, so that no
    // two harmonic orders alias onto the same bin (the aliasing test).
    bool coprimeCycles = false;
};

// The tone nearest `frequency` Hz at `levelDb` dBFS (peak) at `sampleRate`.
TestTone planTone (double frequency, double levelDb, double sampleRate, const ToneTiming& timing);

// The tone's samples, fade-in first; `length` may exceed the tone, and the
// rest is silence.
std::vector<float> renderTone (const TestTone& tone, int length);

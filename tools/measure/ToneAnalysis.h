#pragma once

#include <array>
#include <complex>
#include <vector>

// What one analysis block of a stepped-sine response holds. The block must
// span exactly `cycles` cycles of the tone (TestTone), so that every
// harmonic and alias sits on one bin of its spectrum (realSpectrum).
struct ToneAnalysis
{
    std::complex<double> fundamental; // peak amplitude and phase (cosine reference)
    // Peak amplitudes of harmonics 2 to 9 relative to the fundamental; NaN
    // for those at or above half the sample rate.
    std::array<double, 8> harmonics {};
    double thd = 0.0;              // every harmonic below half the rate, over the fundamental (a ratio)
    double nonHarmonicPower = 0.0; // every other bin but DC, over the fundamental's power
};

using Spectrum = std::vector<std::complex<double>>;

// `spectrum` is realSpectrum of a block of `length` samples.
ToneAnalysis analyseTone (const Spectrum& spectrum, int length, int cycles);

// A harmonic order that folds back below half the sample rate: where it
// lands and how loud it is.
struct AliasComponent
{
    int order = 0;
    int bin = 0;
    double level = 0.0; // peak amplitude relative to the fundamental
};

// The aliases of harmonic orders 2 to `highestOrder` that land on bins no
// lower order or in-band harmonic holds, in order of their harmonic order.
std::vector<AliasComponent> aliasComponents (const Spectrum& spectrum, int length, int cycles, int highestOrder);

// 20 log10, with a floor instead of minus infinity, for the reports.
double decibels (double ratio);

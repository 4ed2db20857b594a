/*
 * Splits a spectrum's power into fundamental, harmonics and remainder, and separately lists
 * harmonics folded back from above half the rate. Both analyses find order n from bin n * `cycles`
 * and divide by the fundamental, so that bin must not be zero. The results are plain ratios, which
 * decibels turns into levels.
 */
#include "ToneAnalysis.h"

#include <cmath>
#include <limits>
#include <set>

ToneAnalysis analyseTone (const Spectrum& spectrum, int length, int cycles)
{
    ToneAnalysis a;
    const int nyquistBin = length / 2;
    a.fundamental = spectrum[(size_t) cycles];
    const double fundamentalPower = std::norm (a.fundamental);

    double harmonicPower = 0.0, totalPower = 0.0;
    for (int bin = 1; bin <= nyquistBin; ++bin)
        totalPower += std::norm (spectrum[(size_t) bin]);
    for (int order = 2; 2LL * order * cycles < length; ++order)
    {
        const double power = std::norm (spectrum[(size_t) (order * cycles)]);
        harmonicPower += power;
        if (order <= 9)
            a.harmonics[(size_t) order - 2] = std::sqrt (power / fundamentalPower);
    }
    for (int order = 2; order <= 9; ++order)
        if (2 * order * cycles >= length)
            a.harmonics[(size_t) order - 2] = std::numeric_limits<double>::quiet_NaN();
    a.thd = std::sqrt (harmonicPower / fundamentalPower);
    // Rounding can leave this difference slightly below zero, hence the clamp.
    a.nonHarmonicPower = std::max (0.0, totalPower - harmonicPower - fundamentalPower) / fundamentalPower;
    return a;
}

std::vector<AliasComponent> aliasComponents (const Spectrum& spectrum, int length, int cycles, int highestOrder)
{
    std::vector<AliasComponent> found;
    std::set<int> taken { 0, cycles };
    const double fundamental = std::abs (spectrum[(size_t) cycles]);
    for (int order = 2; order <= highestOrder; ++order)
    {
        // With length 48 and cycles 10, order 3 wraps to 30 and folds to bin 18.
        const long long wrapped = (long long) order * cycles % length;
        const int bin = (int) std::min<long long> (wrapped, length - wrapped);
        const bool inBand = 2LL * order * cycles < length;
        // The insert runs first, so an in-band harmonic claims its bin without being reported.
        if (! taken.insert (bin).second || inBand)
            continue;
        found.push_back ({ order, bin, std::abs (spectrum[(size_t) bin]) / fundamental });
    }
    return found;
}

double decibels (double ratio)
{
    // The floor comes out as -240 dB.
    return 20.0 * std::log10 (std::max (ratio, 1e-12));
}

#include "Spectrum.h"

#include <cmath>
#include <deque>
#include <numbers>

namespace
{
using Complex = std::complex<double>;

// e^(-2 pi i k / n) for k < count, each from its own angle: a running
// product would drift.
std::vector<Complex> unitRoots (size_t n, size_t count)
{
    std::vector<Complex> roots (count);
    for (size_t k = 0; k < count; ++k)
        roots[k] = std::polar (1.0, -2.0 * std::numbers::pi * (double) k / (double) n);
    return roots;
}

// In place; x.size() is a power of two and twiddles its unitRoots (n, n / 2).
void radix2 (std::vector<Complex>& x, const std::vector<Complex>& twiddles)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const size_t stride = n / len;
        for (size_t start = 0; start < n; start += len)
            for (size_t k = 0; k < len / 2; ++k)
            {
                const Complex a = x[start + k], b = x[start + k + len / 2] * twiddles[k * stride];
                x[start + k] = a + b;
                x[start + k + len / 2] = a - b;
            }
    }
}

bool isPowerOfTwo (size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// What a transform of one length needs, made once: a measurement analyses
// many blocks of the same length. Bluestein's method turns the transform
// into a convolution with a chirp, done by radix 2 at a power-of-two length m.
struct Plan
{
    size_t n = 0, m = 0;
    std::vector<Complex> twiddles;      // for radix 2 at length m
    std::vector<Complex> chirp;         // Bluestein only: e^(-i pi k^2 / n)
    std::vector<Complex> chirpSpectrum; // Bluestein only: transform of the conjugate chirp

    explicit Plan (size_t length)
        : n (length),
          m (length)
    {
        if (! isPowerOfTwo (n))
        {
            m = 1;
            while (m < 2 * n - 1)
                m <<= 1;
        }
        twiddles = unitRoots (m, m / 2);
        if (m == n)
            return;
        chirp.resize (n);
        for (size_t k = 0; k < n; ++k)
        {
            // k^2 mod 2n keeps the angle small, so it stays exact for long blocks.
            const auto k2 = (unsigned long long) k * k % (2 * n);
            chirp[k] = std::polar (1.0, -std::numbers::pi * (double) k2 / (double) n);
        }
        chirpSpectrum.assign (m, {});
        chirpSpectrum[0] = std::conj (chirp[0]);
        for (size_t k = 1; k < n; ++k)
            chirpSpectrum[k] = chirpSpectrum[m - k] = std::conj (chirp[k]);
        radix2 (chirpSpectrum, twiddles);
    }

    std::vector<Complex> transform (std::vector<Complex> x) const
    {
        if (m == n)
        {
            radix2 (x, twiddles);
            return x;
        }
        std::vector<Complex> a (m);
        for (size_t k = 0; k < n; ++k)
            a[k] = x[k] * chirp[k];
        radix2 (a, twiddles);
        for (size_t k = 0; k < m; ++k)
            a[k] = std::conj (a[k] * chirpSpectrum[k]);
        radix2 (a, twiddles); // the inverse, through conjugation
        for (size_t k = 0; k < n; ++k)
            x[k] = std::conj (a[k]) / (double) m * chirp[k];
        return x;
    }
};

// The few lengths in use on this thread, newest first.
const Plan& planFor (size_t n)
{
    thread_local std::deque<Plan> plans;
    for (auto it = plans.begin(); it != plans.end(); ++it)
        if (it->n == n)
        {
            if (it != plans.begin())
            {
                Plan found = std::move (*it);
                plans.erase (it);
                plans.push_front (std::move (found));
            }
            return plans.front();
        }
    plans.emplace_front (n);
    if (plans.size() > 6)
        plans.pop_back();
    return plans.front();
}

// Scales a transform's bin to the peak amplitude of the sinusoid it holds.
double binScale (size_t k, size_t length)
{
    // DC and (for an even length) the last bin have no mirror image.
    const bool single = k == 0 || 2 * k == length;
    return (single ? 1.0 : 2.0) / (double) length;
}
} // namespace

std::vector<Complex> discreteFourierTransform (std::vector<Complex> x)
{
    if (x.size() <= 1)
        return x;
    return planFor (x.size()).transform (std::move (x));
}

std::vector<Complex> realSpectrum (const float* samples, int length)
{
    auto X = discreteFourierTransform (std::vector<Complex> (samples, samples + length));
    std::vector<Complex> bins ((size_t) length / 2 + 1);
    for (size_t k = 0; k < bins.size(); ++k)
        bins[k] = X[k] * binScale (k, (size_t) length);
    return bins;
}

Complex spectrumBin (const float* samples, int length, int bin)
{
    Complex sum;
    for (int i = 0; i < length; ++i)
    {
        // The angle from the index modulo the block stays small and exact.
        const auto turn = (long long) i * bin % length;
        sum += (double) samples[i] * std::polar (1.0, -2.0 * std::numbers::pi * (double) turn / (double) length);
    }
    return sum * binScale ((size_t) bin, (size_t) length);
}

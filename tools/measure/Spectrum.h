#pragma once

#include <complex>
#include <vector>

// The discrete Fourier transform of a block of any length, in double
// precision: radix 2 for powers of two, Bluestein's chirp transform through
// radix 2 for every other length. X[k] = sum x[n] e^(-2 pi i k n / N).
std::vector<std::complex<double>> discreteFourierTransform (std::vector<std::complex<double>> x);

// The one-sided spectrum of `length` real samples: for each bin 0 ... length/2
// the peak amplitude and phase (radians, cosine reference) of the sinusoid it
// holds, so a full-scale sine that fits the block a whole number of times
// reads 1.0 in its bin.
std::vector<std::complex<double>> realSpectrum (const float* samples, int length);

// One bin of realSpectrum, for when only the tone itself is wanted.
std::complex<double> spectrumBin (const float* samples, int length, int bin);

#pragma once

#include <cstdint>

namespace corvane
{

// Coefficients and state of the output network's filter: a source resistance
// Rs driving a series leakage inductance L into the winding capacitance C, the
// load Rl and an optional Zobel network (Rz in series with Cz), taken to the
// z-domain by the bilinear transform. Up to third order, run in transposed
// direct form II in single precision.
struct WDFResonanceFilter
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
    float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f; // a0 stays 1; the update ignores it
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
    float spare[4] {};

    // What the last design used; nothing reads these while processing.
    float designL = 0.001f;
    float designC = 1e-12f;
    float designRs = 150.0f;
    float designRl = 10000.0f;
    float designRz = 0.0f;
    float designCz = 0.0f;
    float designRate = 44100.0f;
    bool zobelActive = false;
    bool autoDamped = false;    // damping was added to an overly sharp resonance
    bool sourceCoupled = false; // the second-order design carries the interwinding zero
    float couplingTimeConstant = 0.0f; // s
    int32_t order = 2;          // 0 (resistive divider), 2 or 3

    // Designs the network without prewarping; falls back to the second-order
    // network when the Zobel values are not both positive. Sets the
    // coefficients and order only (and clears zobelActive in that fallback).
    void computeCoefficients3rdOrder (float rate, float L, float C, float Rs, float Rl, float Rz, float Cz) noexcept;

    // Second-order network with an optional numerator zero of time constant
    // tau (tau = 0: no zero).
    void computeCoefficients2ndOrder (float rate, float L, float C, float Rs, float Rl, float tau) noexcept;

    // The divider Rl / (Rs + Rl), for a resonance too close to Nyquist.
    void setResistiveDivider (float Rs, float Rl) noexcept;

    float process (float x) noexcept
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y + s3;
        s3 = b3 * x - a3 * y;
        return y;
    }

    void reset() noexcept;
};

} // namespace corvane

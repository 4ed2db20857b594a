/*
 * Turns the output network's component values into coefficients for the recursion in process().
 * Each design overwrites every coefficient and the order but leaves the memory s1 to s3 alone;
 * reset clears that and keeps the coefficients. Unused higher terms must be zeroed, because
 * process() runs them whatever the order.
 */
#include "dsp/WDFResonanceFilter.h"

namespace corvane
{

void WDFResonanceFilter::computeCoefficients2ndOrder (float rate, float L, float C, float Rs, float Rl, float tau) noexcept
{
    const double K = 2.0 * static_cast<double> (rate);
    const double l = L, c = C, rs = Rs, rl = Rl, t = tau;

    const double e2 = l * c * rl * (K * K);
    const double e1 = (c * rs * rl + l) * K;
    const double e0 = rs + rl;
    // Dividing by the undelayed denominator term makes a0 exactly 1, as process() assumes. Gain at
    // DC is Rl / (Rs + Rl), about 0.985 for 150 and 10000 ohms.
    const double g = 1.0 / (e2 + e1 + e0);

    b0 = static_cast<float> (rl * (1.0 + K * t) * g);
    b1 = static_cast<float> (2.0 * rl * g);
    b2 = static_cast<float> (rl * (1.0 - K * t) * g);
    b3 = 0.0f;
    a0 = 1.0f;
    a1 = static_cast<float> ((2.0 * e0 - 2.0 * e2) * g);
    a2 = static_cast<float> ((e2 - e1 + e0) * g);
    a3 = 0.0f;
    order = 2;
}

void WDFResonanceFilter::computeCoefficients3rdOrder (float rate, float L, float C, float Rs, float Rl, float Rz, float Cz) noexcept
{
    if (Rz <= 0.0f || Cz <= 0.0f)
    {
        computeCoefficients2ndOrder (rate, L, C, Rs, Rl, 0.0f);
        zobelActive = false;
        return;
    }

    const double K = 2.0 * static_cast<double> (rate);
    const double l = L, c = C, rs = Rs, rl = Rl, rz = Rz, cz = Cz;

    // s, s^2 and s^3 coefficients of the network's denominator.
    const double d1 = rs * rz * cz + rs * c * rl + rs * cz * rl + l + rl * rz * cz;
    const double d2 = rs * rz * cz * c * rl + l * rz * cz + l * c * rl + l * cz * rl;
    const double d3 = l * rz * cz * c * rl;

    // With s = K(1 - q)/(1 + q), q = z^-1, and everything multiplied by (1 + q)^3, the powers q^0
    // to q^3 weight A by 1, 3, 3, 1; w by 1, 1, -1, -1; u by 1, -1, -1, 1; r by 1, -3, 3, -1.
    const double w = d1 * K;
    const double u = d2 * (K * K);
    const double r = d3 * (K * K * K);
    const double A = rs + rl;
    const double z = rz * rl * cz * K;
    const double g = 1.0 / (A + w + u + r);

    b0 = static_cast<float> ((rl + z) * g);
    b1 = static_cast<float> ((3.0 * rl + z) * g);
    b2 = static_cast<float> ((3.0 * rl - z) * g);
    b3 = static_cast<float> ((rl - z) * g);
    a0 = 1.0f;
    a1 = static_cast<float> ((3.0 * A + w - u - 3.0 * r) * g);
    a2 = static_cast<float> ((3.0 * A - w - u + 3.0 * r) * g);
    a3 = static_cast<float> ((A - w + u - r) * g);
    order = 3;
}

void WDFResonanceFilter::setResistiveDivider (float Rs, float Rl) noexcept
{
    // Memory left by an earlier design drains out through s1 within three samples.
    b0 = Rl / (Rs + Rl);
    b1 = b2 = b3 = 0.0f;
    a0 = 1.0f;
    a1 = a2 = a3 = 0.0f;
    order = 0;
}

void WDFResonanceFilter::reset() noexcept
{
    s1 = s2 = s3 = 0.0f;
    for (auto& s : spare)
        s = 0.0f;
}

} // namespace corvane

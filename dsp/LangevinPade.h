#pragma once

#include <cmath>

namespace corvane
{

// The Langevin function L(x) = coth x - 1/x and its derivative: the
// anhysteretic curve of the hysteresis model.
struct LangevinPade
{
    struct Value
    {
        double value; // L(x)
        double slope; // L'(x)
    };

    static Value evaluate (double x) noexcept
    {
        const double ax = std::abs (x);

        if (ax < 0.3)
        {
            // coth x - 1/x cancels catastrophically near 0, so use the first
            // ten Maclaurin terms of L(x)/x and of L'(x), both in x^2.
            const double x2 = x * x;
            const double p = 1.0 / 3.0 + x2 * (-0.022222222222222223 + x2 * (0.0021164021164021165
                           + x2 * (-0.00021164021164021165 + x2 * (2.1377799155576935e-05
                           + x2 * (-2.1644042808063972e-06 + x2 * (2.1925947851873778e-07
                           + x2 * (-2.2214608789979678e-08 + x2 * (2.2507846516808994e-09
                           + x2 * -2.2805151204592183e-10))))))));
            const double q = 1.0 / 3.0 + x2 * (-0.06666666666666667 + x2 * (0.010582010582010581
                           + x2 * (-0.0014814814814814814 + x2 * (0.0001924001924001924
                           + x2 * (-2.380844708887037e-05 + x2 * (2.8503732207435913e-06
                           + x2 * (-3.332191318496952e-07 + x2 * (3.8263339078575285e-08
                           + x2 * -4.332978728872515e-09))))))));
            return { x * p, q };
        }

        if (ax <= 20.0)
        {
            const double s = std::sinh (x);
            return { 1.0 / std::tanh (x) - 1.0 / x, 1.0 / (x * x) - 1.0 / (s * s) };
        }

        // coth x equals +-1 to double precision here; sinh would only overflow.
        const double sign = x > 0.0 ? 1.0 : -1.0;
        return { sign - 1.0 / x, 1.0 / (x * x) };
    }
};

} // namespace corvane

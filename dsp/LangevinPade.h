#pragma once

#include <cmath>

namespace corvane
{

// The Langevin function L(x) = coth x - 1/x and its derivative: the
// anhysteretic curve of the hysteresis model.
//
// The series and the asymptotic form are templates over the number type, so
// the fast kernel's vector lanes run the very operations of the double path
// in its order and get its bits.
struct LangevinPade
{
    template <typename T>
    struct ValueOf
    {
        T value; // L(x)
        T slope; // L'(x)
    };
    using Value = ValueOf<double>;

    // Below this |x| the series serves; above asymptoticFrom the asymptotic
    // form; between them the hyperbolic functions.
    static constexpr double seriesBelow = 0.3;
    static constexpr double asymptoticFrom = 20.0;

    static Value evaluate (double x) noexcept
    {
        const double ax = std::abs (x);

        if (ax < seriesBelow)
            return series (x);

        if (ax <= asymptoticFrom)
        {
            const double s = std::sinh (x);
            return { 1.0 / std::tanh (x) - 1.0 / x, 1.0 / (x * x) - 1.0 / (s * s) };
        }

        return asymptotic (x, x > 0.0 ? 1.0 : -1.0);
    }

    // coth x - 1/x cancels catastrophically near 0, so the first ten
    // Maclaurin terms of L(x)/x and of L'(x), both in x^2.
    template <typename T>
    static ValueOf<T> series (T x) noexcept
    {
        const T x2 = x * x;
        const T p = 1.0 / 3.0 + x2 * (-0.022222222222222223 + x2 * (0.0021164021164021165
                  + x2 * (-0.00021164021164021165 + x2 * (2.1377799155576935e-05
                  + x2 * (-2.1644042808063972e-06 + x2 * (2.1925947851873778e-07
                  + x2 * (-2.2214608789979678e-08 + x2 * (2.2507846516808994e-09
                  + x2 * -2.2805151204592183e-10))))))));
        const T q = 1.0 / 3.0 + x2 * (-0.06666666666666667 + x2 * (0.010582010582010581
                  + x2 * (-0.0014814814814814814 + x2 * (0.0001924001924001924
                  + x2 * (-2.380844708887037e-05 + x2 * (2.8503732207435913e-06
                  + x2 * (-3.332191318496952e-07 + x2 * (3.8263339078575285e-08
                  + x2 * -4.332978728872515e-09))))))));
        return { x * p, q };
    }

    // Beyond asymptoticFrom coth x equals sign (+-1) to double precision;
    // sinh would only overflow.
    template <typename T>
    static ValueOf<T> asymptotic (T x, T sign) noexcept
    {
        return { sign - 1.0 / x, 1.0 / (x * x) };
    }
};

} // namespace corvane

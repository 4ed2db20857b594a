#pragma once

// e^(2t) - 1 in vector lanes, for the hyperbolic range of the Langevin
// function: one exponential serves both coth and 1/sinh^2 there.

#include "dsp/Lanes.h"

#include <bit>
#include <cstddef>

namespace corvane::lanes
{
// t, t^2, t^4 and t^8.
template <typename V>
struct Powers
{
    V t1, t2, t4, t8;

    EMBERLINE_LANES explicit Powers (V t) noexcept : t1 (t), t2 (t * t), t4 (t2 * t2), t8 (t4 * t4) {}

    template <size_t P>
    EMBERLINE_LANES V get() const noexcept
    {
        static_assert (P == 1 || P == 2 || P == 4 || P == 8);
        if constexpr (P == 1)
            return t1;
        else if constexpr (P == 2)
            return t2;
        else if constexpr (P == 4)
            return t4;
        else
            return t8;
    }
};

// Sum of c[First + i] t^i for i < Count by Estrin's scheme: the dependency
// chain grows with log2 of the degree instead of the degree.
template <size_t First, size_t Count, typename V, size_t N>
EMBERLINE_LANES V polynomial (const double (&c)[N], const Powers<V>& t) noexcept
{
    static_assert (First + Count <= N && Count <= 16);
    if constexpr (Count == 1)
    {
        return splat<V> (c[First]);
    }
    else
    {
        constexpr size_t half = std::bit_floor (Count - 1);
        return polynomial<First, half> (c, t) + polynomial<First + half, Count - half> (c, t) * t.template get<half>();
    }
}

template <typename V, size_t N>
EMBERLINE_LANES V polynomial (const double (&c)[N], V t) noexcept
{
    return polynomial<0, N> (c, Powers<V> (t));
}

// e^(2t) - 1 for t in [0.3, 20]: 2t = k ln2 + r with |r| <= ln2 / 2, then
// 2^k (e^r - 1) + (2^k - 1), with e^r - 1 from its Taylor series to r^13
// (truncation below 1e-17 relative). About one unit in the last place.
template <typename V>
EMBERLINE_LANES V expm1OfTwice (V t) noexcept
{
    using Bits = BitsOf<V>;
    static constexpr double taylor[] = { 1.0 / 2, 1.0 / 6, 1.0 / 24, 1.0 / 120, 1.0 / 720, 1.0 / 5040, 1.0 / 40320,
                                         1.0 / 362880, 1.0 / 3628800, 1.0 / 39916800, 1.0 / 479001600,
                                         1.0 / 6227020800.0 };
    const V shifter = splat<V> (0x1.8p52); // adding it rounds to an integer
    const V shifted = t * (2.0 * 1.4426950408889634) + shifter;
    const V k = shifted - shifter;
    const Bits kBits = reinterpret_cast<Bits> (shifted) - reinterpret_cast<Bits> (shifter);
    // ln 2 split so that k * ln2Hi is exact.
    const V r = ((t + t) - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;

    const V expm1R = r + (r * r) * polynomial (taylor, r);
    const V scale = reinterpret_cast<V> ((kBits + 1023) << 52);
    return scale * expm1R + (scale - 1.0);
}
} // namespace corvane::lanes

#pragma once

// Vectors of doubles in GCC vector extensions, and the few lane-wise helpers
// the lockstep solver needs beyond the built-in operators. Every operation is
// lane-wise IEEE arithmetic (no fused multiply-adds: the build forbids
// contraction), so a result is the same bits at any vector width.

#include <cstddef>
#include <cstdint>

// Everything here is inlined into its caller, whose target attributes then
// choose the instructions.
#define EMBERLINE_LANES [[gnu::always_inline]] inline

namespace corvane::lanes
{
template <int Width>
struct VectorOf;
template <>
struct VectorOf<2>
{
    using Type = double __attribute__ ((vector_size (16)));
};
template <>
struct VectorOf<4>
{
    using Type = double __attribute__ ((vector_size (32)));
};
template <>
struct VectorOf<8>
{
    using Type = double __attribute__ ((vector_size (64)));
};

// A value per core: core 0 in lane 0, core 1 in lane 1.
using Pair = VectorOf<2>::Type;

template <typename V>
using BitsOf = decltype (V {} < V {}); // the signed 64-bit lanes of a comparison

template <typename V>
constexpr int widthOf = static_cast<int> (sizeof (V) / sizeof (double));

template <typename V>
EMBERLINE_LANES V splat (double v) noexcept
{
    return V {} + v;
}

// A value per core, repeated across the lanes (cores alternate).
template <typename V>
EMBERLINE_LANES V perCore (double first, double second) noexcept
{
    if constexpr (widthOf<V> == 2)
        return V { first, second };
    else if constexpr (widthOf<V> == 4)
        return V { first, second, first, second };
    else
        return V { first, second, first, second, first, second, first, second };
}

template <typename V>
EMBERLINE_LANES V absolute (V x) noexcept
{
    using Bits = BitsOf<V>;
    return reinterpret_cast<V> (reinterpret_cast<Bits> (x) & 0x7fffffffffffffffLL);
}

// Whether any lane of a comparison holds.
template <typename Mask>
EMBERLINE_LANES bool anyLane (Mask mask) noexcept
{
    constexpr size_t lanes = sizeof (Mask) / sizeof (mask[0]);
    if constexpr (lanes == 8)
    {
        mask |= __builtin_shufflevector (mask, mask, 4, 5, 6, 7, 0, 1, 2, 3);
        mask |= __builtin_shufflevector (mask, mask, 2, 3, 0, 1, 6, 7, 4, 5);
    }
    else if constexpr (lanes == 4)
    {
        mask |= __builtin_shufflevector (mask, mask, 2, 3, 0, 1);
    }
    return (mask[0] | mask[1]) != 0;
}

// A lane per core that holds where the core's flag does.
EMBERLINE_LANES BitsOf<Pair> whereTrue (const bool (&flags)[2]) noexcept
{
    return Pair { static_cast<double> (flags[0]), static_cast<double> (flags[1]) } != 0.0;
}
} // namespace corvane::lanes

#pragma once

// HysteresisModel::susceptibility in vector lanes, for the lockstep solver:
// the same physics with the Langevin function's series and asymptotic form
// shared with the double path, and two speed tricks of its own (one
// exponential for the hyperbolic range, one division where the reference has
// three).

#include "dsp/LaneExponential.h"
#include "dsp/LangevinPade.h"
#include "dsp/Lanes.h"
#include "dsp/LockstepCoreSolver.h"

#include <cstdint>

namespace corvane::lanes
{
template <typename V>
struct AnhystereticLanes
{
    V distance; // Ms L(x) - M, the distance to the anhysteretic magnetization
    V slope;    // L'(x)
};

// LangevinPade, lane by lane, as the distance Ms L(x) - M and the slope
// L'(x). From 0.3 to 20 one exponential serves both hyperbolic functions:
// with d = e^(2|x|) - 1, coth |x| = 1 + 2/d and 1/sinh^2 x = 4 (d + 1) / d^2,
// and the distance is arranged so that a single multiply and add follow the
// reciprocal of d.
template <typename V>
EMBERLINE_LANES AnhystereticLanes<V> anhysteretic (V x, V Ms, V M) noexcept
{
    const V ax = absolute (x);
    const auto near = LangevinPade::series (x);

    // Clamped so that lanes of the other ranges stay finite.
    const V t = ax < LangevinPade::seriesBelow ? splat<V> (LangevinPade::seriesBelow)
                                               : (ax > LangevinPade::asymptoticFrom ? splat<V> (LangevinPade::asymptoticFrom) : ax);
    const V reciprocal = 1.0 / expm1OfTwice (t);
    const V sign = x > 0.0 ? splat<V> (1.0) : splat<V> (-1.0);
    const auto far = LangevinPade::asymptotic (x, sign);
    const V asymptotic = Ms * far.value - M;
    const V hyperbolic = asymptotic + (2.0 * Ms * sign) * reciprocal;
    const V cschSquared = 4.0 * reciprocal * (1.0 + reciprocal);

    const auto series = ax < LangevinPade::seriesBelow;
    // Beyond 20 only in deep saturation: the choice waits behind a branch
    // rather than lengthen every evaluation's chain.
    V distance = hyperbolic, slope = far.slope - cschSquared;
    if (const auto beyond = ax > LangevinPade::asymptoticFrom; anyLane (beyond)) [[unlikely]]
    {
        distance = beyond ? asymptotic : distance;
        slope = beyond ? far.slope : slope;
    }
    return { series ? Ms * near.value - M : distance, series ? near.slope : slope };
}

// The material constants and each core's step direction, in lanes.
template <typename V>
struct MaterialLanes
{
    V alpha, inverseA, Ms, msOverA, directedK, c, oneMinusC, direction;

    EMBERLINE_LANES MaterialLanes (const LangevinCore& first, const LangevinCore& second, const int32_t* dir) noexcept
    {
        auto both = [] (float u, float v) { return perCore<V> (static_cast<double> (u), static_cast<double> (v)); };
        alpha = both (first.alpha, second.alpha);
        inverseA = perCore<V> (1.0 / static_cast<double> (first.a), 1.0 / static_cast<double> (second.a));
        Ms = both (first.Ms, second.Ms);
        msOverA = both (first.Ms / first.a, second.Ms / second.a);
        directedK = both (static_cast<float> (dir[0]) * first.k, static_cast<float> (dir[1]) * second.k);
        c = both (first.c, second.c);
        oneMinusC = perCore<V> (1.0 - static_cast<double> (first.c), 1.0 - static_cast<double> (second.c));
        direction = perCore<V> (dir[0], dir[1]);
    }
};

// HysteresisModel::susceptibility, lane by lane, with its guards. The time of
// a step is the latency of its chain of evaluations, so the chain holds one
// division where the reference has three: the field is scaled by 1/a, and
// n / (1 - alpha n) with n = (1 - c) d / D + reversible is formed as
// N / (D - alpha N) with N = (1 - c) d + reversible D. That moves a result by
// a few units in the last place.
template <typename V>
EMBERLINE_LANES V susceptibility (const MaterialLanes<V>& p, V H, V M, BitsOf<V>* irreversibleOn = nullptr,
                                  bool* guarded = nullptr) noexcept
{
    const auto L = anhysteretic ((H + p.alpha * M) * p.inverseA, p.Ms, M);
    const V d = L.distance;

    // The guards bind in no real signal, so they wait behind branches rather
    // than lengthen every evaluation's chain; when one binds, it does the
    // reference's replacement and tells the caller.
    V D = p.directedK - p.alpha * d;
    if (const auto tiny = absolute (D) < 1e-8; anyLane (tiny)) [[unlikely]]
    {
        D = tiny ? (D >= 0.0 ? splat<V> (1e-8) : splat<V> (-1e-8)) : D;
        if (guarded != nullptr)
            *guarded = true;
    }
    const auto on = p.direction * d > 0.0;
    if (irreversibleOn != nullptr)
        *irreversibleOn = on;
    const V irreversible = on ? p.oneMinusC * d : splat<V> (0.0);

    const V reversible = p.c * p.msOverA * L.slope;
    const V N = irreversible + reversible * D; // n D
    V E = D - p.alpha * N;                     // (1 - alpha n) D
    if (const auto tiny = absolute (E) < 1e-12 * absolute (D); anyLane (tiny)) [[unlikely]]
    {
        E = tiny ? 1e-12 * D : E;
        if (guarded != nullptr)
            *guarded = true;
    }
    return N / E;
}
} // namespace corvane::lanes

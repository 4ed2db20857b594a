#pragma once

// The lockstep solver's shortcut past a Newton iteration's evaluations.

#include "dsp/Lanes.h"
#include "dsp/LockstepCoreSolver.h"

#include <algorithm>
#include <cmath>

namespace corvane::lanes
{
// The susceptibility near an iterate M, per core: its value f and its
// derivative rise / run along M (one division fewer in the Newton update
// when run is the neighbours' spacing 2 eps).
struct LocalSusceptibility
{
    Pair f, derivative, rise, run;
};

// The last evaluated iteration as a quadratic model of the susceptibility
// around its centre, f + u (derivative + u curvature) with u = M - centre,
// from the centre and its neighbours. An iterate within one neighbour spacing
// of that centre, with all three points on one smooth piece of the curve,
// takes its susceptibility from the model instead of three new evaluations.
// The curve varies on the scale of the material's min (a, k) / alpha; where
// that is at least 10^4 spacings (every built-in core: 3e5 and more), the
// model's error is that of the rounded differences, a few units in the last
// place of f: an evaluation's own rounding. In practice it serves the third
// iteration, whose iterate moved by the second's small correction. A
// material on a finer scale always evaluates (on a coarse test material the
// model led Newton to its own root), and a reach of ten spacings already
// costs fidelity (-126 dB on Jensen programme at 96 kHz).
class QuadraticSusceptibility
{
public:
    EMBERLINE_LANES QuadraticSusceptibility (const LangevinCore& first, const LangevinCore& second) noexcept
        : alphaTimes1e4 (1e4 * Pair { first.alpha, second.alpha }),
          curveScaleTimesAlpha { std::min (first.a, first.k), std::min (second.a, second.k) }
    {
    }

    // Whether the model serves the iterate of every core still iterating (a
    // model not fitted yet serves none).
    EMBERLINE_LANES bool covers (Pair M, const bool (&active)[2]) const noexcept
    {
        const Pair u = M - centre;
        bool covered = true;
        for (int c = 0; c < 2; ++c)
            covered = covered && (! active[c] || (smooth[c] && std::abs (u[c]) <= reach[c]));
        return covered;
    }

    EMBERLINE_LANES LocalSusceptibility at (Pair M) const noexcept
    {
        const Pair u = M - centre;
        const Pair derivativeAtM = derivative + 2.0 * u * curvature;
        return { f + u * (derivative + u * curvature), derivativeAtM, derivativeAtM, splat<Pair> (1.0) };
    }

    // Refits the model to an evaluated centre M, its neighbours at M +- eps
    // and whether a core's three points lie on one smooth piece; returns the
    // centre's local susceptibility.
    EMBERLINE_LANES LocalSusceptibility fit (Pair M, Pair eps, Pair fCentre, Pair fPlus, Pair fMinus, const bool (&onePiece)[2]) noexcept
    {
        const Pair twoEps = 2.0 * eps;
        const Pair difference = fPlus - fMinus;
        centre = M;
        f = fCentre;
        derivative = difference / twoEps;
        curvature = ((fPlus - fCentre) + (fMinus - fCentre)) / (twoEps * eps);
        // A negative reach: no iterate of a coarse material is within it.
        reach = alphaTimes1e4 * eps <= curveScaleTimesAlpha ? eps : splat<Pair> (-1.0);
        smooth[0] = onePiece[0];
        smooth[1] = onePiece[1];
        return { f, derivative, difference, twoEps };
    }

private:
    Pair alphaTimes1e4, curveScaleTimesAlpha;
    Pair centre {}, f {}, derivative {}, curvature {}, reach {};
    bool smooth[2] = { false, false };
};
} // namespace corvane::lanes

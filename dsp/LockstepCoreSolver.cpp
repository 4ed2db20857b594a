// The implicit Jiles-Atherton step of two cores in lockstep, in GCC vector
// extensions. The physics is HysteresisModel's, and so are its shared pieces
// (the Langevin series, the residual, the clamp and the commit); only the
// evaluation order and the hyperbolic functions differ. On x86-64 one body is
// compiled for four instruction sets through target attributes and picked
// when the kernel is prepared; elsewhere the portable two-lane build is the
// only one (NEON on arm64).
//
// Lanes alternate between the two cores (core 0 in even lanes, core 1 in odd
// ones). A Newton iteration evaluates eight points, the point and its two
// neighbours for each core and each core's committed point, laid out as
// [centres | upper | lower | committed]: four 2-lane vectors on the baseline,
// a 4-lane and two 2-lane ones with AVX2, one 8-lane vector with AVX-512.
//
// Measured and dropped: a predictor along the committed slope (Newton then
// settles on another root in deep saturation, -6 dB) and stopping one
// iteration early on a forecast of quadratic convergence (-103 dB on quiet
// FINEMET programme) cost fidelity; folding every division of an iteration
// into one (more multiplications) and skipping the curve's ranges no lane
// needs behind branches (mispredictions) cost speed.
#include "dsp/LockstepCoreSolver.h"

#include "dsp/LaneSusceptibility.h"
#include "dsp/Lanes.h"
#include "dsp/QuadraticSusceptibility.h"

#include <cstdint>

namespace corvane
{
namespace
{
using lanes::anyLane;
using lanes::BitsOf;
using lanes::LocalSusceptibility;
using lanes::MaterialLanes;
using lanes::Pair;
using lanes::QuadraticSusceptibility;
using lanes::splat;
using lanes::susceptibility;
using lanes::VectorOf;
using lanes::whereTrue;

// The eight points of a Newton iteration (layout above) in vectors of Width
// lanes: centres, upper and lower neighbours of both cores at the new field,
// and both cores' committed points, whose susceptibility in the step's
// direction is the step's start slope. The start slope costs no time of its
// own this way: it rides along with the first iteration.
template <int Width>
struct NewtonLanes
{
    using V = typename VectorOf<Width>::Type;

    MaterialLanes<V> material;
    MaterialLanes<Pair> pairMaterial;
    V fields;        // H in the first six lanes, the committed h in the last two
    Pair pairField;  // H
    Pair startField; // the committed h
    Pair startM;     // the committed m

    EMBERLINE_LANES NewtonLanes (const LangevinCore& first, const LangevinCore& second, const int32_t* dir, const double* H) noexcept
        : material (first, second, dir), pairMaterial (first, second, dir), pairField (Pair { H[0], H[1] }),
          startField (Pair { first.h, second.h }), startM (Pair { first.m, second.m })
    {
        if constexpr (Width == 8)
            fields = V { H[0], H[1], H[0], H[1], H[0], H[1], first.h, second.h };
        else if constexpr (Width == 4)
            fields = V { H[0], H[1], H[0], H[1] };
    }

    // The susceptibility at the centres, their upper and lower neighbours and
    // the committed points, each for both cores; smooth tells whether a core's
    // three points lie on one branch of the irreversible term, with no guard
    // binding.
    struct Results
    {
        Pair f, fPlus, fMinus, start;
        bool smooth[2];
    };

    // Narrower vectors evaluate the committed points only when asked: they
    // cost a vector of their own there.
    EMBERLINE_LANES Results evaluate (Pair centre, Pair eps, bool withStart) const noexcept
    {
        const Pair upper = centre + eps, lower = centre - eps;
        bool guarded = false;
        auto onePiece = [&guarded] (auto centreOn, auto upperOn, auto lowerOn) {
            return ! guarded && centreOn == upperOn && centreOn == lowerOn;
        };
        if constexpr (Width == 8)
        {
            BitsOf<V> on;
            const V chi = susceptibility (material, fields, V { centre[0], centre[1], upper[0], upper[1], lower[0], lower[1], startM[0], startM[1] }, &on, &guarded);
            return { Pair { chi[0], chi[1] }, Pair { chi[2], chi[3] }, Pair { chi[4], chi[5] }, Pair { chi[6], chi[7] },
                     { onePiece (on[0], on[2], on[4]), onePiece (on[1], on[3], on[5]) } };
        }
        else if constexpr (Width == 4)
        {
            BitsOf<V> on;
            BitsOf<Pair> onLower;
            const V chi = susceptibility (material, fields, V { centre[0], centre[1], upper[0], upper[1] }, &on, &guarded);
            const Pair fMinus = susceptibility (pairMaterial, pairField, lower, &onLower, &guarded);
            return { Pair { chi[0], chi[1] }, Pair { chi[2], chi[3] }, fMinus, withStart ? susceptibility (pairMaterial, startField, startM) : Pair {},
                     { onePiece (on[0], on[2], onLower[0]), onePiece (on[1], on[3], onLower[1]) } };
        }
        else
        {
            BitsOf<Pair> onCentre, onUpper, onLower;
            const Pair f = susceptibility (pairMaterial, pairField, centre, &onCentre, &guarded);
            const Pair fPlus = susceptibility (pairMaterial, pairField, upper, &onUpper, &guarded);
            const Pair fMinus = susceptibility (pairMaterial, pairField, lower, &onLower, &guarded);
            return { f, fPlus, fMinus, withStart ? susceptibility (pairMaterial, startField, startM) : Pair {},
                     { onePiece (onCentre[0], onUpper[0], onLower[0]), onePiece (onCentre[1], onUpper[1], onLower[1]) } };
        }
    }
};

// Where each core's iteration stands, as solveImplicitStep counts it; a core
// that has stopped keeps its values.
struct NewtonProgress
{
    int32_t limit[2];
    int32_t iterations[2] = { 0, 0 };
    bool converged[2] = { false, false };
    bool active[2];

    EMBERLINE_LANES NewtonProgress (const LangevinCore& first, const LangevinCore& second) noexcept
        : limit { first.iterationLimit(), second.iterationLimit() }, active { limit[0] > 0, limit[1] > 0 }
    {
    }

    EMBERLINE_LANES bool anyActive() const noexcept { return active[0] || active[1]; }

    // Iteration i ended; its update met the tolerance where `small` holds.
    EMBERLINE_LANES void record (int32_t i, BitsOf<Pair> small) noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            if (! active[c])
                continue;
            iterations[c] = i;
            converged[c] = small[c] != 0;
            active[c] = ! converged[c] && i < limit[c];
        }
    }
};

// std::max (1.0, 1e-8 |M|), the neighbours' spacing, which is 1 for any
// magnetization a real core reaches; the branch keeps that test off the
// chain.
EMBERLINE_LANES Pair newtonSpacing (Pair M) noexcept
{
    const Pair scaledM = 1e-8 * lanes::absolute (M);
    return anyLane (scaledM > 1.0) ? (1.0 < scaledM ? scaledM : splat<Pair> (1.0)) : splat<Pair> (1.0);
}

// solveImplicitStep's Newton iteration for both cores, lane-wise in pairs.
// Returns the last iterates; slopeAtM gets the susceptibility there, carried
// to first order from the last iteration's centre.
//
// Two evaluations of the reference are folded into the iterations. The start
// slope after a turn, susceptibility (h, m, dir), rides along with the first
// iteration (NewtonLanes). An iterate close to the last evaluated centre
// takes its susceptibility from the quadratic model around it.
template <int Width>
EMBERLINE_LANES Pair iterate (const NewtonLanes<Width>& lanes, const LangevinCore& first, const LangevinCore& second,
                              const int32_t (&dir)[2], NewtonProgress& progress, Pair& slopeAtM) noexcept
{
    const Pair deltaH = lanes.pairField - lanes.startField;
    const Pair m = lanes.startM;
    const Pair tolerance { first.tolerance, second.tolerance };
    const auto turned = whereTrue ({ ! first.hasSlopeFor (dir[0]), ! second.hasSlopeFor (dir[1]) });
    Pair startSlope { first.slope, second.slope };
    Pair M = LangevinCore::predictor (m, Pair { first.mPrev, second.mPrev });
    QuadraticSusceptibility model (first, second);

    for (int32_t i = 1; progress.anyActive(); ++i)
    {
        LocalSusceptibility local;
        if (i > 1 && model.covers (M, progress.active))
        {
            local = model.at (M);
        }
        else
        {
            const Pair eps = newtonSpacing (M);
            const auto chi = lanes.evaluate (M, eps, i == 1 && anyLane (turned));
            if (i == 1)
                startSlope = turned ? chi.start : startSlope;
            local = model.fit (M, eps, chi.f, chi.fPlus, chi.fMinus, chi.smooth);
        }

        // J = 1 - deltaH f' / 2 as scaledJ / run: one division in the update
        // instead of two.
        Pair scaledJ = local.run - 0.5 * deltaH * local.rise;
        const Pair guardJ = 1e-15 * local.run;
        if (const auto tiny = lanes::absolute (scaledJ) < guardJ; anyLane (tiny)) [[unlikely]]
            scaledJ = tiny ? guardJ : scaledJ;
        const Pair R = LangevinCore::residual (M, m, deltaH, local.f, startSlope);
        const Pair deltaM = -R * local.run / scaledJ;
        const Pair next = M + deltaM;

        const Pair scaledTolerance = tolerance * lanes::absolute (next);
        const auto small = lanes::absolute (deltaM) < (tolerance < scaledTolerance ? scaledTolerance : tolerance);
        const auto moving = whereTrue (progress.active);
        M = moving ? next : M;
        // Off by about f'' deltaM^2.
        slopeAtM = moving ? local.f + local.derivative * deltaM : slopeAtM;
        progress.record (i, small);
    }
    return M;
}

// The end of solveImplicitStep and commitStep for each core. The committed
// slope, susceptibility (H, M, dir) at the result, is the one carried to the
// last iterate: the two points differ by the last Newton update, which
// convergence bounds by the tolerance (1e-12 of M), so the slope agrees to
// far below that. A step that did not converge, or whose result was clamped,
// evaluates it at the result.
template <int Width>
EMBERLINE_LANES void finish (LangevinCore* const (&core)[2], int slots, const NewtonLanes<Width>& lanes, const double (&H)[2],
                             const int32_t (&dir)[2], const NewtonProgress& progress, Pair M, Pair slopeAtM) noexcept
{
    double result[2];
    bool carried[2];
    for (int c = 0; c < 2; ++c)
    {
        result[c] = LangevinCore::clampMagnetization (M[c], core[c]->Ms);
        carried[c] = progress.converged[c] && result[c] == M[c];
    }
    Pair slope = slopeAtM;
    if (! carried[0] || ! carried[1])
        slope = whereTrue (carried) ? slope : susceptibility (lanes.pairMaterial, lanes.pairField, Pair { result[0], result[1] });

    for (int c = 0; c < slots; ++c)
    {
        core[c]->iterations = progress.iterations[c];
        core[c]->converged = progress.converged[c];
        core[c]->finishSolve (result[c], H[c], dir[c]);
        core[c]->commit (slope[c]);
    }
}

// The step of up to two cores. A single core fills both slots, so every lane
// holds real numbers; only the first slot is written back then.
template <int Width>
EMBERLINE_LANES void solveLockstep (LangevinCore* const* cores, const double* fields, int count) noexcept
{
    const int slots = count > 1 ? 2 : 1;
    LangevinCore* const core[2] = { cores[0], cores[slots - 1] };
    const double H[2] = { fields[0], fields[slots - 1] };
    const int32_t dir[2] = { core[0]->directionTo (H[0]), core[1]->directionTo (H[1]) };

    const NewtonLanes<Width> lanes (*core[0], *core[1], dir, H);
    NewtonProgress progress (*core[0], *core[1]);
    Pair slopeAtM {};
    const Pair M = iterate (lanes, *core[0], *core[1], dir, progress, slopeAtM);
    finish (core, slots, lanes, H, dir, progress, M, slopeAtM);
}

void solveBaseline (LangevinCore* const* cores, const double* fields, int count) noexcept
{
    solveLockstep<2> (cores, fields, count);
}

#if defined(__x86_64__)
// SSE2 has no blend: every lane-wise choice costs three logic instructions.
[[gnu::target ("sse4.1")]] void solveSse41 (LangevinCore* const* cores, const double* fields, int count) noexcept
{
    solveLockstep<2> (cores, fields, count);
}

[[gnu::target ("avx2")]] void solveAvx2 (LangevinCore* const* cores, const double* fields, int count) noexcept
{
    solveLockstep<4> (cores, fields, count);
}

[[gnu::target ("avx512f")]] void solveAvx512 (LangevinCore* const* cores, const double* fields, int count) noexcept
{
    solveLockstep<8> (cores, fields, count);
}
#endif
} // namespace

LockstepSolve lockstepSolverFor (InstructionSet set) noexcept
{
#if defined(__x86_64__)
    switch (set)
    {
        case InstructionSet::avx512: return solveAvx512;
        case InstructionSet::avx2: return solveAvx2;
        case InstructionSet::sse41: return solveSse41;
        default: return solveBaseline;
    }
#else
    (void) set;
    return solveBaseline;
#endif
}

} // namespace corvane

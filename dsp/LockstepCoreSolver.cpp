// The implicit Jiles-Atherton step of two cores in lockstep, in GCC vector
// extensions. The physics is HysteresisModel's; only the evaluation order and
// the hyperbolic functions differ. On x86-64 one body is compiled for four
// instruction sets through target attributes and picked when the kernel is
// prepared; elsewhere the portable two-lane build is the only one (NEON on
// arm64).
//
// Lanes alternate between the two cores (core 0 in even lanes, core 1 in odd
// ones). A Newton iteration evaluates eight points, the point and its two
// neighbours for each core and each core's committed point, laid out as
// [centres | upper | lower | committed]: four 2-lane vectors on the baseline,
// a 4-lane and two 2-lane ones with AVX2, one 8-lane vector with AVX-512.
#include "dsp/LockstepCoreSolver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane
{
namespace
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

template <typename V>
using BitsOf = decltype (V {} < V {}); // the signed 64-bit lanes of a comparison

template <typename V>
constexpr int widthOf = static_cast<int> (sizeof (V) / sizeof (double));

#define EMBERLINE_LANES [[gnu::always_inline]] inline

template <typename V>
EMBERLINE_LANES V splat (double v) noexcept
{
    return V {} + v;
}

// A value per core, repeated across the lanes.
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

template <typename V>
struct AnhystereticLanes
{
    V distance; // Ms L(x) - M, the distance to the anhysteretic magnetization
    V slope;    // L'(x)
};

// LangevinPade, lane by lane, as the distance Ms L(x) - M and the slope
// L'(x). The series and asymptotic ranges use the reference's operations in
// its order (the same bits). From 0.3 to 20 one exponential serves both
// hyperbolic functions: with d = e^(2|x|) - 1, coth |x| = 1 + 2/d and
// 1/sinh^2 x = 4 (d + 1) / d^2, and the distance is arranged so that a
// single multiply and add follow the reciprocal of d.
template <typename V>
EMBERLINE_LANES AnhystereticLanes<V> anhysteretic (V x, V Ms, V M) noexcept
{
    const V ax = absolute (x);
    const V x2 = x * x;
    const V p = 1.0 / 3.0 + x2 * (-0.022222222222222223 + x2 * (0.0021164021164021165
              + x2 * (-0.00021164021164021165 + x2 * (2.1377799155576935e-05
              + x2 * (-2.1644042808063972e-06 + x2 * (2.1925947851873778e-07
              + x2 * (-2.2214608789979678e-08 + x2 * (2.2507846516808994e-09
              + x2 * -2.2805151204592183e-10))))))));
    const V q = 1.0 / 3.0 + x2 * (-0.06666666666666667 + x2 * (0.010582010582010581
              + x2 * (-0.0014814814814814814 + x2 * (0.0001924001924001924
              + x2 * (-2.380844708887037e-05 + x2 * (2.8503732207435913e-06
              + x2 * (-3.332191318496952e-07 + x2 * (3.8263339078575285e-08
              + x2 * -4.332978728872515e-09))))))));

    // Clamped so that lanes of the other ranges stay finite.
    const V t = ax < 0.3 ? splat<V> (0.3) : (ax > 20.0 ? splat<V> (20.0) : ax);
    const V reciprocal = 1.0 / expm1OfTwice (t);
    const V sign = x > 0.0 ? splat<V> (1.0) : splat<V> (-1.0);
    const V inverse = 1.0 / x;
    const V inverseSquared = 1.0 / x2;
    const V asymptotic = Ms * (sign - inverse) - M;
    const V hyperbolic = asymptotic + (2.0 * Ms * sign) * reciprocal;
    const V cschSquared = 4.0 * reciprocal * (1.0 + reciprocal);

    const auto series = ax < 0.3;
    // Beyond 20 only in deep saturation: the choice waits behind a branch
    // rather than lengthen every evaluation's chain.
    V distance = hyperbolic, slope = inverseSquared - cschSquared;
    if (const auto beyond = ax > 20.0; anyLane (beyond)) [[unlikely]]
    {
        distance = beyond ? asymptotic : distance;
        slope = beyond ? inverseSquared : slope;
    }
    return { series ? Ms * (x * p) - M : distance, series ? q : slope };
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

// The eight points of a Newton iteration (layout above) in vectors of Width
// lanes: centres, upper and lower neighbours of both cores at the new field,
// and both cores' committed points, whose susceptibility in the step's
// direction is the step's start slope. The start slope costs no time of its
// own this way: it rides along with the first iteration.
template <int Width>
struct NewtonLanes
{
    using V = typename VectorOf<Width>::Type;
    using Pair = typename VectorOf<2>::Type;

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

// The step of up to two cores. A single core fills both slots, so every lane
// holds real numbers; only the first slot is written back then.
//
// Two evaluations of the reference are folded into the iterations. The start
// slope after a turn, susceptibility (h, m, dir), rides along with the first
// iteration (above). The committed slope, susceptibility (H, M, dir) at the
// result, is carried from the last iteration's centre to the result along the
// neighbours' difference quotient: the two points differ by the last Newton
// update, which convergence bounds by the tolerance (1e-12 of M), so the
// slope agrees to far below that. A step that did not converge, or whose
// result was clamped, evaluates it at the result.
template <int Width>
EMBERLINE_LANES void solveLockstep (LangevinCore* const* cores, const double* fields, int count) noexcept
{
    using Pair = typename VectorOf<2>::Type;
    const int slots = count > 1 ? 2 : 1;
    LangevinCore* core[2] = { cores[0], cores[slots - 1] };
    const double H[2] = { fields[0], fields[slots - 1] };

    int32_t direction[2], limit[2], iterations[2] = { 0, 0 };
    for (int c = 0; c < 2; ++c)
    {
        direction[c] = H[c] - core[c]->h >= 0.0 ? 1 : -1;
        limit[c] = std::max (0, core[c]->maxIterations);
    }

    const NewtonLanes<Width> lanes (*core[0], *core[1], direction, H);
    const auto& pairMaterial = lanes.pairMaterial;

    // The Newton update runs in the two lanes of a pair too, lane-wise; a
    // lane that has stopped keeps its values.
    const Pair deltaH = lanes.pairField - lanes.startField;
    const Pair m = lanes.startM;
    const Pair tolerance { core[0]->tolerance, core[1]->tolerance };
    const auto turned = Pair { static_cast<double> (direction[0] != core[0]->slopeDirection),
                               static_cast<double> (direction[1] != core[1]->slopeDirection) } != 0.0;
    Pair startSlope { core[0]->slope, core[1]->slope };
    Pair M = 2.0 * m - Pair { core[0]->mPrev, core[1]->mPrev };
    Pair lastCentre {};
    bool converged[2] = { false, false };
    bool active[2] = { limit[0] > 0, limit[1] > 0 };

    // The last evaluated iteration as a quadratic model of the susceptibility
    // around its centre, f + u (derivative + u curvature), from the centre and
    // its neighbours. An iterate within one neighbour spacing of that centre,
    // with all three points on one smooth piece of the curve (above), takes its
    // susceptibility from the model instead of three new evaluations. The
    // curve varies on the scale of the material's min (a, k) / alpha; where
    // that is at least 10^4 spacings (every built-in core: 3e5 and more), the
    // model's error is that of the rounded differences, a few units in the
    // last place of f: an evaluation's own rounding. In practice it serves
    // the third iteration, whose iterate moved by the second's small
    // correction. A material on a finer scale always evaluates.
    const Pair alphaTimes1e4 = 1e4 * Pair { core[0]->alpha, core[1]->alpha };
    const Pair curveScaleTimesAlpha { std::min (core[0]->a, core[0]->k), std::min (core[1]->a, core[1]->k) };
    Pair modelCentre {}, modelF {}, modelDerivative {}, modelCurvature {}, modelReach {};
    bool modelSmooth[2] = { false, false };

    for (int32_t i = 1; active[0] || active[1]; ++i)
    {
        const Pair u = M - modelCentre;
        bool useModel = i > 1;
        for (int c = 0; c < 2; ++c)
            useModel = useModel && (! active[c] || (modelSmooth[c] && std::abs (u[c]) <= modelReach[c]));

        // f, its derivative, and the update -R / J as -R scale / scaledJ.
        Pair f, derivative, scale, scaledJ;
        if (useModel)
        {
            f = modelF + u * (modelDerivative + u * modelCurvature);
            derivative = modelDerivative + 2.0 * u * modelCurvature;
            scale = splat<Pair> (1.0);
            scaledJ = 1.0 - 0.5 * deltaH * derivative;
        }
        else
        {
            // std::max (1.0, 1e-8 |M|), which is 1 for any magnetization a
            // real core reaches; the branch keeps that test off the chain.
            const Pair scaledM = 1e-8 * absolute (M);
            const Pair eps = anyLane (scaledM > 1.0) ? (1.0 < scaledM ? scaledM : splat<Pair> (1.0)) : splat<Pair> (1.0);
            const auto chi = lanes.evaluate (M, eps, i == 1 && (turned[0] || turned[1]));
            if (i == 1)
                startSlope = turned ? chi.start : startSlope;
            const Pair twoEps = 2.0 * eps;
            const Pair difference = chi.fPlus - chi.fMinus;
            f = chi.f;
            derivative = difference / twoEps;
            // J = 1 - deltaH (fPlus - fMinus) / (4 eps) times 2 eps: one
            // division in the update instead of two.
            scale = twoEps;
            scaledJ = twoEps - 0.5 * deltaH * difference;
            modelCentre = M;
            modelF = f;
            modelDerivative = derivative;
            modelCurvature = ((chi.fPlus - f) + (chi.fMinus - f)) / (twoEps * eps);
            // A negative reach: no iterate of a coarse material is within it.
            modelReach = alphaTimes1e4 * eps <= curveScaleTimesAlpha ? eps : splat<Pair> (-1.0);
            modelSmooth[0] = chi.smooth[0];
            modelSmooth[1] = chi.smooth[1];
        }

        const Pair guardJ = 1e-15 * scale;
        if (const auto tiny = absolute (scaledJ) < guardJ; anyLane (tiny)) [[unlikely]]
            scaledJ = tiny ? guardJ : scaledJ;
        const Pair R = (M - m) - 0.5 * deltaH * (f + startSlope);
        const Pair deltaM = -R * scale / scaledJ;
        const Pair next = M + deltaM;
        // The susceptibility at the new iterate, to first order: off by about
        // f'' deltaM^2.
        const Pair centreAtNext = f + derivative * deltaM;
        const Pair scaledTolerance = tolerance * absolute (next);
        const auto small = absolute (deltaM) < (tolerance < scaledTolerance ? scaledTolerance : tolerance);

        const auto moving = Pair { static_cast<double> (active[0]), static_cast<double> (active[1]) } != 0.0;
        M = moving ? next : M;
        lastCentre = moving ? centreAtNext : lastCentre;
        for (int c = 0; c < 2; ++c)
        {
            if (! active[c])
                continue;
            iterations[c] = i;
            converged[c] = small[c] != 0;
            active[c] = ! converged[c] && i < limit[c];
        }
    }

    double result[2] = { M[0], M[1] };
    bool slopeFromCentre[2];
    for (int c = 0; c < 2; ++c)
    {
        const double limitM = 1.1 * static_cast<double> (core[c]->Ms);
        result[c] = std::min (result[c], limitM);
        if (result[c] < -limitM)
            result[c] = -limitM;
        slopeFromCentre[c] = converged[c] && result[c] == M[c];
    }

    double slope[2] = { lastCentre[0], lastCentre[1] };
    if (! slopeFromCentre[0] || ! slopeFromCentre[1])
    {
        const Pair atResult = susceptibility (pairMaterial, lanes.pairField, Pair { result[0], result[1] });
        for (int c = 0; c < 2; ++c)
            if (! slopeFromCentre[c])
                slope[c] = atResult[c];
    }

    for (int c = 0; c < slots; ++c)
    {
        auto& x = *core[c];
        x.iterations = iterations[c];
        x.converged = converged[c];
        x.mOut = result[c];
        x.hNew = H[c];
        x.direction = direction[c];

        x.mPrev = x.m;
        x.m = result[c];
        const double dHdt = (H[c] - x.h) / x.samplePeriod;
        x.h = H[c];
        x.slope = slope[c];
        x.slopeDirection = direction[c];
        x.dMdt = dHdt * x.slope;
    }
}

#undef EMBERLINE_LANES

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

InstructionSet supportedInstructionSet (InstructionSet ceiling) noexcept
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    // libgcc's answers include the operating system's support for the wider
    // register state.
    if (ceiling >= InstructionSet::avx512 && __builtin_cpu_supports ("avx512f"))
        return InstructionSet::avx512;
    if (ceiling >= InstructionSet::avx2 && __builtin_cpu_supports ("avx2"))
        return InstructionSet::avx2;
    if (ceiling >= InstructionSet::sse41 && __builtin_cpu_supports ("sse4.1"))
        return InstructionSet::sse41;
#else
    (void) ceiling;
#endif
    return InstructionSet::baseline;
}

std::vector<InstructionSet> availableInstructionSets()
{
    std::vector<InstructionSet> sets;
    for (const auto set : { InstructionSet::baseline, InstructionSet::sse41, InstructionSet::avx2, InstructionSet::avx512 })
        if (supportedInstructionSet (set) == set)
            sets.push_back (set);
    return sets;
}

const char* instructionSetName (InstructionSet set) noexcept
{
    switch (set)
    {
        case InstructionSet::avx512: return "AVX-512";
        case InstructionSet::avx2: return "AVX2";
        case InstructionSet::sse41: return "SSE4.1";
#if defined(__x86_64__)
        default: return "x86-64 baseline";
#else
        default: return "portable";
#endif
    }
}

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

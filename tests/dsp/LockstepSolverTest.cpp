// The lockstep solver against HysteresisModel's own step on the states that
// programme rarely reaches: a guard that binds, the range beyond 20, an
// iteration limit, a turn, a non-finite field. Each case runs paired with
// itself and with an ordinary step in the other core, so a lane that takes a
// rare branch sits beside one that does not, on every instruction set the
// machine offers.
#include "dsp/LockstepCoreSolver.h"
#include "tests/dsp/RoundMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using corvane::InstructionSet;
using corvane::LangevinCore;
using corvane::TransformerConfig;

namespace
{
struct SolverCase
{
    const char* name;
    TransformerConfig config;
    double m, mPrev, h;
    int32_t slopeDirection;
    double slope;
    int32_t maxIterations;
    double field;
};

LangevinCore coreFor (const SolverCase& c)
{
    LangevinCore core;
    core.prepare (c.config, 48000.0);
    core.m = c.m;
    core.mPrev = c.mPrev;
    core.h = c.h;
    core.slopeDirection = c.slopeDirection;
    core.slope = c.slope;
    core.maxIterations = c.maxIterations;
    return core;
}

const auto jensen = TransformerConfig::Jensen_JT115KE();

// A step in the middle of a loop, for the other core.
const SolverCase ordinary { "ordinary", jensen, 2.0e4, 1.9e4, 40.0, 1, 150.0, 8, 41.0 };

const SolverCase cases[] = {
    ordinary,
    { "falling step whose start slope hits D = 0", roundMaterial(), 2.0, 2.0, -1.0, 1, 0.0, 8, -1.25 },
    { "field far beyond the curve's range of 20", jensen, 0.0, 0.0, 0.0, 0, 0.0, 8, 1e7 },
    { "the same falling", jensen, 0.0, 0.0, 0.0, 0, 0.0, 8, -1e7 },
    { "one iteration cannot settle a step into saturation", jensen, 0.0, 0.0, 0.0, 0, 0.0, 1, 400.0 },
    { "no iterations at all", jensen, 1000.0, 400.0, 0.0, 0, 0.0, 0, -40.0 },
    { "a turn from rising to falling", jensen, 3.0e5, 2.9e5, 200.0, 1, 800.0, 8, 150.0 },
    { "a non-finite field", jensen, 2.0e4, 1.9e4, 40.0, 1, 150.0, 8, std::nan ("") },
};

bool sameValue (double a, double b) { return a == b || (std::isnan (a) && std::isnan (b)); }

void expectSameStep (const LangevinCore& kernel, const LangevinCore& reference)
{
    // The kernel's rounding differs from the reference's by a few units in
    // the last place per evaluation; a wrong branch differs by far more.
    auto near = [] (double a, double b) { return std::abs (a - b) <= 1e-9 * std::max (1.0, std::abs (b)); };
    EXPECT_EQ (std::isfinite (kernel.mOut), std::isfinite (reference.mOut)) << kernel.mOut << " vs " << reference.mOut;
    if (std::isfinite (reference.mOut))
    {
        EXPECT_TRUE (near (kernel.mOut, reference.mOut)) << kernel.mOut << " vs " << reference.mOut;
        EXPECT_TRUE (near (kernel.slope, reference.slope)) << kernel.slope << " vs " << reference.slope;
    }
    EXPECT_EQ (kernel.iterations, reference.iterations);
    EXPECT_EQ (kernel.converged, reference.converged);
    EXPECT_TRUE (sameValue (kernel.m, kernel.mOut));
    EXPECT_TRUE (sameValue (kernel.h, reference.h));
    EXPECT_EQ (kernel.slopeDirection, reference.slopeDirection);
}
} // namespace

TEST (LockstepSolver, RareStatesTakeTheReferencesBranches)
{
    const auto best = corvane::supportedInstructionSet();
    for (const auto set : { InstructionSet::baseline, InstructionSet::sse41, InstructionSet::avx2, InstructionSet::avx512 })
    {
        if (set > best)
            continue;
        const auto solve = corvane::lockstepSolverFor (set);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (corvane::instructionSetName (set)) + ": " + c.name);
            auto reference = coreFor (c);
            reference.solveImplicitStep (c.field);
            reference.commitStep();

            for (const auto& partner : { c, ordinary })
            {
                LangevinCore pair[2] = { coreFor (c), coreFor (partner) };
                LangevinCore* cores[2] = { &pair[0], &pair[1] };
                const double fields[2] = { c.field, partner.field };
                solve (cores, fields, 2);
                expectSameStep (pair[0], reference);
            }

            auto alone = coreFor (c);
            LangevinCore* single[1] = { &alone };
            solve (single, &c.field, 1);
            expectSameStep (alone, reference);
        }
    }
}

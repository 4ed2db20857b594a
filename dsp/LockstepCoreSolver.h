#pragma once

#include "dsp/HysteresisModel.h"
#include "dsp/LangevinPade.h"

#include <cstdint>
#include <vector>

namespace corvane
{

// The instruction sets the fast kernels are compiled for, lowest first. Only
// x86-64 has more than the baseline; elsewhere every set means the portable
// build.
enum class InstructionSet : int32_t
{
    baseline, // x86-64 (SSE2), or the portable build off x86-64: runs everywhere
    sse41,    // x86-64-v2's SSE4.1 (2008 on): the same pairs with blend instructions
    avx2,
    avx512
};

// The best instruction set this processor and operating system offer, but
// no higher than `ceiling`.
InstructionSet supportedInstructionSet (InstructionSet ceiling = InstructionSet::avx512) noexcept;

// Every instruction set this processor and operating system offer, lowest
// first (the baseline always).
std::vector<InstructionSet> availableInstructionSets();

const char* instructionSetName (InstructionSet set) noexcept;

using LangevinCore = HysteresisModel<LangevinPade>;

// Does to each of `count` (1 or 2) cores what solveImplicitStep (fields[i])
// followed by commitStep does: the same Newton iteration, guards, clamp and
// committed state, with every Langevin evaluation of both cores' iterations
// done together in vector lanes and the hyperbolic functions taken from one
// exponential. The start slope after a turn rides along with the first
// iteration, an iterate close to the last evaluated one takes its
// susceptibility from a quadratic model around it, and a converged step
// commits the slope carried over from its last iterate. The results agree with the reference to its own rounding
// sensitivity, and are the same bits on every instruction set (no fused
// multiply-adds, lane-wise IEEE arithmetic only).
using LockstepSolve = void (*) (LangevinCore* const* cores, const double* fields, int count) noexcept;

// The solver compiled for `set`, which the processor must support.
LockstepSolve lockstepSolverFor (InstructionSet set) noexcept;

} // namespace corvane

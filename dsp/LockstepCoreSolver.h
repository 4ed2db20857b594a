#pragma once

#include "dsp/HysteresisModel.h"
#include "dsp/InstructionSet.h"
#include "dsp/LangevinPade.h"

namespace corvane
{

using LangevinCore = HysteresisModel<LangevinPade>;

// Does to each of `count` (1 or 2) cores what solveImplicitStep (fields[i])
// followed by commitStep does: the same Newton iteration, guards, clamp and
// committed state, with every Langevin evaluation of both cores' iterations
// done together in vector lanes and the hyperbolic functions taken from one
// exponential. The start slope after a turn rides along with the first
// iteration, an iterate close to the last evaluated one takes its
// susceptibility from a quadratic model around it, and a converged step
// commits the slope carried over from its last iterate. The results agree
// with the reference to its own rounding sensitivity, and are the same bits
// on every instruction set (no fused multiply-adds, lane-wise IEEE
// arithmetic only).
using LockstepSolve = void (*) (LangevinCore* const* cores, const double* fields, int count) noexcept;

// The solver compiled for `set`, which the processor must support.
LockstepSolve lockstepSolverFor (InstructionSet set) noexcept;

} // namespace corvane

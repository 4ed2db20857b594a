#pragma once

#include "dsp/LockstepCoreSolver.h"
#include "dsp/TransformerModel.h"

namespace corvane
{

// The fast path of the transformer models: runs one or two channels' models
// through their chains side by side, sample by sample, with both cores'
// implicit steps solved together by the lockstep solver. Everything but the
// solve is the models' own code, and every state stays in the models, so the
// reference (TransformerModel::processChunk) and this kernel can take turns.
//
// A value type without heap memory; the instruction set is chosen by
// prepare, never while processing.
class StereoTransformerKernel
{
public:
    // Picks the best instruction set the machine offers, up to `ceiling`.
    void prepare (InstructionSet ceiling = InstructionSet::avx512) noexcept;

    // What processChunk (channels[i], channels[i], n) does to models[i], for
    // numChannels (0 to 2) channels processed in place.
    void process (TransformerChannel* const* models, float* const* channels, int numChannels, int n) const noexcept;

    InstructionSet instructionSet() const noexcept { return chosen; }

private:
    // Models that advance together: same mode and slice length.
    void processTogether (TransformerChannel* const* models, float* const* channels, int count, int n) const noexcept;

    InstructionSet chosen = InstructionSet::baseline;
    LockstepSolve solve = lockstepSolverFor (InstructionSet::baseline);
};

} // namespace corvane

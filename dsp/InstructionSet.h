#pragma once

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

} // namespace corvane

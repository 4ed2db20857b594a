/*
 * Probes the processor at run time from the widest instruction set down, and builds the full list
 * by putting each set through the same probe.
 */
#include "dsp/InstructionSet.h"

namespace corvane
{

InstructionSet supportedInstructionSet (InstructionSet ceiling) noexcept
{
#if defined(__x86_64__)
    // Must precede the queries below in case this runs before any constructors have.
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
    // A set counts only if it comes back as its own ceiling: with AVX2 but no AVX-512, asking for
    // avx512 yields avx2, so avx512 is left out.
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
        // Also catches values outside the enum, so the result is never null.
        default: return "x86-64 baseline";
#else
        default: return "portable";
#endif
    }
}

} // namespace corvane

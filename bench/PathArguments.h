#pragma once

#include "dsp/InstructionSet.h"

#include <cstdint>
#include <vector>

// The `path` argument of the benchmarks that run the sound's code both ways:
// the straightforward models, or the kernel held to the instruction set of
// that number.
constexpr int64_t referencePath = -1;

// Every instruction set this machine offers, lowest first, as path
// arguments; with `withReference`, the straightforward models before them.
inline std::vector<int64_t> pathArguments (bool withReference)
{
    std::vector<int64_t> paths;
    if (withReference)
        paths.push_back (referencePath);
    for (const auto set : corvane::availableInstructionSets())
        paths.push_back (static_cast<int64_t> (set));
    return paths;
}

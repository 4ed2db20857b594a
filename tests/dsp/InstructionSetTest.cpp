// What the kernels may be dispatched to on this machine.
#include "dsp/InstructionSet.h"

#include <gtest/gtest.h>

#include <algorithm>

using corvane::InstructionSet;

TEST (InstructionSet, TheAvailableSetsRiseFromTheBaselineToTheBest)
{
    const auto sets = corvane::availableInstructionSets();
    // front() and back() below are undefined on an empty list, so this has to stop the test.
    ASSERT_FALSE (sets.empty());
    EXPECT_EQ (sets.front(), InstructionSet::baseline);
    EXPECT_EQ (sets.back(), corvane::supportedInstructionSet());
    EXPECT_TRUE (std::is_sorted (sets.begin(), sets.end()));
    // Sorted order alone lets equal neighbours through; finding none makes the rise strict, so no
    // set is listed twice.
    EXPECT_EQ (std::adjacent_find (sets.begin(), sets.end()), sets.end());
    for (const auto set : sets)
        EXPECT_EQ (corvane::supportedInstructionSet (set), set) << corvane::instructionSetName (set);
}

#include "tests/stress/TortureHost.h"

#include <gtest/gtest.h>

#include <iostream>

// A short torture run for every build; the long one is the program built
// beside it (emberline-torture --samples N).
TEST (Torture, EverythingAHostDoesAtOnceKeepsTheOutputSaneAndTheStateWhole)
{
    for (const std::uint32_t seed : { 1u, 2u })
    {
        SCOPED_TRACE (seed);
        const auto report = runTorture ({ 1'500'000, seed });
        std::cout << "seed " << seed << ": " << report.samples << " samples in " << report.blocks << " blocks, "
                  << report.sessions << " sessions, " << report.oversamplingSwitches << " oversampling switches, "
                  << report.stateChecks << " state checks, peak " << report.peakOutput << "\n";
        EXPECT_TRUE (report.passed()) << report.firstFault;
        EXPECT_GE (report.samples, 1'500'000);
        EXPECT_GE (report.sessions, 2);
        EXPECT_GT (report.oversamplingSwitches, 0);
        EXPECT_EQ (report.latencyChecks, report.sessions);
        EXPECT_EQ (report.audioThreadAllocations, 0u);
    }
}

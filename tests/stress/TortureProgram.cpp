// The long torture run: emberline-torture [--samples N] [--seed S]
#include "tests/stress/TortureHost.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Exits with 0 when the run passed, 1 when it found a fault and 2 when the arguments were refused,
// so a script can tell a failing processor from a mistyped command.
int main (int argc, char** argv)
{
    TortureOptions options;
    options.samples = 100'000'000;
    for (int i = 1; i < argc; ++i)
    {
        const std::string flag = argv[i];
        // A flag given last, without its value, fails this test and ends in the usage message.
        if ((flag == "--samples" || flag == "--seed") && i + 1 < argc)
        {
            char* end = nullptr;
            const auto value = std::strtoll (argv[++i], &end, 10);
            // Trailing characters are refused: "1e6" parses as 1 and leaves end at the "e". An
            // empty value leaves end at its terminator but yields 0, so the second test catches
            // it.
            if (*end != '\0' || value <= 0)
            {
                std::fprintf (stderr, "emberline-torture: %s needs a positive whole number\n", flag.c_str());
                return 2;
            }
            // The seed keeps only its low 32 bits: 4294967297 runs as seed 1.
            if (flag == "--samples")
                options.samples = value;
            else
                options.seed = (std::uint32_t) value;
        }
        else
        {
            std::fprintf (stderr, "usage: emberline-torture [--samples N] [--seed S]\n");
            return 2;
        }
    }

    // Must come before runTorture and outlive it: it makes this thread JUCE's message thread.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto report = runTorture (options, [] (double done) { std::fprintf (stderr, "\r%3.0f %%", done * 100.0); });
    std::printf ("\n%lld samples in %lld blocks, %d sessions, %d oversampling switches, %d state checks, "
                 "%d latency checks, %zu audio-thread allocations, peak %.3f: %s\n",
                 (long long) report.samples, (long long) report.blocks, report.sessions, report.oversamplingSwitches,
                 report.stateChecks, report.latencyChecks, report.audioThreadAllocations, report.peakOutput,
                 report.passed() ? "passed" : report.firstFault.c_str());
    return report.passed() ? 0 : 1;
}

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The main of benchmarks that use JUCE: JUCE is set up around the runs and
// shut down before the program's static objects go, which it needs.
int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}

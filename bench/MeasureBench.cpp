// emberline-measure's whole default run, one character at a time, as a user
// runs it: the processor time it takes (summed over its threads; the wall
// clock of a shared machine says little), the wall time, and how many
// seconds of stereo audio went through the processor.
#include "MeasureTool.h"
#include "ProcessorSystem.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <sstream>

namespace
{
void defaultRunOfOneCharacter (benchmark::State& state)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    const std::vector<juce::String> args { "--character", juce::String (state.range (0)), "--json", "-o", folder.getFullPathName() };
    double audioSeconds = 0.0;
    for (auto _ : state)
    {
        std::ostringstream out, err;
        if (runMeasureTool (args, out, err, false, runProcessor) != 0)
            state.SkipWithError (err.str().c_str());
        audioSeconds = (double) juce::JSON::parse (juce::String (out.str()))["audio_seconds"];
    }
    state.counters["audio_s"] = audioSeconds;
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (defaultRunOfOneCharacter)->ArgName ("character")->DenseRange (1, 3)->Unit (benchmark::kSecond)->Iterations (1)->MeasureProcessCPUTime()->UseRealTime();

// emberline-render on a 10-minute stereo 48 kHz file, as a user runs it: how
// many seconds of audio it renders per second of processor time (the wall
// clock of a shared machine says little), and how much memory it holds at its
// peak beyond what the process held before.
#include "RenderTool.h"
#include "tests/support/PeakMemory.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <sstream>

namespace
{
constexpr double rate = 48000.0;
constexpr int minutes = 10;

// Low sines and noise at about -12 dBFS, written a second at a time so the
// benchmark itself never holds the file.
void writeProgramme (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 24, {}, 0));
    juce::AudioBuffer<float> second (2, static_cast<int> (rate));
    juce::Random random (3);
    for (int s = 0; s < minutes * 60; ++s)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < second.getNumSamples(); ++i)
            {
                const double t = s + i / rate;
                second.setSample (ch, i, static_cast<float> (0.15 * std::sin (2 * M_PI * 55.0 * t) + 0.08 * std::sin (2 * M_PI * 220.0 * t + ch)
                                                             + 0.03 * (random.nextDouble() - 0.5)));
            }
        writer->writeFromAudioSampleBuffer (second, 0, second.getNumSamples());
    }
}

void renderTenMinuteStereoFile (benchmark::State& state)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    const auto input = folder.getChildFile ("programme.wav");
    writeProgramme (input);
    const std::vector<juce::String> args { input.getFullPathName(), "-o", folder.getChildFile ("out.wav").getFullPathName() };

    long long peakBytes = 0;
    for (auto _ : state)
    {
        const auto before = testsupport::residentMemory ("VmRSS").value_or (0);
        if (! testsupport::resetPeakResidentMemory())
            state.SkipWithError ("the peak resident memory cannot be reset here");
        std::ostringstream out, err;
        if (runRenderTool (args, out, err, false) != 0)
            state.SkipWithError (err.str().c_str());
        peakBytes = std::max (peakBytes, testsupport::residentMemory().value_or (0) - before);
    }
    state.counters["audio_s_per_s"] = benchmark::Counter (minutes * 60.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_extra_MiB"] = (double) peakBytes / (1 << 20);
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (renderTenMinuteStereoFile)->Unit (benchmark::kSecond)->Iterations (1);

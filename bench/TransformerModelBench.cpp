// Cost of the transformer model per host sample and channel at 48 kHz: two
// models (a stereo pair) fed 512-sample slices of a programme-like signal,
// for each character in both oversampling modes, at the default gain staging
// and driven 12 dB hotter; each through the straightforward per-channel code
// and through the stereo kernel held to each instruction set the machine
// offers.
#include "bench/PathArguments.h"
#include "dsp/Characters.h"
#include "dsp/StereoTransformerKernel.h"
#include "dsp/TransformerModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace
{
using corvane::TransformerChannel;

constexpr float rate = 48000.0f;
constexpr int slice = 512;
constexpr int signalLength = 96000; // two seconds, looped

// Low sines and white noise, peaking at -12 dBFS.
std::vector<float> programme (unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> x (signalLength);
    float peak = 0.0f;
    for (int i = 0; i < signalLength; ++i)
    {
        const double t = i / static_cast<double> (rate);
        const double tones = 0.5 * std::sin (2.0 * std::numbers::pi * 55.0 * t)
                             + 0.3 * std::sin (2.0 * std::numbers::pi * 147.0 * t)
                             + 0.2 * std::sin (2.0 * std::numbers::pi * 392.0 * t);
        x[static_cast<size_t> (i)] = static_cast<float> (tones) + 0.25f * noise (random);
        peak = std::max (peak, std::abs (x[static_cast<size_t> (i)]));
    }
    const float scale = std::pow (10.0f, -12.0f / 20.0f) / peak;
    for (auto& v : x)
        v *= scale;
    return x;
}

// The processor's staging at Input and Output Gain 0 dB, Hysteresis 0:
// input -8.4 dB (plus the extra drive), drive 0.820, makeup 1.044.
void stage (TransformerChannel& model, float extraInputDb)
{
    model.setTargets ({ std::pow (10.0f, (extraInputDb - 8.4f) / 20.0f), std::pow (10.0f, 12.5f / 20.0f),
                        std::pow (10.0f, 0.3575f - 0.4437f), std::pow (10.0f, 0.2466f - 0.2279f), 0.0f });
}

void transformerModel (benchmark::State& state)
{
    const int character = static_cast<int> (state.range (0));
    const auto mode = static_cast<corvane::Oversampling> (state.range (1));
    const bool hot = state.range (2) != 0;
    const int64_t path = state.range (3); // reference, or the kernel's instruction set
    corvane::StereoTransformerKernel kernel;
    kernel.prepare (path == referencePath ? corvane::InstructionSet::baseline : static_cast<corvane::InstructionSet> (path));

    std::array<std::unique_ptr<TransformerChannel>, 2> models;
    std::array<std::vector<float>, 2> inputs { programme (1), programme (2) };
    std::array<std::vector<float>, 2> outputs { std::vector<float> (slice), std::vector<float> (slice) };
    for (auto& model : models)
    {
        model = std::make_unique<TransformerChannel>();
        model->setCharacter (corvane::characters.at (static_cast<size_t> (character)));
        model->prepareToPlay ({ rate, slice, mode });
        stage (*model, hot ? 12.0f : 0.0f);
    }

    TransformerChannel* pair[2] = { models[0].get(), models[1].get() };
    float* channels[2] = { outputs[0].data(), outputs[1].data() };
    int pos = 0;
    for (auto _ : state)
    {
        if (path == referencePath)
        {
            for (size_t ch = 0; ch < 2; ++ch)
                models[ch]->processChunk (inputs[ch].data() + pos, outputs[ch].data(), slice);
        }
        else
        {
            for (size_t ch = 0; ch < 2; ++ch)
                std::copy_n (inputs[ch].data() + pos, slice, outputs[ch].data());
            kernel.process (pair, channels, 2, slice);
        }
        benchmark::DoNotOptimize (outputs[0].data());
        benchmark::DoNotOptimize (outputs[1].data());
        benchmark::ClobberMemory();
        pos = pos + 2 * slice <= signalLength ? pos + slice : 0;
    }

    state.SetLabel (std::string (corvane::characters.at (static_cast<size_t> (character)).config().name)
                    + (mode == corvane::Oversampling::fourTimes ? " 4x" : " Off") + (hot ? " +12dB" : " programme") + " "
                    + (path == referencePath ? "reference" : corvane::instructionSetName (kernel.instructionSet())));
    // Shown as time per host sample and channel (e.g. 500n = 500 ns).
    state.counters["perSampleCh"] = benchmark::Counter (static_cast<double> (2 * slice),
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}

void cases (benchmark::internal::Benchmark* b)
{
    std::vector<int64_t> characters;
    for (int character = 0; character < corvane::numCharacters; ++character)
        characters.push_back (character);
    b->ArgNames ({ "character", "mode", "hot", "path" })->ArgsProduct ({ characters, { 1, 0 }, { 0, 1 }, pathArguments (true) });
}
} // namespace

BENCHMARK (transformerModel)->Apply (cases)->Unit (benchmark::kMicrosecond);

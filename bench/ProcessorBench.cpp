// Real-time factor and cost per stereo sample of the whole processor, as a
// host drives it: stereo blocks through processBlock with the callback lock
// held, on the straightforward per-channel models and on the stereo kernel
// held to each instruction set the machine offers (baseline, SSE4.1, AVX2,
// AVX-512).
#include "bench/PathArguments.h"
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <malloc.h>
#include <memory>
#include <vector>

namespace
{
void processorRealTimeFactor (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    const int oversampling = static_cast<int> (state.range (1));
    const int block = static_cast<int> (state.range (2));
    const float inputGainDb = static_cast<float> (state.range (3));
    const int64_t path = state.range (4);

    PluginProcessor processor;
    auto set = [&] (const juce::String& id, float value) {
        auto* param = processor.getValueTreeState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    };
    set (corvane::ParamID::Oversampling, static_cast<float> (oversampling));
    set (corvane::ParamID::InputGain, inputGainDb);
    processor.setModelArithmetic (path == referencePath, path == referencePath ? corvane::InstructionSet::avx512 : static_cast<corvane::InstructionSet> (path));
    processor.prepareToPlay (rate, block);

    // One second of programme-like material: low sines and noise at about -12 dBFS.
    const int length = static_cast<int> (rate);
    juce::AudioBuffer<float> programme (2, length);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            programme.setSample (ch, i, static_cast<float> (0.15 * std::sin (2 * M_PI * 55.0 * t) + 0.08 * std::sin (2 * M_PI * 220.0 * t + ch)
                                                            + 0.03 * (random.nextDouble() - 0.5)));
        }

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        if (position + block > length)
            position = 0;
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, programme, ch, position, block);
        position += block;
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Seconds of stereo audio processed per second of CPU time.
    state.counters["realtime_x"] = benchmark::Counter (static_cast<double> (state.iterations()) * block / rate, benchmark::Counter::kIsRate);
    // CPU time per stereo host sample (e.g. 1.2u = 1.2 microseconds).
    state.counters["perSample"] = benchmark::Counter (block, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const char* pathName = path == referencePath ? "reference" : corvane::instructionSetName (processor.getKernelInstructionSet());
    state.SetLabel (juce::String (rate / 1000.0, 1).toStdString() + " kHz " + (oversampling == 0 ? "4x" : "Off") + " block "
                    + std::to_string (block) + (inputGainDb > 0.0f ? " +12dB" : "") + " " + pathName);
}

void cases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "oversampling", "block", "inputDb", "path" });
    for (const int64_t path : pathArguments (true))
    {
        b->Args ({ 48000, 0, 512, 0, path });
        b->Args ({ 48000, 1, 512, 0, path });
        b->Args ({ 48000, 0, 512, 12, path });
        b->Args ({ 96000, 0, 512, 0, path });
        b->Args ({ 44100, 0, 512, 0, path });
        b->Args ({ 44100, 1, 512, 0, path });
        b->Args ({ 96000, 1, 512, 0, path });
        b->Args ({ 48000, 0, 64, 0, path });
    }
}
// Heap held by one instance prepared for 4x at the given rate and block,
// measured from the allocator's own account (malloc's in-use bytes).
void processorMemory (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    const int block = static_cast<int> (state.range (1));
    double bytes = 0.0;
    for (auto _ : state)
    {
        const auto before = mallinfo2().uordblks;
        {
            auto processor = std::make_unique<PluginProcessor>();
            processor->prepareToPlay (rate, block);
            bytes = static_cast<double> (mallinfo2().uordblks - before);
            benchmark::DoNotOptimize (processor.get());
        }
    }
    state.counters["heap_bytes"] = bytes;
}
} // namespace

BENCHMARK (processorRealTimeFactor)->Apply (cases)->Unit (benchmark::kMicrosecond);
BENCHMARK (processorMemory)->ArgNames ({ "rate", "block" })->Args ({ 48000, 512 })->Args ({ 96000, 4096 })->Iterations (3);

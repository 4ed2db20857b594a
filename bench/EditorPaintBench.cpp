// What an open editor costs the message thread: painting the whole window
// (Modern skin, full scope) with JUCE's software renderer, and one scope
// tick with the repaint it causes. core_at_30fps is the share of one core
// the measured work takes when done 30 times a second.
#include "HeadlessEditor.h"
#include "editor/BHScopeComponent.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// An empty temporary home (see TemporaryHome), JUCE, and preferences that
// open every editor in the Modern skin.
struct EditorWorld
{
    EditorWorld()
    {
        PluginEditor::setPreferencesFile (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("bench.settings"));
        PluginEditor::storeSkinChoice (false);
    }
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
};

// A processor playing a hot low sine, and its open Modern editor of the given
// width with the scope's history full and its scales settled.
struct OpenEditor
{
    static constexpr double rate = 48000.0;
    static constexpr int tickSamples = 1584; // 33 ms

    explicit OpenEditor (int width)
    {
        static EditorWorld world;
        processor.prepareToPlay (rate, tickSamples);
        editor = openHeadlessEditor (processor, width);
        frame = juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        scope = findScope (*editor);
        for (int tick = 0; scope != nullptr && tick < 60; ++tick)
        {
            playAudio();
            tickAndRepaint();
        }
    }

    // 33 ms of audio, as the audio thread would deliver it between two ticks.
    void playAudio()
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < tickSamples; ++i)
                block.setSample (ch, i, 0.8f * static_cast<float> (std::sin (phase + 2.0 * M_PI * 80.0 * i / rate)));
        phase = std::fmod (phase + 2.0 * M_PI * 80.0 * tickSamples / rate, 2.0 * M_PI);
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (block, midi);
    }

    void tickAndRepaint()
    {
        scope->timerCallback();
        paintArea (editor->getLocalArea (scope, scope->getLocalBounds()));
    }

    // What the window does for a repaint of `area`: everything under it,
    // clipped to it.
    void paintArea (juce::Rectangle<int> area)
    {
        juce::Graphics g (frame);
        g.reduceClipRegion (area);
        editor->paintEntireComponent (g, true);
    }

    PluginProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    BHScopeComponent* scope = nullptr;
    juce::AudioBuffer<float> block { 2, tickSamples };
    juce::MidiBuffer midi;
    double phase = 0.0;
    juce::Image frame;
};

void setFrameCounters (benchmark::State& state)
{
    state.counters["core_at_30fps"] = benchmark::Counter (static_cast<double> (state.iterations()) / 30.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void paintWholeEditor (benchmark::State& state)
{
    OpenEditor open (static_cast<int> (state.range (0)));
    const auto all = open.editor->getLocalBounds();
    for (auto _ : state)
        open.paintArea (all);
    setFrameCounters (state);
    state.SetLabel ("Modern, scope full, " + std::to_string (all.getWidth()) + " px");
}

void scopeTickWithRepaint (benchmark::State& state)
{
    OpenEditor open (static_cast<int> (state.range (0)));
    if (open.scope == nullptr)
    {
        state.SkipWithError ("the editor has no B-H scope");
        return;
    }
    for (auto _ : state)
    {
        // The audio belongs to the audio thread; only the tick and the paint
        // are the message thread's.
        state.PauseTiming();
        open.playAudio();
        state.ResumeTiming();
        open.tickAndRepaint();
    }
    setFrameCounters (state);
    state.SetLabel ("tick + repaint of the scope's area, " + std::to_string (open.editor->getWidth()) + " px");
}
} // namespace

BENCHMARK (paintWholeEditor)->Arg (600)->Arg (1200)->Unit (benchmark::kMillisecond);
BENCHMARK (scopeTickWithRepaint)->Arg (600)->Arg (1200)->Unit (benchmark::kMillisecond);

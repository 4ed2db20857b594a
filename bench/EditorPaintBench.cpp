// What an open editor costs the message thread, with JUCE's software
// renderer: a scope tick, a knob's value change and a tick of the skin fade,
// each with the repaint it asks for (the areas it invalidated, painted as a
// window would); a full repaint of each skin; and the time and memory of
// opening a large editor on a double-scale display. core_at_30fps is the
// share of one core the measured work takes when done 30 times a second.
#include "EditorBenchSupport.h"
#include "HeadlessEditor.h"
#include "RepaintLog.h"
#include "editor/BHScopeComponent.h"
#include "editor/PluginEditor.h"
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"
#include "tests/editor/ComponentSearch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

namespace
{
// A processor playing a hot low sine, and its open editor of the given width
// and skin, past its opening fade, with the scope's history full and its
// scales settled.
struct OpenEditor
{
    static constexpr double rate = 48000.0;
    static constexpr int tickSamples = 1584; // 33 ms

    OpenEditor (int width, SkinId skin)
    {
        initialiseEditorWorld();
        PluginEditor::storeSkinChoice (skin);
        processor.prepareToPlay (rate, tickSamples);
        editor = openHeadlessEditor (processor, width);
        log = &RepaintLog::attachTo (*editor);
        frame = juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        scope = findScope (*editor);
        for (int tick = 0; scope != nullptr && tick < 60; ++tick)
        {
            playAudio();
            scope->timerCallback();
        }
        paintAll();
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

    void paintAll()
    {
        log->clear();
        editor->repaint();
        log->paintInvalidated (frame);
    }

    PluginProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    RepaintLog* log = nullptr;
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

int width (const benchmark::State& state) { return static_cast<int> (state.range (0)); }
const Skin& skin (const benchmark::State& state)
{
    return skinOfArgument (state.range (1));
}

std::string label (const benchmark::State& state, const std::string& what)
{
    return what + ", " + skin (state).name.toStdString() + ", " + std::to_string (width (state)) + " px";
}

void paintWholeEditor (benchmark::State& state)
{
    OpenEditor open (width (state), skin (state).id);
    for (auto _ : state)
        open.paintAll();
    setFrameCounters (state);
    state.SetLabel (label (state, open.scope != nullptr && open.scope->isVisible() ? "whole editor, scope full" : "whole editor"));
}

void scopeTickWithRepaint (benchmark::State& state)
{
    OpenEditor open (width (state), SkinId::modern);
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
        open.scope->timerCallback();
        open.log->paintInvalidated (open.frame);
    }
    setFrameCounters (state);
    state.SetLabel ("tick + repaint, " + std::to_string (width (state)) + " px");
}

// The Hysteresis knob moved between two values, as a drag or the host's
// automation would move it, and what that repaints.
void knobValueChange (benchmark::State& state)
{
    OpenEditor open (width (state), skin (state).id);
    auto* knob = dynamic_cast<juce::Slider*> (findComponentWithId (*open.editor, corvane::ParamID::Hysteresis));
    if (knob == nullptr)
    {
        state.SkipWithError ("the editor has no Hysteresis knob");
        return;
    }
    bool high = false;
    for (auto _ : state)
    {
        high = ! high;
        knob->setValue (high ? 60.0 : 40.0, juce::sendNotificationSync);
        open.log->paintInvalidated (open.frame);
    }
    setFrameCounters (state);
    state.SetLabel (label (state, "knob change + repaint"));
}

// One tick of the black cover's fade after a skin switch, with its repaint.
// A finished fade is started again, outside the timing, by switching there
// and back.
void skinFadeTick (benchmark::State& state)
{
    OpenEditor open (width (state), skin (state).id);
    auto* editor = dynamic_cast<PluginEditor*> (open.editor.get());
    auto* skin = dynamic_cast<juce::Button*> (findComponentWithId (*editor, "skin"));
    if (skin == nullptr)
    {
        state.SkipWithError ("the editor has no skin switch");
        return;
    }
    for (auto _ : state)
    {
        if (! editor->isTimerRunning())
        {
            state.PauseTiming();
            skin->onClick();
            skin->onClick();
            open.log->paintInvalidated (open.frame);
            state.ResumeTiming();
        }
        editor->timerCallback();
        open.log->paintInvalidated (open.frame);
    }
    setFrameCounters (state);
    state.SetLabel (label (state, "fade tick + repaint"));
}

// Opening the editor at 1200 px on a display of scale 2 and drawing its first
// picture, as a window would; resident_MB is the process's resident memory
// with that editor open, peak_MB the highest it reached while opening.
void openAtDoubleScale (benchmark::State& state)
{
    initialiseEditorWorld();
    PluginEditor::storeSkinChoice (skin (state).id);
    PluginProcessor processor;
    double resident = 0.0, peak = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        std::ofstream ("/proc/self/clear_refs") << "5"; // restarts the peak count
        state.ResumeTiming();

        auto editor = openHeadlessEditor (processor, width (state));
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f);
        benchmark::DoNotOptimize (picture.getPixelAt (0, 0));

        state.PauseTiming();
        resident = std::max (resident, statusMegabytes ("VmRSS:"));
        peak = std::max (peak, statusMegabytes ("VmHWM:"));
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = resident;
    state.counters["peak_MB"] = peak;
    state.SetLabel (label (state, "open + first picture at scale 2"));
}
} // namespace

// Args: width, skin (skinArgument). Opening first, while the process holds
// nothing else.
BENCHMARK (openAtDoubleScale)->Args ({ 1200, skinArgument (SkinId::vintage) })->Args ({ 1200, skinArgument (SkinId::modern) })->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (scopeTickWithRepaint)->Args ({ 600, skinArgument (SkinId::modern) })->Args ({ 1200, skinArgument (SkinId::modern) })->Unit (benchmark::kMillisecond);
BENCHMARK (paintWholeEditor)->ArgsProduct ({ { 600, 1200 }, everySkinArgument() })->Unit (benchmark::kMillisecond);
BENCHMARK (knobValueChange)->ArgsProduct ({ { 600, 1200 }, everySkinArgument() })->Unit (benchmark::kMillisecond);
BENCHMARK (skinFadeTick)->ArgsProduct ({ { 600, 1200 }, everySkinArgument() })->Unit (benchmark::kMillisecond);

// What an open editor costs the message thread: painting the whole window
// (Modern skin, full scope) with JUCE's software renderer, and one scope
// tick with the repaint it causes. core_at_30fps is the share of one core
// the measured work takes when done 30 times a second.
#include "editor/BHScopeComponent.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{
// JUCE, and an empty temporary home so opening editors here records nothing
// in the user's feedback folder or preferences.
struct EditorWorld
{
    EditorWorld()
    {
        char folder[] = "/tmp/emberline-bench-home-XXXXXX";
        if (mkdtemp (folder) != nullptr)
        {
            home = folder;
            setenv ("HOME", folder, 1);
            unsetenv ("XDG_CONFIG_HOME");
        }
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        PluginEditor::setPreferencesFile (juce::File (home).getChildFile ("bench.settings"));
        PluginEditor::storeSkinChoice (false);
    }
    ~EditorWorld()
    {
        juce.reset();
        if (! home.empty())
            std::filesystem::remove_all (home);
    }
    std::string home;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

juce::Component* findChildWithIdDeep (juce::Component& root, const juce::String& id)
{
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findChildWithIdDeep (*child, id))
            return found;
    }
    return nullptr;
}

// A processor playing a hot low sine, and its open Modern editor of the given
// width with the scope's history full and its scales settled.
struct OpenEditor
{
    static constexpr double rate = 48000.0;
    static constexpr int tickSamples = 1584; // 33 ms

    explicit OpenEditor (int width)
    {
        static EditorWorld world;
        processor.getValueTreeState().state.setProperty ("uiEditorWidth", width, nullptr);
        processor.prepareToPlay (rate, tickSamples);
        editor.reset (processor.createEditorIfNeeded());
        frame = juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        // Past the black cover an editor opens with.
        if (auto* timer = dynamic_cast<juce::Timer*> (editor.get()))
            while (timer->isTimerRunning())
                timer->timerCallback();
        scope = dynamic_cast<BHScopeComponent*> (findChildWithIdDeep (*editor, "bhScope"));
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

// What an open editor does on its own, over simulated seconds: its timers
// are fired on a simulated clock (SimulatedTimers) while a simulated host
// plays silence or the demo programme through the processor in 256-sample
// blocks at 48 kHz, and what the editor invalidated is painted 100 times a
// second, as JUCE's Linux window does at its display's refresh. Reported per
// simulated second: repaints (paints with something to paint), repainted
// pixels and timer callbacks, after a settling time. And the memory of one,
// two and four editors open at once in one process.
#include "DemoProgramme.h"
#include "EditorBenchSupport.h"
#include "HeadlessEditor.h"
#include "RepaintLog.h"
#include "SimulatedTimers.h"
#include "editor/BHScopeComponent.h"
#include "editor/PluginEditor.h"
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int framePeriodMs = 10;
constexpr juce::uint32 clockStart = 100000;

// A processor whose signal stamps follow the simulated clock, as the real
// one's follow the wall clock.
class SimulatedProcessor final : public PluginProcessor
{
public:
    juce::uint32 getLastSignalMs() const noexcept override { return simulatedLastSignal; }
    juce::uint32 simulatedLastSignal = 0;
};

enum class Audio
{
    silence,
    programme
};

struct SimulatedSession
{
    SimulatedSession (int width, SkinId skin, Audio audioKind)
        : programme (audioKind == Audio::programme ? makeDemoProgramme (rate).samples : juce::AudioBuffer<float> (2, blockSize))
    {
        initialiseEditorWorld();
        PluginEditor::storeSkinChoice (skin);
        if (audioKind == Audio::silence)
            programme.clear();
        if (auto* oversampling = processor.getValueTreeState().getParameter (corvane::ParamID::Oversampling))
            oversampling->setValueNotifyingHost (1.0f); // off: the editor sees the same, sooner
        processor.prepareToPlay (rate, blockSize);
        editor = openHeadlessEditor (processor, width);
        auto* pluginEditor = dynamic_cast<PluginEditor*> (editor.get());
        timers = std::make_unique<SimulatedTimers> (*editor, [pluginEditor] {
            return std::vector<juce::Timer*> { pluginEditor != nullptr ? &pluginEditor->getFeedbackPrompt() : nullptr };
        });
        if (auto* scope = findScope (*editor))
            scope->setClock ([this] { return now(); });
        log = &RepaintLog::attachTo (*editor);
        frame = juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        log->paintInvalidated (frame);
    }

    juce::uint32 now() const { return clockStart + static_cast<juce::uint32> (timers->elapsedMs()); }

    void run (int ms)
    {
        for (int step = 0; step < ms; ++step)
        {
            samplesOwed += rate / 1000.0;
            while (samplesOwed >= blockSize)
            {
                playBlock();
                samplesOwed -= blockSize;
            }
            timers->advance (1);
            if (timers->elapsedMs() % framePeriodMs == 0)
                log->paintInvalidated (frame);
        }
    }

    void playBlock()
    {
        const int length = programme.getNumSamples();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, programme.getSample (std::min (ch, programme.getNumChannels() - 1), (position + i) % length));
        position = (position + blockSize) % length;
        if (block.getMagnitude (0, blockSize) > 0.001f || block.getMagnitude (1, blockSize) > 0.001f)
            processor.simulatedLastSignal = now();
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (block, midi);
    }

    SimulatedProcessor processor;
    juce::AudioBuffer<float> programme;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
    int position = 0;
    double samplesOwed = 0.0;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<SimulatedTimers> timers;
    RepaintLog* log = nullptr;
    juce::Image frame;
};

int countTooltipWindows (juce::Component& component)
{
    int count = dynamic_cast<juce::TooltipWindow*> (&component) != nullptr ? 1 : 0;
    for (auto* child : component.getChildren())
        count += countTooltipWindows (*child);
    return count;
}

// Args: width, skin (skinArgument), programme audio (0: silence).
void editorOnItsOwn (benchmark::State& state)
{
    const int width = static_cast<int> (state.range (0));
    const auto& skin = skinOfArgument (state.range (1));
    const auto audio = state.range (2) != 0 ? Audio::programme : Audio::silence;
    constexpr int settleMs = 3000, measureMs = 10000;

    double repaints = 0.0, pixels = 0.0, callbacks = 0.0;
    int tooltipWindows = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        SimulatedSession session (width, skin.id, audio);
        session.run (settleMs);
        session.log->resetTotals();
        session.timers->resetCount();
        state.ResumeTiming();

        session.run (measureMs);

        state.PauseTiming();
        const double seconds = measureMs / 1000.0;
        repaints = static_cast<double> (session.log->totals().paints) / seconds;
        pixels = static_cast<double> (session.log->totals().pixels) / seconds;
        callbacks = static_cast<double> (session.timers->callbacks()) / seconds;
        tooltipWindows = countTooltipWindows (*session.editor);
        state.ResumeTiming();
    }
    state.counters["repaints_per_s"] = repaints;
    state.counters["pixels_per_s"] = pixels;
    state.counters["timer_callbacks_per_s"] = callbacks;
    // JUCE's tooltip window runs a 123 ms timer of its own while it exists,
    // which the simulation cannot see or fire.
    state.counters["tooltip_windows"] = tooltipWindows;
    state.SetLabel (skin.name.toStdString() + ", " + std::to_string (width) + " px, "
                    + (audio == Audio::programme ? "programme" : "silence"));
}

// Args: number of editors, skin (skinArgument). Editors of 1200 px on a display
// of scale 1, each painted whole once; MB_above_none is the process's
// resident memory with them open less that with their processors alone.
void editorsInOneProcess (benchmark::State& state)
{
    const auto count = static_cast<size_t> (state.range (0));
    const auto& skin = skinOfArgument (state.range (1));
    initialiseEditorWorld();
    PluginEditor::storeSkinChoice (skin.id);

    double above = 0.0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<PluginProcessor>> processors;
        for (size_t i = 0; i < count; ++i)
            processors.push_back (std::make_unique<PluginProcessor>());
        juce::ImageCache::releaseUnusedImages();
        // What earlier runs freed goes back to the system first, or new
        // pictures would land in it unseen.
        malloc_trim (0);
        const double none = statusMegabytes ("VmRSS:");

        std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
        for (auto& processor : processors)
        {
            editors.push_back (openHeadlessEditor (*processor, 1200));
            const auto picture = editors.back()->createComponentSnapshot (editors.back()->getLocalBounds(), true, 1.0f);
            benchmark::DoNotOptimize (picture.getPixelAt (0, 0));
        }
        above = statusMegabytes ("VmRSS:") - none;
    }
    state.counters["MB_above_none"] = above;
    state.SetLabel (std::to_string (count) + " " + skin.name.toStdString() + " editors, 1200 px");
}
} // namespace

// Memory first, while the process holds nothing else.
BENCHMARK (editorsInOneProcess)->ArgsProduct ({ { 1, 2, 4 }, { skinArgument (SkinId::vintage), skinArgument (SkinId::modern) } })->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (editorOnItsOwn)->ArgsProduct ({ { 600, 1200 }, everySkinArgument(), { 0, 1 } })->Iterations (1)->Unit (benchmark::kMillisecond);

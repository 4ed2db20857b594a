// Hosts open and close the editor at any moment while audio runs. Built with
// AddressSanitizer (scripts/test.sh --sanitize address,undefined) this also
// proves no use after free, and JUCE's leak detector, kept in that build,
// must find nothing left at exit (the test's output is checked for it).
#include "editor/BHScopeComponent.h"
#include "editor/PluginEditor.h"
#include "tests/editor/ComponentSearch.h"
#include "tests/plugin/ProcessorHarness.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// A host's audio thread: programme through the processor block after block,
// with the gain, hysteresis and character automated now and then, as a host does from
// its audio thread.
class AudioThread
{
public:
    explicit AudioThread (ProcessorHarness& h) : harness (h), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    int blocks() const { return processed; }
    bool allFinite() const { return finite; }

private:
    void run()
    {
        constexpr int blockSize = 256;
        const auto signal = testSignal (48000, 48000.0, 0.5f);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int block = 0; ! stop; ++block)
        {
            const int start = (block * blockSize) % (48000 - blockSize);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, signal.data() + start, blockSize);
            if (block % 7 == 0)
                harness.parameter (corvane::ParamID::InputGain).setValueNotifyingHost ((float) (block % 100) / 100.0f);
            if (block % 11 == 0)
                harness.parameter (corvane::ParamID::Hysteresis).setValueNotifyingHost ((float) (block % 37) / 37.0f);
            if (block % 53 == 0)
                harness.parameter (corvane::ParamID::Preset).setValueNotifyingHost ((float) (block % 3) / 2.0f);
            harness.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
            ++processed;
        }
    }

    ProcessorHarness& harness;
    std::atomic<bool> stop { false }, finite { true };
    std::atomic<int> processed { 0 };
    std::thread thread;
};
} // namespace

TEST (EditorLifecycle, TwoHundredOpeningsWithSkinSwitchesAndResizesWhileAudioRuns)
{
    const juce::TemporaryFile preferences;
    PluginEditor::setPreferencesFile (preferences.getFile());

    ProcessorHarness harness;
    harness.prepare (48000.0, 256);
    AudioThread audio (harness);

    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (harness.processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        if (round % 2 == 0)
            dynamic_cast<juce::Button*> (findComponentWithId (*editor, "skin"))->onClick();
        editor->setSize (450 + (round * 37) % 751, 450 + (round * 37) % 751);

        // A few frames of what the message thread does while the window is open.
        auto* scope = dynamic_cast<BHScopeComponent*> (findComponentWithId (*editor, "bhScope"));
        ASSERT_NE (scope, nullptr);
        for (int tick = 0; tick < round % 4; ++tick)
        {
            scope->timerCallback();
            dynamic_cast<juce::Timer&> (*editor).timerCallback();
            deliverQueuedMessages();
        }
        if (round % 10 == 0)
            editor->createComponentSnapshot (editor->getLocalBounds());

        editor.reset();
        EXPECT_EQ (harness.processor->getActiveEditor(), nullptr);
        deliverQueuedMessages();
    }

    EXPECT_GT (audio.blocks(), 0);
    EXPECT_TRUE (audio.allFinite());
    PluginEditor::setPreferencesFile ({});
}

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

const char* const parameterIds[] { "inputGain", "outputGain", "crossover", "preset", "bypass", "oversampling" };
const char* const parameterNames[] { "Input Gain", "Output Gain", "Hysteresis", "Character", "Bypass", "Oversampling" };

struct Mode
{
    const char* name; // as emberline-render spells it
    int index;        // the Oversampling choice
    int latency;
};
const Mode modes[] { { "4x", 0, 39 }, { "off", 1, 0 } };

// LV2 names parameters by URI ("...:inputGain") and adds the host's own
// bypass port; VST3 hashes the IDs but keeps the declaration order.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, int index)
{
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID().endsWith (juce::String (":") + parameterIds[index]))
                return p;
    return plugin.getParameters()[index];
}

int countOwnParameters (juce::AudioPluginInstance& plugin)
{
    int count = 0;
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            count += ! hosted->getParameterID().startsWith ("sym:"); // LV2 host ports, not ours
    return count;
}

// The settings under test, in the parameters' own terms.
struct Case
{
    Mode mode;
    int character; // 0..2
};

// Sets Input Gain 6 dB, Hysteresis 30 %, the Character and the mode as a host
// does: normalised values through the parameter objects.
void applyCase (juce::AudioPluginInstance& plugin, const Case& c)
{
    findParameter (plugin, 0)->setValue ((6.0f + 40.0f) / 60.0f);
    findParameter (plugin, 2)->setValue (0.3f);
    findParameter (plugin, 3)->setValue ((float) c.character / 2.0f);
    findParameter (plugin, 5)->setValue ((float) c.mode.index);
}

// The bundle under test: the one just built, or another copy named by an
// environment variable (the package check points these into the package).
juce::String bundlePath (const char* variable, const char* built)
{
    const auto* chosen = std::getenv (variable);
    return chosen != nullptr && *chosen != '\0' ? juce::String (juce::CharPointer_UTF8 (chosen)) : juce::String (built);
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& bundle)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*types[0], rate, blockSize, error);
}

juce::AudioBuffer<float> testInput()
{
    juce::AudioBuffer<float> x (2, 24000);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < x.getNumSamples(); ++i)
            x.setSample (ch, i, 0.4f * std::sin (0.02f * (float) i * (float) (ch + 1)) + 0.05f * (random.nextFloat() - 0.5f));
    return x;
}

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& x)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (x, 0, x.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> x;
    if (reader == nullptr)
        return x;
    x.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&x, 0, x.getNumSamples(), 0, true, true);
    return x;
}

// The processor linked directly, through the command-line renderer, with the
// same settings and blocks; the latency stays in so both outputs line up.
juce::AudioBuffer<float> directRender (const juce::File& input, const Case& c)
{
    const auto output = input.getSiblingFile (juce::String ("direct-") + c.mode.name + ".wav");
    juce::ChildProcess renderer;
    const juce::StringArray command { EMBERLINE_RENDER, input.getFullPathName(), "-o", output.getFullPathName(), "--format", "float",
                                      "--block-size", juce::String (blockSize), "--no-latency-compensation", "--input-gain", "6",
                                      "--hysteresis", "30", "--character", juce::String (c.character + 1), "--oversampling",
                                      c.mode.name };
    if (! renderer.start (command) || ! renderer.waitForProcessToFinish (120000) || renderer.getExitCode() != 0)
        return {};
    return readWav (output);
}

juce::AudioBuffer<float> hostedRender (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                       const std::function<void()>& afterPrepare)
{
    plugin.prepareToPlay (rate, blockSize);
    afterPrepare();
    // An LV2 plug-in reports its latency through an output port, which hosts
    // read after a run; so the length is known after the first block.
    int total = input.getNumSamples() + blockSize;
    juce::AudioBuffer<float> out (2, input.getNumSamples() + 64);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < total; pos += blockSize)
    {
        const int n = std::min (blockSize, total - pos);
        block.setSize (2, n, false, false, true);
        block.clear();
        const int fromInput = std::clamp (input.getNumSamples() - pos, 0, n);
        for (int ch = 0; ch < 2; ++ch)
            if (fromInput > 0)
                block.copyFrom (ch, 0, input, ch, pos, fromInput);
        plugin.processBlock (block, midi);
        if (pos == 0)
            total = input.getNumSamples() + plugin.getLatencySamples();
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, pos, block, ch, 0, std::min (n, total - pos));
    }
    plugin.releaseResources();
    out.setSize (2, total, true);
    return out;
}
} // namespace

class PluginHosting : public testing::TestWithParam<const char*>
{
protected:
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    bool isLv2() const { return juce::String (GetParam()) == "LV2"; }

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        if (! isLv2())
        {
            juce::VST3PluginFormat vst3;
            plugin = load (vst3, bundlePath ("EMBERLINE_HOSTED_VST3", EMBERLINE_VST3_BUNDLE));
        }
        else
        {
            // JUCE's LV2 host cannot map a bundle path with spaces to a URI,
            // so the bundle is reached through a link with a plain name.
            const auto link = folder.getChildFile ("emberline.lv2");
            if (! link.exists() && ! juce::File (bundlePath ("EMBERLINE_HOSTED_LV2", EMBERLINE_LV2_BUNDLE)).createSymbolicLink (link, true))
                return nullptr;
            juce::LV2PluginFormat lv2;
            plugin = load (lv2, link.getFullPathName());
        }
        return plugin;
    }
};

TEST_P (PluginHosting, ShowsSixParametersAndHonestLatency)
{
    for (const auto& mode : modes)
    {
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getName(), "CorvaneModel Emberline");
        EXPECT_EQ (countOwnParameters (*plugin), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (findParameter (*plugin, i)->getName (64), juce::String (parameterNames[i]));

        // LV2 delivers the change with the next run and reports the latency
        // from a run; the plug-in switches on its own message thread.
        plugin->prepareToPlay (rate, blockSize);
        findParameter (*plugin, 5)->setValue ((float) mode.index);
        juce::AudioBuffer<float> silence (2, blockSize);
        juce::MidiBuffer midi;
        for (int run = 0; run < 20; ++run)
        {
            silence.clear();
            plugin->processBlock (silence, midi);
            juce::Thread::sleep (10);
        }
        EXPECT_EQ (plugin->getLatencySamples(), mode.latency) << mode.name;
        plugin->releaseResources();
    }
}

TEST_P (PluginHosting, OutputEqualsTheProcessorLinkedDirectly)
{
    const auto inputFile = folder.getChildFile ("input.wav");
    const auto input = testInput();
    ASSERT_TRUE (writeFloatWav (inputFile, input));

    // A VST3 host hands settings made before prepareToPlay straight to the
    // processor. JUCE's LV2 host re-creates the plug-in in prepareToPlay and
    // sends changes with the next run, so there a Character or mode change
    // goes through the plug-in's click-free transitions first; with LV2 the
    // comparison therefore keeps those two at their defaults.
    std::vector<Case> cases;
    if (isLv2())
        cases.push_back ({ modes[0], 0 });
    else
        cases = { { modes[0], 1 }, { modes[1], 1 }, { modes[1], 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode.name) + " character " + juce::String (c.character + 1));
        const auto direct = directRender (inputFile, c);
        ASSERT_GT (direct.getNumSamples(), 0) << "emberline-render failed";

        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        if (! isLv2())
            applyCase (*plugin, c);
        const auto hosted = hostedRender (*plugin, input, [&] { if (isLv2()) applyCase (*plugin, c); });
        const auto& mode = c.mode;

        ASSERT_EQ (hosted.getNumSamples(), direct.getNumSamples());
        EXPECT_EQ (hosted.getNumSamples(), input.getNumSamples() + mode.latency);
        int mismatches = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < hosted.getNumSamples(); ++i)
                mismatches += hosted.getSample (ch, i) != direct.getSample (ch, i);
        EXPECT_EQ (mismatches, 0);
        EXPECT_GT (hosted.getMagnitude (0, hosted.getNumSamples()), 0.01f);
    }
}

// How the test host lets go of an instance right after the change. JUCE's
// LV2 host destroys it on a thread of its own and holds its message thread
// still meanwhile, since the host's own timers would run on into a
// half-destroyed instance; the plug-in's own message thread, a separate one
// for LV2, keeps running, which is what this is about. JUCE's VST3 host can
// do neither: its parameter dispatcher's timer races a destructor on another
// thread (ThreadSanitizer shows it), and holding the message thread would
// deadlock, because there the plug-in's message thread is the host's run
// loop. It destroys on the message thread, and the plug-in's queued change
// arrives after the instance is gone.
static void letGo (std::unique_ptr<juce::AudioPluginInstance> plugin, bool lv2)
{
    if (! lv2)
    {
        plugin.reset();
        deliverQueuedMessages();
        return;
    }
    std::atomic<bool> destroyed { false };
    std::thread host ([&] {
        const juce::MessageManagerLock messageThreadHeld;
        plugin.reset();
        destroyed = true;
    });
    while (! destroyed)
    {
        deliverQueuedMessages();
        juce::Thread::sleep (1);
    }
    host.join();
}

// What strict hosts do: the oversampling setting changes from a thread of the
// host's, and the instance is re-prepared (JUCE's LV2 host re-creates it
// there) or destroyed at once, while the plug-in's own message thread is
// still busy with the change. Any of these runs used to crash the process.
TEST_P (PluginHosting, SurvivesDestructionRightAfterAnOversamplingChange)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int round = 0; round < 40; ++round)
    {
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, blockSize);
        block.clear();
        plugin->processBlock (block, midi);

        std::thread automation ([&] { findParameter (*plugin, 5)->setValue ((float) (round % 2 == 0)); });
        automation.join();
        block.clear();
        plugin->processBlock (block, midi); // LV2 hands the change over with a run
        juce::Thread::sleep (round % 3); // sometimes the switch reaches its fade-out wait first
        if (round % 2 == 0)
            plugin->prepareToPlay (rate, blockSize);
        letGo (std::move (plugin), isLv2());
    }
}

// JUCE's LV2 wrapper decodes the saved state's text ("size.base64") before
// the plug-in sees it, and allocated whatever size the text declared: -1
// aborted the host with std::bad_alloc. A state declaring a size it cannot
// have is refused whole and the instance keeps its settings; the same state
// with its own size still restores.
TEST_P (PluginHosting, AnLv2StateDeclaringAnImpossibleSizeIsRefused)
{
    if (! isLv2())
        GTEST_SKIP() << "only LV2 keeps the state as text";
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // LV2 hands changes over with a run, both ways.
    const auto settle = [&] {
        for (int run = 0; run < 4; ++run)
        {
            block.clear();
            plugin->processBlock (block, midi);
            deliverQueuedMessages();
        }
    };
    auto* inputGain = findParameter (*plugin, 0);
    inputGain->setValue (0.25f);
    settle();
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto state = saved.toString();
    const int open = state.indexOfChar (state.indexOf ("StateString>"), '"');
    const int close = state.indexOfChar (open + 1, '"');
    ASSERT_GT (open, 0) << state;
    ASSERT_GT (close, open) << state;
    const auto text = state.substring (open + 1, close);
    const auto payload = text.fromFirstOccurrenceOf (".", false, false);
    ASSERT_TRUE (text.upToFirstOccurrenceOf (".", false, false).containsOnly ("0123456789")) << text;

    inputGain->setValue (0.75f);
    settle();
    for (const auto& declared : { juce::String ("-1"), juce::String ("99999999999"), juce::String ("2000000000"),
                                  juce::String (payload.length()), juce::String ("+1"), juce::String() })
    {
        SCOPED_TRACE (declared);
        const auto damaged = state.replaceSection (open + 1, close - open - 1, declared + "." + payload);
        plugin->setStateInformation (damaged.toRawUTF8(), (int) damaged.getNumBytesAsUTF8());
        settle();
        EXPECT_FLOAT_EQ (inputGain->getValue(), 0.75f);
    }

    plugin->setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());
    settle();
    EXPECT_FLOAT_EQ (inputGain->getValue(), 0.25f);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginHosting, testing::Values ("VST3", "LV2"));

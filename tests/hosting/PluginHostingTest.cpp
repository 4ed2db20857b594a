#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct Settings
{
    const char* oversampling; // as emberline-render spells it
    float oversamplingNormalised;
    int latency;
};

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

void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& x)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (x, 0, x.getNumSamples());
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
// same blocks and settings; the latency stays in so both outputs line up.
juce::AudioBuffer<float> directRender (const juce::File& input, const Settings& s)
{
    const auto output = input.getSiblingFile (juce::String ("direct-") + s.oversampling + ".wav");
    juce::ChildProcess renderer;
    const juce::StringArray command { EMBERLINE_RENDER, input.getFullPathName(), "-o", output.getFullPathName(), "--format", "float",
                                      "--block-size", juce::String (blockSize), "--no-latency-compensation", "--input-gain", "6",
                                      "--character", "2", "--hysteresis", "30", "--oversampling", s.oversampling };
    if (! renderer.start (command) || ! renderer.waitForProcessToFinish (120000) || renderer.getExitCode() != 0)
        return {};
    return readWav (output);
}

juce::AudioBuffer<float> hostedRender (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, const Settings& s)
{
    // The same values the renderer sets, as a host sets them: normalised.
    auto& params = plugin.getParameters();
    params[0]->setValue ((6.0f + 40.0f) / 60.0f); // Input Gain
    params[2]->setValue (0.3f);                   // Hysteresis 30 %
    params[3]->setValue (0.5f);                   // Character "Mode 2"
    params[5]->setValue (s.oversamplingNormalised);

    plugin.prepareToPlay (rate, blockSize);
    const int total = input.getNumSamples() + plugin.getLatencySamples();
    juce::AudioBuffer<float> out (2, total);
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
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, pos, block, ch, 0, n);
    }
    plugin.releaseResources();
    return out;
}
} // namespace

class PluginHosting : public testing::TestWithParam<const char*>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
    {
        if (juce::String (GetParam()) == "VST3")
        {
            juce::VST3PluginFormat vst3;
            return load (vst3, EMBERLINE_VST3_BUNDLE);
        }
        juce::LV2PluginFormat lv2;
        return load (lv2, EMBERLINE_LV2_BUNDLE);
    }
};

TEST_P (PluginHosting, ShowsSixParametersAndHonestLatency)
{
    const Settings modes[] { { "4x", 0.0f, 39 }, { "off", 1.0f, 0 } };
    for (const auto& s : modes)
    {
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getName(), "CorvaneModel Emberline");

        // LV2 hosts also see JUCE's own extra ports; the six come first.
        const auto& params = plugin->getParameters();
        ASSERT_GE (params.size(), 6);
        const char* names[] { "Input Gain", "Output Gain", "Hysteresis", "Character", "Bypass", "Oversampling" };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (params[i]->getName (64), names[i]);

        params[5]->setValue (s.oversamplingNormalised);
        plugin->prepareToPlay (rate, blockSize);
        EXPECT_EQ (plugin->getLatencySamples(), s.latency) << s.oversampling;
        plugin->releaseResources();
    }
}

TEST_P (PluginHosting, OutputEqualsTheProcessorLinkedDirectly)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto inputFile = folder.getChildFile ("input.wav");
    const auto input = testInput();
    writeFloatWav (inputFile, input);

    for (const Settings& s : { Settings { "4x", 0.0f, 39 }, Settings { "off", 1.0f, 0 } })
    {
        SCOPED_TRACE (s.oversampling);
        const auto direct = directRender (inputFile, s);
        ASSERT_GT (direct.getNumSamples(), 0) << "emberline-render failed";

        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        const auto hosted = hostedRender (*plugin, input, s);

        ASSERT_EQ (hosted.getNumSamples(), direct.getNumSamples());
        int mismatches = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < hosted.getNumSamples(); ++i)
                mismatches += hosted.getSample (ch, i) != direct.getSample (ch, i);
        EXPECT_EQ (mismatches, 0);
        EXPECT_GT (hosted.getMagnitude (0, hosted.getNumSamples()), 0.01f);
    }
    folder.deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginHosting, testing::Values ("VST3", "LV2"));

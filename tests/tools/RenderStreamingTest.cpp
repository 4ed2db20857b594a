#include "tests/support/PeakMemory.h"
#include "tests/tools/RenderToolFixture.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <iomanip>

namespace
{
// Material made with integer arithmetic only, so the same samples come out on
// every machine: a triangle, a slower square and noise, near full scale.
juce::AudioBuffer<float> material (int channels, int length)
{
    juce::AudioBuffer<float> x (channels, length);
    juce::uint32 noise = 12345;
    for (int i = 0; i < length; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            noise = noise * 1664525u + 1013904223u;
            const int period = 400 + 37 * ch;
            const int phase = i % period;
            const float triangle = (float) (phase < period / 2 ? phase : period - phase) / (float) (period / 4) - 1.0f;
            const float square = (i / 3000) % 2 == 0 ? 0.25f : -0.25f;
            x.setSample (ch, i, 0.6f * triangle + square + (float) (noise >> 8) / (float) (1 << 24) * 0.1f - 0.05f);
        }
    return x;
}

void writeMaterial (juce::AudioFormat& format, const juce::File& file, int channels, int bits, int length, double rate)
{
    const auto x = material (channels, length);
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), rate, (unsigned) channels, bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (x, 0, length));
}

// FNV-1a over the whole file: header and samples.
juce::uint64 fingerprint (const juce::File& file)
{
    const auto data = bytesOf (file);
    juce::uint64 hash = 14695981039346656037ull;
    for (size_t i = 0; i < data.getSize(); ++i)
        hash = (hash ^ static_cast<juce::uint8> (data[i])) * 1099511628211ull;
    return hash;
}
} // namespace

// The bits a render writes must never change: these fingerprints were taken
// from the renderer that held whole files in memory, on ordinary files of
// each format and with each flag that changes how the audio is cut or written.
TEST_F (RenderToolTest, RendersTheSameBitsAsEver)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    writeMaterial (wav, folder.getChildFile ("stereo.wav"), 2, 32, 140001, 48000.0);
    writeMaterial (wav, folder.getChildFile ("mono.wav"), 1, 16, 20000, 44100.0);
    writeMaterial (aiff, folder.getChildFile ("stereo.aiff"), 2, 24, 9000, 96000.0);
    writeMaterial (flac, folder.getChildFile ("mono.flac"), 1, 24, 12345, 48000.0);

    const struct
    {
        std::vector<juce::String> args;
        juce::uint64 expected;
    } cases[] {
        { { "{dir}/stereo.wav" }, 0x537c52d7a39d6d37ull },
        { { "{dir}/stereo.wav", "--format", "float", "--block-size", "7", "--input-gain", "12", "--character", "2" }, 0x1119c2edc8e6a073ull },
        { { "{dir}/stereo.wav", "--format", "float", "--no-latency-compensation", "--hysteresis", "80" }, 0x084cc3d1eb8e0995ull },
        { { "{dir}/stereo.wav", "--oversampling", "off", "--block-size", "8192", "--character", "3" }, 0xd453aa1af5bf057bull },
        { { "{dir}/stereo.wav", "--block-size", "1000", "--no-latency-compensation" }, 0x758f12292035da2aull },
        { { "{dir}/mono.wav", "--format", "float", "--block-size", "1000", "--output-gain", "-6" }, 0x68460be10a99a1b5ull },
        { { "{dir}/stereo.aiff", "--format", "float", "--bypass", "on" }, 0x154d36195b15ca1aull },
        { { "{dir}/mono.flac", "--format", "float", "--block-size", "64", "--no-latency-compensation" }, 0x0e4745c61f0802a0ull },
    };
    for (const auto& c : cases)
    {
        auto args = c.args;
        args.insert (args.end(), { "-o", "{dir}/out.wav" });
        SCOPED_TRACE (juce::StringArray (args.data(), (int) args.size()).joinIntoString (" "));
        ASSERT_EQ (run (args), 0) << err.str();
        const auto got = fingerprint (folder.getChildFile ("out.wav"));
        EXPECT_EQ (got, c.expected) << "0x" << std::hex << std::setw (16) << std::setfill ('0') << got << "ull";
    }
}

// Twenty minutes at 8 kHz: more samples than any of the renderer's buffers
// holds by far, written here a block at a time and rendered with a loop
// picture. Held whole, input and output would take 38 MB each as floats.
TEST_F (RenderToolTest, RendersAnyLengthInBoundedMemory)
{
    constexpr double rate = 8000.0;
    constexpr int minutes = 20;
    const auto input = folder.getChildFile ("long.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (input.createOutputStream().release(), rate, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        const auto second = material (1, (int) rate);
        for (int s = 0; s < minutes * 60; ++s)
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (second, 0, second.getNumSamples()));
    }

    const auto before = testsupport::residentMemory ("VmRSS");
    if (! before || ! testsupport::resetPeakResidentMemory())
        GTEST_SKIP() << "this system does not let the peak memory be measured";
    ASSERT_EQ (run ({ "{dir}/long.wav", "-o", "{dir}/out.wav", "--oversampling", "off", "--loop-png", "{dir}/loop.png" }), 0) << err.str();
    const auto peak = *testsupport::residentMemory() - *before;

    EXPECT_LT (peak, 24ll << 20);
    AudioInput rendered;
    juce::String error;
    ASSERT_TRUE (openAudioFile (folder.getChildFile ("out.wav"), rendered, error)) << error;
    EXPECT_EQ (rendered.frames, (juce::int64) (minutes * 60 * rate));
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (folder.getChildFile ("loop.png")).isValid());
}

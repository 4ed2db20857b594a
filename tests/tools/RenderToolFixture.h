/*
 * Calls the render tool as a plain function, so a test sees its exit code and both text streams
 * without starting a process. A test usually makes a good file, reads its bytes back, finds a
 * chunk by its id, overwrites some bytes and hands the result to the tool. Apart from putBytes,
 * the helpers check with EXPECT, so a failed step marks the test as failed but lets it run on.
 */
#pragma once

#include "AudioFiles.h"
#include "RenderTool.h"
#include "tests/tools/ToolTestFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

// emberline-render run in-process inside a fresh folder, with helpers to
// write, read and damage audio files.

// The tool as its main runs it.
struct RenderToolRunner
{
    static int run (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err)
    {
        return runRenderTool (args, out, err, false);
    }
};

struct RenderToolTest : ToolTestFixture<RenderToolRunner>
{
    // Channel ch advances 0.01 * (ch + 1) radians a sample, so the channels differ and a swap
    // would show. The peak of 0.3 leaves headroom at the default settings.
    juce::File writeInput (const juce::String& name, int channels, int length = 24000, double rate = 48000.0)
    {
        AudioClip clip;
        clip.sampleRate = rate;
        clip.samples.setSize (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                clip.samples.setSample (ch, i, 0.3f * std::sin (0.01f * (float) i * (float) (ch + 1)));
        const auto file = folder.getChildFile (name);
        juce::String error;
        EXPECT_TRUE (writeWavFile (file, clip, true, error)) << error;
        return file;
    }

    AudioClip read (const juce::String& name)
    {
        AudioClip clip;
        juce::String error;
        EXPECT_TRUE (readAudioFile (folder.getChildFile (name), clip, error)) << error;
        return clip;
    }
};

// The bytes of a file, to damage them.
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    EXPECT_TRUE (file.loadFileAsData (data));
    return data;
}

// A failed ASSERT here leaves only this function; the calling test goes on.
inline void putBytes (const juce::File& file, const juce::MemoryBlock& data)
{
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
}

// Finds the first match anywhere in the bytes without walking the chunks. The result points at the
// id, so the chunk's size is 4 bytes further on and its body 8.
inline int offsetOf (const juce::MemoryBlock& data, const char* id)
{
    const auto text = std::string_view (static_cast<const char*> (data.getData()), data.getSize());
    const auto at = text.find (id);
    EXPECT_NE (at, std::string_view::npos) << id;
    return static_cast<int> (at);
}

inline juce::File writeWith (juce::AudioFormat& format, const juce::File& file, int channels, int bits, int length)
{
    juce::AudioBuffer<float> x (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            x.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i));
    EXPECT_TRUE (file.deleteFile()); // JUCE's file streams append
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), 48000.0,
                                                                            (unsigned) channels, bits, {}, 0));
    // The writer completes the header when it is destroyed on return, so callers read a finished
    // file.
    EXPECT_NE (writer, nullptr);
    EXPECT_TRUE (writer->writeFromAudioSampleBuffer (x, 0, length));
    return file;
}

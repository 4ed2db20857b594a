#include "tests/support/DamagedStates.h"
#include "tests/tools/RenderToolFixture.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

TEST_F (RenderToolTest, BypassedRenderIsTheInputSampleForSampleInBothModes)
{
    writeInput ("in.wav", 2);
    for (const char* mode : { "4x", "off" })
    {
        ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/out.wav", "--bypass", "on", "--oversampling", mode, "--format", "float" }), 0)
            << err.str();
        const auto in = read ("in.wav");
        const auto rendered = read ("out.wav");
        ASSERT_EQ (rendered.samples.getNumSamples(), in.samples.getNumSamples()) << mode;
        EXPECT_EQ (rendered.sampleRate, 48000.0);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < in.samples.getNumSamples(); ++i)
                ASSERT_EQ (rendered.samples.getSample (ch, i), in.samples.getSample (ch, i)) << mode << " " << i;
        EXPECT_NE (out.str().find ("latency"), std::string::npos);
    }
}

TEST_F (RenderToolTest, ReadsAiffAndFlacInputs)
{
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    for (juce::AudioFormat* format : std::initializer_list<juce::AudioFormat*> { &aiff, &flac })
    {
        SCOPED_TRACE (format->getFormatName());
        const auto file = folder.getChildFile ("in" + format->getFileExtensions()[0]);
        juce::AudioBuffer<float> x (1, 4800);
        for (int i = 0; i < x.getNumSamples(); ++i)
            x.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format->createWriterFor (file.createOutputStream().release(), 44100.0, 1, 24, {}, 0));
            ASSERT_NE (writer, nullptr);
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (x, 0, x.getNumSamples()));
        }
        ASSERT_EQ (run ({ file.getFullPathName(), "-o", "{dir}/out.wav" }), 0) << err.str();
        const auto rendered = read ("out.wav");
        EXPECT_EQ (rendered.samples.getNumChannels(), 1);
        EXPECT_EQ (rendered.samples.getNumSamples(), 4800);
        EXPECT_EQ (rendered.sampleRate, 44100.0);
    }
}

TEST_F (RenderToolTest, WithoutCompensationTheLatencyAndTailStayInTheOutput)
{
    writeInput ("in.wav", 1, 1000);
    ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/out.wav", "--bypass", "on", "--no-latency-compensation", "--format", "float" }), 0);
    const auto in = read ("in.wav");
    const auto rendered = read ("out.wav");
    ASSERT_EQ (rendered.samples.getNumSamples(), 1000 + 39);
    EXPECT_EQ (rendered.samples.getSample (0, 39 + 999), in.samples.getSample (0, 999)); // the last sample is not lost
    EXPECT_EQ (rendered.samples.getSample (0, 20), 0.0f);
}

TEST_F (RenderToolTest, ProcessesAndWritesStateAndLoopPicture)
{
    writeInput ("in.wav", 2);
    ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/out.wav", "--input-gain", "12", "--character", "2", "--hysteresis", "50",
                      "--state-out", "{dir}/state.bin", "--loop-png", "{dir}/loop.png" }),
               0)
        << err.str();
    const auto rendered = read ("out.wav");
    EXPECT_GT (rendered.samples.getMagnitude (0, rendered.samples.getNumSamples()), 0.01f);

    const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile ("loop.png"));
    EXPECT_TRUE (picture.isValid());

    // The saved state brings the same settings back.
    ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/again.wav", "--state-in", "{dir}/state.bin" }), 0) << err.str();
    const auto again = read ("again.wav");
    for (int i = 0; i < rendered.samples.getNumSamples(); i += 97)
        ASSERT_EQ (again.samples.getSample (0, i), rendered.samples.getSample (0, i)) << i;
}

TEST_F (RenderToolTest, DemoWritesDryAndProcessedFiles)
{
    ASSERT_EQ (run ({ "--demo", "-o", "{dir}/demo.wav" }), 0) << err.str();
    const auto dry = read ("demo-dry.wav");
    const auto processed = read ("demo.wav");
    EXPECT_GE (dry.samples.getNumSamples(), 9 * 48000);
    EXPECT_EQ (processed.samples.getNumSamples(), dry.samples.getNumSamples());
    EXPECT_EQ (processed.samples.getNumChannels(), 2);
}

TEST_F (RenderToolTest, FailuresExplainThemselvesAndLeaveNoOutput)
{
    writeInput ("in.wav", 2);
    writeInput ("surround.wav", 3);
    folder.getChildFile ("notes.txt").replaceWithText ("not audio");
    const auto locked = folder.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory());
    locked.setReadOnly (true);
    const bool canLock = ! locked.getChildFile ("probe").create().wasOk(); // root ignores permissions
    const auto taken = folder.getChildFile ("taken"); // a non-empty folder where the output should go
    ASSERT_TRUE (taken.getChildFile ("keep.txt").create().wasOk());

    const struct
    {
        std::vector<juce::String> args;
        int exitCode;
        const char* message;
    } cases[] {
        { { "{dir}/missing.wav", "-o", "{dir}/out.wav" }, 1, "not found" },
        { { "{dir}/notes.txt", "-o", "{dir}/out.wav" }, 1, "not a WAV, AIFF or FLAC" },
        { { "{dir}/surround.wav", "-o", "{dir}/out.wav" }, 1, "only mono and stereo" },
        { { "{dir}/in.wav", "-o", "{dir}/in.wav" }, 1, "overwrite the input" },
        { { "{dir}/in.wav", "-o", "{dir}/nowhere/out.wav" }, 1, "does not exist" },
        { { "{dir}/in.wav", "-o", "{dir}/taken" }, 1, "cannot replace" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--input-gain", "30" }, 2, "-40 to 20" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--hysteresis", "nan" }, 2, "0 to 100" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--character", "4" }, 2, "1, 2 or 3" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--oversampling", "8x" }, 2, "4x or off" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--block-size", "0" }, 2, "1 to 8192" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--volume", "3" }, 2, "unknown option" },
        { { "{dir}/in.wav" }, 2, "no output file" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-in", "{dir}/notes.txt" }, 1, "not a saved Emberline state" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        EXPECT_EQ (run (c.args), c.exitCode);
        EXPECT_NE (err.str().find (c.message), std::string::npos) << err.str();
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }

    if (canLock)
    {
        EXPECT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/locked/out.wav" }), 1);
        EXPECT_NE (err.str().find ("permissions"), std::string::npos) << err.str();
    }
    locked.setReadOnly (false);
}

TEST_F (RenderToolTest, HelpDescribesEveryParameter)
{
    EXPECT_EQ (run ({ "--help" }), 0);
    for (const char* flag : { "--input-gain", "--output-gain", "--hysteresis", "--character", "--oversampling", "--bypass", "--demo", "--loop-png" })
        EXPECT_NE (out.str().find (flag), std::string::npos) << flag;
}

namespace
{
// Runs `action` with every file this process writes limited to `bytes`, as on
// a nearly full disk: writes past the limit fail with EFBIG.
template <typename Action>
void withFileSizeLimit (rlim_t bytes, Action action)
{
    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    action();
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, oldHandler);
}
} // namespace

TEST_F (RenderToolTest, DamagedAudioFilesAreRefusedWithAReason)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    const auto cut = [] (juce::MemoryBlock data, int size) {
        data.setSize ((size_t) size);
        return data;
    };

    const auto wavFile = bytesOf (writeWith (wav, folder.getChildFile ("good.wav"), 2, 16, 4800));
    const auto wavData = offsetOf (wavFile, "data") + 8;
    auto overlong = wavFile;
    const auto claimed = (juce::uint32) (wavFile.getSize() - wavData + 1000);
    overlong.copyFrom (&claimed, wavData - 4, 4);
    auto sevenBit = wavFile;
    const juce::uint16 seven = 7;
    sevenBit.copyFrom (&seven, offsetOf (wavFile, "fmt ") + 8 + 14, 2);

    const auto aiffFile = bytesOf (writeWith (aiff, folder.getChildFile ("good.aiff"), 2, 24, 4800));
    // 2^31 frames and more: JUCE reads the count as negative.
    auto hugeAiff = aiffFile;
    const juce::uint32 hugeCount = juce::ByteOrder::swapIfLittleEndian (0x95000020u);
    hugeAiff.copyFrom (&hugeCount, offsetOf (aiffFile, "COMM") + 8 + 2, 4);
    // A "cate" chunk too short for its tags: JUCE's reader reads past it.
    auto categories = aiffFile;
    {
        juce::MemoryOutputStream chunk;
        chunk.write ("cate", 4);
        chunk.writeIntBigEndian (6);
        chunk.write ("\0\0\0\0Ro", 6);
        categories.append (chunk.getData(), chunk.getDataSize());
        const juce::uint32 formSize = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) categories.getSize() - 8);
        categories.copyFrom (&formSize, 4, 4);
    }
    // A speaker layout of 65,520 channels runs past JUCE's speaker types.
    const auto manySpeakers = [] {
        juce::MemoryOutputStream header;
        const int channels = 0xfff0, dataBytes = 64;
        header.write ("RIFF", 4);
        header.writeInt (4 + 8 + 40 + 8 + dataBytes);
        header.write ("WAVEfmt ", 8);
        header.writeInt (40);
        header.writeShort ((short) 0xfffe); // WAVE_FORMAT_EXTENSIBLE
        header.writeShort ((short) channels);
        header.writeInt (44100);
        header.writeInt (0); // byte rate: no reader needs it
        header.writeShort ((short) (channels * 2));
        header.writeShort (16);
        header.writeShort (22);   // extension size
        header.writeShort (16);   // valid bits
        header.writeInt (0x3);    // channel mask: front left and right only
        const unsigned char pcm[16] { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        header.write (pcm, sizeof (pcm));
        header.write ("data", 4);
        header.writeInt (dataBytes);
        header.writeRepeatedByte (0, dataBytes);
        return header.getMemoryBlock();
    }();
    const auto flacFile = bytesOf (writeWith (flac, folder.getChildFile ("good.flac"), 2, 24, 48000));

    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* message;
    } cases[] {
        { "cut.wav", cut (wavFile, wavData), "shorter than its header says: 0 of 4800" },
        { "half.wav", cut (wavFile, wavData + 2 * 2 * 2400 + 3), "shorter than its header says: 2400 of 4800" },
        { "overlong.wav", overlong, "shorter than its header says" },
        { "seven.wav", sevenBit, "7-bit samples" },
        { "cut.aiff", cut (aiffFile, (int) aiffFile.getSize() - 600), "shorter than its header says: 4700 of 4800" },
        { "huge.aiff", hugeAiff, "too long" },
        { "speakers.wav", manySpeakers, "65520 channels" },
        { "cut.flac", cut (flacFile, (int) flacFile.getSize() * 6 / 10), "shorter than its header says" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        putBytes (folder.getChildFile (c.name), c.bytes);
        EXPECT_EQ (run ({ folder.getChildFile (c.name).getFullPathName(), "-o", "{dir}/out.wav" }), 1);
        EXPECT_NE (err.str().find (c.message), std::string::npos) << err.str();
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }

    // Damaged metadata is no reason to refuse the audio.
    putBytes (folder.getChildFile ("categories.aiff"), categories);
    EXPECT_EQ (run ({ folder.getChildFile ("categories.aiff").getFullPathName(), "-o", "{dir}/out.wav" }), 0) << err.str();
    EXPECT_EQ (read ("out.wav").samples.getNumSamples(), 4800);
}

TEST_F (RenderToolTest, WavOfUnknownLengthRendersToItsRealEnd)
{
    juce::WavAudioFormat wav;
    for (const int frames : { 4800, 4801 })
    {
        SCOPED_TRACE (frames);
        auto data = bytesOf (writeWith (wav, folder.getChildFile ("known.wav"), 1, 24, frames));
        const juce::uint32 unknown = 0xffffffff;
        data.copyFrom (&unknown, 4, 4); // the RIFF size too, as streaming recorders write it
        data.copyFrom (&unknown, offsetOf (data, "data") + 4, 4);
        putBytes (folder.getChildFile ("stream.wav"), data);

        ASSERT_EQ (run ({ "{dir}/stream.wav", "-o", "{dir}/out.wav", "--bypass", "on" }), 0) << err.str();
        EXPECT_EQ (read ("out.wav").samples.getNumSamples(), frames);
    }
}

TEST_F (RenderToolTest, InputsThatAreNoRegularFilesAreRefusedAtOnce)
{
    writeInput ("in.wav", 1, 1000);
    const auto pipe = folder.getChildFile ("pipe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (folder.getChildFile ("states").createDirectory());
    // Larger than any state, without writing it: a sparse file.
    const auto huge = folder.getChildFile ("huge.state");
    ASSERT_TRUE (huge.create().wasOk());
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 64 << 20), 0);

    const struct
    {
        std::vector<juce::String> args;
        const char* message;
    } cases[] {
        { { "{dir}", "-o", "{dir}/out.wav" }, "is a directory" },
        { { "{dir}/pipe", "-o", "{dir}/out.wav" }, "not a regular file" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-in", "{dir}/states" }, "is a directory" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-in", "{dir}/pipe" }, "not a regular file" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-in", "{dir}/huge.state" }, "too large" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-in", "{dir}/absent.state" }, "not found" },
        { { "{dir}/in.wav", "-o", "{dir}/pipe" }, "not a regular file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        EXPECT_EQ (run (c.args), 1);
        EXPECT_NE (err.str().find (c.message), std::string::npos) << err.str();
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }
}

TEST_F (RenderToolTest, DamagedStateFilesAreRefusedAndChangeNothing)
{
    writeInput ("in.wav", 1, 1000);
    for (const auto& damaged : damagedStates())
    {
        SCOPED_TRACE (damaged.name);
        putBytes (folder.getChildFile ("damaged.state"), rawStateBlock (damaged.xml));
        EXPECT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-in", "{dir}/damaged.state" }), 1);
        const auto message = err.str();
        EXPECT_TRUE (message.find ("not a saved Emberline state") != std::string::npos || message.find ("too large") != std::string::npos)
            << message;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }
}

TEST_F (RenderToolTest, FailedWritesAreReportedAndLeaveNothingBehind)
{
    writeInput ("in.wav", 1, 8);
    ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/sized.wav", "--state-out", "{dir}/sized.state" }), 0) << err.str();
    const auto wavSize = folder.getChildFile ("sized.wav").getSize();
    const auto stateSize = folder.getChildFile ("sized.state").getSize();
    ASSERT_LT (wavSize, stateSize); // so a limit between them fails the state alone

    const struct
    {
        const char* name;
        rlim_t limit;
        std::vector<juce::String> args;
        const char* failedFile;
    } cases[] {
        { "state", (rlim_t) (wavSize + stateSize) / 2, { "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-out", "{dir}/out.state" }, "out.state" },
        { "audio", (rlim_t) wavSize / 2, { "{dir}/in.wav", "-o", "{dir}/out.wav" }, "out.wav" },
        { "picture", (rlim_t) (wavSize + stateSize) / 2, { "{dir}/in.wav", "-o", "{dir}/out.wav", "--loop-png", "{dir}/out.png" }, "out.png" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int result = 0;
        withFileSizeLimit (c.limit, [&] { result = run (c.args); });
        EXPECT_EQ (result, 1);
        EXPECT_NE (err.str().find (("writing " + folder.getChildFile (c.failedFile).getFullPathName() + " failed").toStdString()),
                   std::string::npos)
            << err.str();
        EXPECT_FALSE (folder.getChildFile (c.failedFile).exists());
        // Nor a hidden temporary file.
        EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, ".*").isEmpty());
        folder.getChildFile ("out.wav").deleteFile();
    }
}

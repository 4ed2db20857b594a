/*
 * Runs the render tool with command lines a user might type and checks its exit code, its messages
 * and the files it leaves behind. Good inputs are sine waves; bad ones are made by cutting or
 * patching the bytes of a good file, or by writing a header field by field. Many tests walk a
 * table of cases that share one folder and one output name, so each case relies on the one before
 * having left no output or on it being deleted. Bypassed renders serve as the exact reference,
 * since there the output must equal the input.
 */
#include "plugin/ParameterTable.h"
#include "tests/support/DamagedStates.h"
#include "tests/tools/RenderToolFixture.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Float output is asked for so that samples can be compared with plain equality; an integer format
// would round them. Comparing index i with index i also shows that latency compensation lines the
// output up with the input, and the equal lengths show that it adds no frames.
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
    // The list type is spelled out because the two pointers have different types, from which a
    // bare braced list could not deduce a common one.
    for (juce::AudioFormat* format : std::initializer_list<juce::AudioFormat*> { &aiff, &flac })
    {
        SCOPED_TRACE (format->getFormatName());
        const auto file = folder.getChildFile ("in" + format->getFileExtensions()[0]);
        juce::AudioBuffer<float> x (1, 4800);
        for (int i = 0; i < x.getNumSamples(); ++i)
            x.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
        {
            // The inner scope matters: destroying the writer completes the header and closes the
            // stream, which has to happen before the tool opens the file.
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
    // Uncompensated, the default oversampling delays the audio by 39 samples, and the output grows
    // by the same number: 1000 frames become 1039, with input frame 999 landing on the last one,
    // 1038.
    ASSERT_EQ (rendered.samples.getNumSamples(), 1000 + 39);
    EXPECT_EQ (rendered.samples.getSample (0, 39 + 999), in.samples.getSample (0, 999)); // the last sample is not lost
    // Frame 20 lies inside the 39-frame delay, so it must be silent. The input itself is about
    // 0.06 there, so audio that came out undelayed would fail this check.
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
    // Rules out a silent render, which would let the comparison with the second render below pass
    // without proving anything.
    EXPECT_GT (rendered.samples.getMagnitude (0, rendered.samples.getNumSamples()), 0.01f);

    const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile ("loop.png"));
    EXPECT_TRUE (picture.isValid());

    // The saved state brings the same settings back.
    ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/again.wav", "--state-in", "{dir}/state.bin" }), 0) << err.str();
    // The second run was given no settings of its own, so equal samples mean that the gain,
    // character and hysteresis came from the state file. A step of 97 checks 248 of the 24000
    // frames.
    const auto again = read ("again.wav");
    for (int i = 0; i < rendered.samples.getNumSamples(); i += 97)
        ASSERT_EQ (again.samples.getSample (0, i), rendered.samples.getSample (0, i)) << i;
}

// One output name yields two files: the dry signal goes beside the processed one, with "-dry" put
// before the extension. The dry file must hold at least 432000 frames, and the processed one
// exactly as many as the dry one.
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
    // Permissions are probed by trying to create a file, not by asking for the user id. If the
    // creation succeeds, the permission cases further down could not fail as they expect, so they
    // are left out.
    const bool canLock = ! locked.getChildFile ("probe").create().wasOk(); // root ignores permissions
    const auto taken = folder.getChildFile ("taken"); // a non-empty folder where the output should go
    ASSERT_TRUE (taken.getChildFile ("keep.txt").create().wasOk());

    // Exit code 2 stands for a command line that is wrong in itself, 1 for a file or folder that
    // cannot be used. The spellings "0x10" and "1e1" would be 16 and 10 to C's strtod, both within
    // -40 to 20, so they show that the number's form is checked as well as its range. "nan"
    // matters because every ordered comparison with it is false, which can slip past a careless
    // range test.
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
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--input-gain", "0x10" }, 2, "-40 to 20" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--output-gain", "1e1" }, 2, "-40 to 20" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--hysteresis", "inf" }, 2, "0 to 100" },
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
        // Checked after each case, so an output left by one case cannot be mistaken for the work
        // of a later one.
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }

    if (canLock)
    {
        EXPECT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/locked/out.wav" }), 1);
        EXPECT_NE (err.str().find ("permissions"), std::string::npos) << err.str();
        // An input the user may not read says so, not that it is no audio file.
        const auto secret = writeInput ("secret.wav", 1, 100);
        // Mode 0 takes read permission even from the file's owner. This works as a test only when
        // the process is bound by permissions, hence its place inside the canLock block.
        ASSERT_EQ (chmod (secret.getFullPathName().toRawUTF8(), 0), 0);
        EXPECT_EQ (run ({ "{dir}/secret.wav", "-o", "{dir}/out.wav" }), 1);
        EXPECT_NE (err.str().find ("Permission denied"), std::string::npos) << err.str();
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }
    locked.setReadOnly (false);
}

// An integer file cannot hold what goes past full scale: the summary says so
// and names the way out.
TEST_F (RenderToolTest, A24BitOutputThatClipsSaysSoInTheSummary)
{
    writeInput ("in.wav", 2, 4800);
    // The first two cases use the same gains and differ only in the format: float keeps values
    // beyond full scale, so nothing is clipped and the hint must be absent. The last case shows
    // that an ordinary render stays quiet about clipping.
    const struct
    {
        std::vector<juce::String> flags;
        bool clips;
    } cases[] {
        { { "--input-gain", "20", "--output-gain", "20" }, true },
        { { "--input-gain", "20", "--output-gain", "20", "--format", "float" }, false },
        { {}, false },
    };
    for (const auto& c : cases)
    {
        auto args = c.flags;
        args.insert (args.begin(), { "{dir}/in.wav", "-o", "{dir}/out.wav" });
        SCOPED_TRACE (juce::StringArray (args.data(), (int) args.size()).joinIntoString (" "));
        ASSERT_EQ (run (args), 0) << err.str();
        const auto summary = out.str();
        // Comparing the search result with c.clips tests both ways: the text must be there when
        // the output clips and must be missing when it does not.
        EXPECT_EQ (summary.find ("clipped: ") != std::string::npos, c.clips) << summary;
        EXPECT_EQ (summary.find ("render with --format float") != std::string::npos, c.clips) << summary;
    }
}

TEST_F (RenderToolTest, HelpDescribesEveryParameter)
{
    EXPECT_EQ (run ({ "--help" }), 0);
    // Walks the parameter table itself, so a parameter added there without help text fails here.
    // The trailing space makes the whole option name match; without it, an option that is the
    // beginning of a longer one would be found inside the longer name.
    for (const auto& parameter : corvane::parameters)
        EXPECT_NE (out.str().find ("--" + std::string (parameter.option) + " "), std::string::npos) << parameter.option;
    for (const char* flag : { "--demo", "--loop-png" })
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
    // By default SIGXFSZ ends the process. With the signal ignored, the write call returns an
    // error instead, which is what the tool has to handle.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again afterwards.
    limited.rlim_cur = bytes;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    // The limit holds for the whole process, so the action should do no more than the run under
    // test. It has to return normally, since the lines after it put the limit and the signal
    // handler back.
    action();
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, oldHandler);
}
} // namespace

namespace
{
// An AIFF sample rate: an 80-bit extended float.
juce::MemoryBlock aiffRate (double rate)
{
    int exponent = 0;
    const double fraction = std::frexp (rate, &exponent); // rate = fraction * 2^exponent, fraction in [0.5, 1)
    // Scaling a fraction in [0.5, 1) by 2^64 sets the top bit, which this format stores
    // explicitly. The format reads the mantissa as a number in [1, 2), twice the fraction, so the
    // exponent is one lower than frexp gives: the bias of 16383 becomes 16382. For 1e8, frexp
    // gives about 0.745 and 27, so the stored exponent is 16409. The result is 10 bytes long.
    const auto mantissa = static_cast<juce::uint64> (std::ldexp (fraction, 64));
    juce::MemoryOutputStream bytes;
    bytes.writeShortBigEndian ((short) (16382 + exponent));
    bytes.writeInt64BigEndian ((juce::int64) mantissa);
    return bytes.getMemoryBlock();
}

// `data` with `chunk` put in front of the chunk named `before`, and the
// RIFF or FORM size grown to match.
juce::MemoryBlock withChunkBefore (juce::MemoryBlock data, const char* before, const juce::MemoryBlock& chunk, bool bigEndian)
{
    // The chunk is inserted as it is, so it must bring its own id, size and any pad byte. The
    // total size leaves out the first 8 bytes, the outer id and the size field itself, and is
    // stored at offset 4: big-endian for FORM, little-endian for RIFF.
    const auto at = (size_t) offsetOf (data, before);
    juce::MemoryBlock out (data.getData(), at);
    out.append (chunk.getData(), chunk.getSize());
    out.append (static_cast<const char*> (data.getData()) + at, data.getSize() - at);
    const auto size = (juce::uint32) out.getSize() - 8;
    const auto stored = bigEndian ? juce::ByteOrder::swapIfLittleEndian (size) : size;
    out.copyFrom (&stored, 4, 4);
    return out;
}
} // namespace

// Damaged and odd files, each built here from a good one: what the render
// says and leaves behind for each.
TEST_F (RenderToolTest, DamagedAndOddAudioFilesAreRenderedOrRefusedWithAReason)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    // This helper and the next take the block by value and return the changed copy, so one good
    // file can serve many cases.
    const auto cut = [] (juce::MemoryBlock data, int size) {
        data.setSize ((size_t) size);
        return data;
    };
    const auto patched = [] (juce::MemoryBlock data, int offset, const void* bytes, int size) {
        data.copyFrom (bytes, offset, (size_t) size);
        return data;
    };

    const auto wavFile = bytesOf (writeWith (wav, folder.getChildFile ("good.wav"), 2, 16, 4800));
    const auto wavData = offsetOf (wavFile, "data") + 8;
    // The format chunk's body opens with two 2-byte fields, the format tag and the channel count,
    // so the sample rate is 4 bytes in. The bit depth patched further down is 14 bytes in.
    const auto wavRate = offsetOf (wavFile, "fmt ") + 8 + 4;
    // The bytes really present after the data header plus 1000, so the header promises more audio
    // than the file has.
    const auto claimed = (juce::uint32) (wavFile.getSize() - wavData + 1000);
    const juce::uint16 seven = 7;
    const auto withRate = [&] (juce::uint32 rate) { return patched (wavFile, wavRate, &rate, 4); };

    const auto aiffFile = bytesOf (writeWith (aiff, folder.getChildFile ("good.aiff"), 2, 24, 4800));
    // In COMM the rate follows a 2-byte channel count, a 4-byte frame count and a 2-byte sample
    // size, which puts it 8 bytes into the body.
    const auto aiffRateAt = offsetOf (aiffFile, "COMM") + 8 + 8;
    // 2^31 frames and more: JUCE reads the count as negative.
    const juce::uint32 hugeCount = juce::ByteOrder::swapIfLittleEndian (0x95000020u);
    // A "cate" chunk too short for its tags: JUCE's reader reads past it.
    auto categories = aiffFile;
    {
        juce::MemoryOutputStream chunk;
        chunk.write ("cate", 4);
        chunk.writeIntBigEndian (6);
        chunk.write ("\0\0\0\0Ro", 6);
        categories.append (chunk.getData(), chunk.getDataSize());
        // The chunk was added at the end, so the FORM size has to grow by its 14 bytes for a
        // reader that honours that size to reach it.
        const juce::uint32 formSize = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) categories.getSize() - 8);
        categories.copyFrom (&formSize, 4, 4);
    }
    // An odd-length chunk and its pad byte, as the format asks, ahead of the sound.
    const auto annotated = [] {
        juce::MemoryOutputStream chunk;
        chunk.write ("ANNO", 4);
        // The size says 3 although 4 bytes follow, as a pad byte does not count. A reader that
        // skips exactly 3 would look for the next chunk one byte too early and miss the sound.
        chunk.writeIntBigEndian (3);
        chunk.write ("ok\0\0", 4);
        return chunk.getMemoryBlock();
    }();
    // A speaker layout of 65,520 channels runs past JUCE's speaker types.
    const auto manySpeakers = [] {
        juce::MemoryOutputStream header;
        const int channels = 0xfff0, dataBytes = 64;
        header.write ("RIFF", 4);
        // The RIFF size adds up to 124: the WAVE id, a chunk header with its 40-byte body, and
        // another with 64 bytes of data. The sizes are consistent, so the channel count is what
        // the tool has to object to.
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
    // The data chunk of 4,800 mono frames ahead of the format chunk.
    const auto dataFirst = [] {
        juce::MemoryOutputStream file;
        const int dataBytes = 4800 * 2;
        file.write ("RIFF", 4);
        // Also a consistent file: 4 + 8 + 9600 + 8 + 16 = 9636 bytes follow the size field, so
        // only the order of the chunks is unusual.
        file.writeInt (4 + 8 + dataBytes + 8 + 16);
        file.write ("WAVEdata", 8);
        file.writeInt (dataBytes);
        for (int i = 0; i < 4800; ++i)
            file.writeShort ((short) (i * 7));
        file.write ("fmt ", 4);
        file.writeInt (16);
        file.writeShort (1);
        file.writeShort (1);
        file.writeInt (48000);
        file.writeInt (96000);
        file.writeShort (2);
        file.writeShort (16);
        return file.getMemoryBlock();
    }();
    // A float file with a NaN, an infinity and a negative infinity among its samples.
    auto nonFinite = bytesOf (writeWith (wav, folder.getChildFile ("float.wav"), 1, 32, 4800));
    // The file is mono with 4-byte samples, so sample 10 starts 40 bytes into the data. Three
    // values are planted, and the message expected below must count three.
    const std::pair<int, float> badSamples[] { { 10, NAN }, { 20, INFINITY }, { 4000, -INFINITY } };
    for (const auto& [index, value] : badSamples)
        nonFinite.copyFrom (&value, offsetOf (nonFinite, "data") + 8 + 4 * index, 4);
    const auto flacFile = bytesOf (writeWith (flac, folder.getChildFile ("good.flac"), 2, 24, 48000));

    // The frame counts in the messages follow from the cuts. "half.wav" keeps 2400 frames of 4
    // bytes and 3 bytes more, and the incomplete frame must not be counted. "cut.aiff" loses 600
    // bytes, which is 100 frames of 6 bytes, so 4700 of 4800 remain. The rates 7999 and 8000 sit
    // on either side of the lower bound, and 384000 is the upper bound itself, which is still
    // accepted.
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        std::vector<juce::String> flags;
        int exitCode;
        const char* message;
        int outputFrames; // -1: no output file
    } cases[] {
        { "cut.wav", cut (wavFile, wavData), {}, 1, "shorter than its header says: 0 of 4800", -1 },
        { "half.wav", cut (wavFile, wavData + 2 * 2 * 2400 + 3), {}, 1, "shorter than its header says: 2400 of 4800", -1 },
        { "overlong.wav", patched (wavFile, wavData - 4, &claimed, 4), {}, 1, "shorter than its header says", -1 },
        { "seven.wav", patched (wavFile, offsetOf (wavFile, "fmt ") + 8 + 14, &seven, 2), {}, 1, "7-bit samples", -1 },
        { "2GHz.wav", withRate (2100000000), {}, 1, "sample rate of 2100000000 Hz; only 8 kHz to 384 kHz", -1 },
        { "5Hz.wav", withRate (5), {}, 1, "sample rate of 5 Hz", -1 },
        { "7999Hz.wav", withRate (7999), {}, 1, "sample rate of 7999 Hz", -1 },
        { "8kHz.wav", withRate (8000), {}, 0, "rendered", 4800 },
        { "384kHz.wav", withRate (384000), { "--oversampling", "off" }, 0, "rendered", 4800 },
        { "data-first.wav", dataFirst, {}, 1, "audio data ahead of its format chunk", -1 },
        { "nonfinite.wav", nonFinite, {}, 0, "the input holds 3 non-finite samples", 4800 },
        { "speakers.wav", manySpeakers, {}, 1, "65520 channels", -1 },
        { "cut.aiff", cut (aiffFile, (int) aiffFile.getSize() - 600), {}, 1, "shorter than its header says: 4700 of 4800", -1 },
        { "huge.aiff", patched (aiffFile, offsetOf (aiffFile, "COMM") + 8 + 2, &hugeCount, 4), {}, 1, "too long", -1 },
        { "100MHz.aiff", patched (aiffFile, aiffRateAt, aiffRate (1e8).getData(), 10), {}, 1, "sample rate of 100000000 Hz", -1 },
        { "categories.aiff", categories, { "--bypass", "on" }, 0, "rendered", 4800 },
        { "annotated.aiff", withChunkBefore (aiffFile, "SSND", annotated, true), { "--bypass", "on" }, 0, "rendered", 4800 },
        { "cut.flac", cut (flacFile, (int) flacFile.getSize() * 6 / 10), {}, 1, "shorter than its header says", -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        putBytes (folder.getChildFile (c.name), c.bytes);
        auto args = c.flags;
        args.insert (args.begin(), { folder.getChildFile (c.name).getFullPathName(), "-o", "{dir}/out.wav" });
        EXPECT_EQ (run (args), c.exitCode);
        // Both streams are searched together because the table mixes renders that succeed with
        // refusals.
        EXPECT_NE ((out.str() + err.str()).find (c.message), std::string::npos) << out.str() << err.str();
        const auto output = folder.getChildFile ("out.wav");
        EXPECT_EQ (output.exists(), c.outputFrames >= 0);
        if (c.outputFrames >= 0)
        {
            EXPECT_EQ (read ("out.wav").samples.getNumSamples(), c.outputFrames);
        }
        // The next case checks whether the output exists, so a file left here would make a refused
        // input look rendered.
        output.deleteFile();
    }

    // The bypassed odd AIFF files carry the good file's samples through.
    putBytes (folder.getChildFile ("annotated.aiff"), withChunkBefore (aiffFile, "SSND", annotated, true));
    // Float output can hold 24-bit samples exactly, so equality is a fair test. Channel 1 is
    // compared because a read that started at the wrong byte would upset the channel order too.
    ASSERT_EQ (run ({ "{dir}/annotated.aiff", "-o", "{dir}/out.wav", "--bypass", "on", "--format", "float" }), 0) << err.str();
    const auto good = read ("good.aiff"), rendered = read ("out.wav");
    for (int i = 0; i < 4800; i += 100)
        ASSERT_EQ (rendered.samples.getSample (1, i), good.samples.getSample (1, i)) << i;
}

TEST_F (RenderToolTest, WavOfUnknownLengthRendersToItsRealEnd)
{
    juce::WavAudioFormat wav;
    // At 3 bytes a frame, 4800 frames make an even 14400 bytes, but 4801 make 14403, and RIFF pads
    // an odd chunk with one byte. With the size unknown, the frame count has to come from the
    // file's length, and the pad byte must not add a frame.
    for (const int frames : { 4800, 4801 })
    {
        SCOPED_TRACE (frames);
        auto data = bytesOf (writeWith (wav, folder.getChildFile ("known.wav"), 1, 24, frames));
        const juce::uint32 unknown = 0xffffffff;
        data.copyFrom (&unknown, 4, 4); // the RIFF size too, as streaming recorders write it
        // The size field comes straight after the 4-byte id. All its bits are set, so byte order
        // makes no difference.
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
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. A tool that opened its input before checking the file's type would hang instead
    // of failing.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (folder.getChildFile ("states").createDirectory());
    // Larger than any state, without writing it: a sparse file.
    const auto huge = folder.getChildFile ("huge.state");
    ASSERT_TRUE (huge.create().wasOk());
    // The file must exist first, as truncate does not create one. It then reports 64 MiB, though
    // no data was written.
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
        // Either message will do, as the list mixes kinds of damage and the test does not tie an
        // entry to one reason. The exit code and the missing output are the same for them all.
        EXPECT_TRUE (message.find ("not a saved Emberline state") != std::string::npos || message.find ("too large") != std::string::npos)
            << message;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }
}

TEST_F (RenderToolTest, FailedWritesAreReportedAndLeaveNothingBehind)
{
    // Eight frames keep the WAV smaller than the state file, which the choice of limits below
    // depends on.
    writeInput ("in.wav", 1, 8);
    // A trial run without a limit measures both files, so the limits follow the real sizes and
    // need no update when a format grows.
    ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/sized.wav", "--state-out", "{dir}/sized.state" }), 0) << err.str();
    const auto wavSize = folder.getChildFile ("sized.wav").getSize();
    const auto stateSize = folder.getChildFile ("sized.state").getSize();
    ASSERT_LT (wavSize, stateSize); // so a limit between them fails the state alone

    // Halfway between the two sizes, the audio fits and the state does not: with 100 and 300 bytes
    // the limit would be 200. The picture case uses the same limit and counts on the PNG being
    // larger than that. Half the WAV's size makes the audio itself fail.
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
        // Only the tool runs under the limit; the checks and their output come after it is lifted.
        withFileSizeLimit (c.limit, [&] { result = run (c.args); });
        EXPECT_EQ (result, 1);
        EXPECT_NE (err.str().find (("writing " + folder.getChildFile (c.failedFile).getFullPathName() + " failed").toStdString()),
                   std::string::npos)
            << err.str();
        EXPECT_FALSE (folder.getChildFile (c.failedFile).exists());
        // Nor a hidden temporary file.
        EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, ".*").isEmpty());
        // When the state or the picture fails, the audio may already be in place, so it is removed
        // before the next case.
        folder.getChildFile ("out.wav").deleteFile();
    }
}

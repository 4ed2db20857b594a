// Audio files that are damaged, unusual or hostile in their metadata: the
// render reads only the format and the samples, and never passes damage off
// as a finished render.
#include "tests/tools/ChildProcess.h"
#include "tests/tools/RenderToolFixture.h"

#include <sys/stat.h>

namespace
{
// The size comes from the string, so no terminating zero gets into the file.
juce::MemoryBlock bytes (const std::string& text)
{
    return { text.data(), text.size() };
}

// A chunk: tag, length (the body's own unless `declared` is given; AIFF's
// big-endian), body, pad byte.
juce::MemoryBlock chunk (const char* tag, const juce::MemoryBlock& body, std::optional<juce::uint32> declared = {}, bool bigEndian = false)
{
    juce::MemoryOutputStream out;
    out.write (tag, 4);
    // The cast to int keeps the bit pattern, so a declared 0xfffffff0 is stored as those same four
    // bytes. The body below is written at its real size whatever length is declared here.
    const auto length = (int) declared.value_or ((juce::uint32) body.getSize());
    if (bigEndian)
        out.writeIntBigEndian (length);
    else
        out.writeInt (length);
    out << body;
    // Chunks start at even offsets. The pad byte is not counted in the length: "short" declares 5
    // bytes and takes 6.
    if (body.getSize() % 2 != 0)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// A WAV file ("RIFF") or an RF64 one (with its ds64 chunk first) of these chunks.
juce::MemoryBlock wave (const std::vector<juce::MemoryBlock>& chunks, bool rf64 = false)
{
    // The chunks are joined first because the headers written before them need their total size.
    juce::MemoryOutputStream body;
    for (const auto& c : chunks)
        body << c;
    juce::MemoryOutputStream out;
    if (rf64)
    {
        // The first "data" in the joined chunks is taken for the tag, so the list must hold a data
        // chunk and nothing before it may contain that text.
        const auto dataAt = std::string_view (static_cast<const char*> (body.getData()), body.getDataSize()).find ("data");
        juce::MemoryOutputStream sizes;
        // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 36 for the ds64
        // chunk (8 of header, 28 of body) and then the chunks.
        sizes.writeInt64 ((juce::int64) (4 + 36 + body.getDataSize()));
        // The data chunk's length sits right after its tag and is repeated here in 64 bits.
        sizes.writeInt64 ((juce::int64) juce::ByteOrder::littleEndianInt (static_cast<const char*> (body.getData()) + dataAt + 4));
        // The sample count and the length of the table of further chunk sizes are both left at
        // zero.
        sizes.writeInt64 (0);
        sizes.writeInt (0);
        out.write ("RF64", 4);
        // All bits set in the 32-bit size tells a reader to take the size from ds64 instead.
        out.writeInt (-1);
        out.write ("WAVE", 4);
        out << chunk ("ds64", sizes.getMemoryBlock());
    }
    else
    {
        out.write ("RIFF", 4);
        out.writeInt ((int) (4 + body.getDataSize()));
        out.write ("WAVE", 4);
    }
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}

// A plain 16-byte format chunk. The byte rate and frame size are derived from the arguments:
// 16-bit mono at 48000 gives 96000 bytes a second and 2 bytes a frame. Tag 1 is PCM, 3 float, 6
// A-law and 7 mu-law.
juce::MemoryBlock format (int tag, int channels, int bits, int rate = 48000)
{
    juce::MemoryOutputStream out;
    out.writeShort ((short) tag);
    out.writeShort ((short) channels);
    out.writeInt (rate);
    out.writeInt (rate * channels * bits / 8);
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    return chunk ("fmt ", out.getMemoryBlock());
}

// WAVE_FORMAT_EXTENSIBLE with the sub-format of WAV format tag `tag`.
juce::MemoryBlock extensibleFormat (int tag, int channels, int bits)
{
    juce::MemoryOutputStream out;
    out.writeShort ((short) 0xfffe);
    out.writeShort ((short) channels);
    out.writeInt (48000);
    out.writeInt (48000 * channels * bits / 8);
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    // The extension's size: 2 bytes of valid bits, 4 of channel mask and 16 of sub-format.
    out.writeShort (22);
    out.writeShort ((short) bits);
    // The speaker mask: front centre for mono, front left and right otherwise.
    out.writeInt (channels == 1 ? 4 : 3);
    // The tag fills the first 4 of the sub-format's 16 bytes, and the 12 below complete it.
    out.writeInt (tag);
    const unsigned char rest[12] { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    out.write (rest, sizeof (rest));
    return chunk ("fmt ", out.getMemoryBlock());
}

// 4800 frames of 16-bit mono: a ramp.
juce::MemoryBlock samples16 (int frames = 4800)
{
    // The default 4800 frames end at 4799 * 5 = 23995, within 16 bits. Longer runs wrap in the
    // cast from frame 6554 on, which still gives definite samples.
    juce::MemoryOutputStream out;
    for (int i = 0; i < frames; ++i)
        out.writeShort ((short) (i * 5));
    return chunk ("data", out.getMemoryBlock());
}

// Opens `depth` elements and closes none. A parser that recursed into each level would go 40000
// calls deep on the cases below.
juce::MemoryBlock nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    return bytes (text);
}

// `data` with `count` bytes at `offset` replaced by `value`, big-endian.
juce::MemoryBlock patchedBigEndian (juce::MemoryBlock data, int offset, juce::uint32 value)
{
    // Swapped so that the bytes lie big-endian in memory on either kind of machine. `data` is a
    // copy, so the caller's file stays whole.
    const auto stored = juce::ByteOrder::swapIfLittleEndian (value);
    data.copyFrom (&stored, offset, 4);
    return data;
}
} // namespace

TEST_F (RenderToolTest, DamagedAudioFilesEndTheRenderWithAReasonAndMetadataIsNeverRead)
{
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    // The AIFF file's COMM declares 100 frames more than its SSND holds, and
    // another chunk follows the samples.
    auto aiffFile = bytesOf (writeWith (aiff, folder.getChildFile ("good.aiff"), 2, 24, 4800));
    // The frame count follows COMM's 8-byte chunk header and its 2-byte channel count.
    const auto commFrames = offsetOf (aiffFile, "COMM") + 8 + 2;
    auto overrun = patchedBigEndian (aiffFile, commFrames, 4900);
    {
        const auto after = chunk ("APPL", bytes ("some application's private bytes"), {}, true);
        overrun.append (after.getData(), after.getSize());
        // The size at byte 4 covers everything after the first 8 bytes. It is brought up to date
        // for the added chunk, so the frame count stays the one false statement in the file.
        overrun = patchedBigEndian (overrun, 4, (juce::uint32) overrun.getSize() - 8);
    }

    const auto flacFile = bytesOf (writeWith (flac, folder.getChildFile ("good.flac"), 2, 24, 48000));
    auto crc = flacFile;
    // One bit flipped seven tenths into the file, among the audio frames, so that a frame no
    // longer matches its checksum.
    crc[(size_t) crc.getSize() * 7 / 10] ^= 0x10;
    // STREAMINFO (after "fLaC" and its block header) holds bits per sample - 1
    // in the low bit of byte 12 and the high nibble of byte 13: 24 becomes 16.
    auto bits = flacFile;
    // Stored less one, 24 bits is 23 (binary 10111) and 16 bits is 15 (01111): the low bit of byte
    // 12 goes from 1 to 0 and the nibble in byte 13 from 0111 to 1111.
    bits[8 + 12] = (char) (bits[8 + 12] & ~1);
    bits[8 + 13] = (char) ((bits[8 + 13] & 0x0f) | 0xf0);
    auto signature = flacFile;
    // The MD5 of the decoded audio starts at byte 18 of STREAMINFO. The frames themselves stay
    // intact, so the mismatch shows only once the audio has been decoded and compared.
    signature[8 + 18] ^= 0x01;
    // The first frame's sync code broken: libFLAC skips to the next frame.
    auto lostFrame = flacFile;
    // The search starts after the 34 bytes of STREAMINFO, so that its contents cannot be taken for
    // a frame's sync code.
    lostFrame[std::string_view (static_cast<const char*> (flacFile.getData()), flacFile.getSize()).find ("\xff\xf8", 8 + 34)] = 0;

    const auto plain = wave ({ format (1, 1, 16), samples16() });
    // Cases with exit code 0 hold the plain file's samples amid odd metadata; the others must fail
    // with the message given. In "bext-past-end.wav" the chunk is at byte 36 because 12 bytes of
    // RIFF header and 24 of format chunk precede it, and 0x7ffffff0 is 2147483632.
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        int exitCode;
        const char* message; // for a render: "" (its samples are compared with the plain file's)
    } cases[] {
        { "pi-ixml.wav", wave ({ format (1, 1, 16), chunk ("iXML", bytes ("<?pi x?>text<BWFXML/>")), samples16() }), 0, "" },
        { "deep-axml.wav", wave ({ format (1, 1, 16), chunk ("axml", nested (40000)), samples16() }), 0, "" },
        { "deep-list.wav", wave ({ format (1, 1, 16), samples16(), chunk ("LIST", nested (40000)) }), 0, "" },
        { "rf64.wav", wave ({ format (1, 1, 16), samples16() }, true), 0, "" },
        { "bext-past-end.wav", wave ({ format (1, 1, 16), chunk ("bext", bytes ("short"), 0x7ffffff0u), samples16() }), 1,
          "'bext' chunk at byte 36 declares 2147483632 bytes, past the end of the file" },
        { "list-past-end.wav", wave ({ format (1, 1, 16), samples16(), chunk ("LIST", bytes ("INFO"), 0xfffffff0u) }), 1,
          "past the end of the file" },
        { "overrun.aiff", overrun, 1, "declares 4900 sample frames, but its sample data" },
        { "crc.flac", crc, 1, "fails its checksum" },
        { "bits.flac", bits, 1, "bits per sample" },
        { "signature.flac", signature, 1, "MD5 signature" },
        { "lost-frame.flac", lostFrame, 1, "the data is no valid FLAC frame" },
        { "double.wav", wave ({ format (3, 1, 64), samples16() }), 1, "holds 64-bit float samples" },
        { "alaw.wav", wave ({ format (6, 1, 8), samples16() }), 1, "holds A-law samples" },
        { "mulaw.wav", wave ({ format (7, 1, 8), samples16() }), 1, "holds \xc2\xb5-law samples" },
        { "alaw-extensible.wav", wave ({ extensibleFormat (6, 1, 8), samples16() }), 1, "holds A-law samples" },
        { "rf64-two-formats.wav", wave ({ format (1, 1, 16), samples16(), format (1, 2, 24) }, true), 1, "second format chunk" },
    };

    putBytes (folder.getChildFile ("plain.wav"), plain);
    // The reference render. The cases below use the same options, since their outputs are compared
    // with this one byte for byte.
    ASSERT_EQ (run ({ "{dir}/plain.wav", "-o", "{dir}/plain-out.wav", "--bypass", "on", "--format", "float" }), 0) << err.str();
    const auto expected = bytesOf (folder.getChildFile ("plain-out.wav"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        putBytes (folder.getChildFile (c.name), c.bytes);
        EXPECT_EQ (run ({ folder.getChildFile (c.name).getFullPathName(), "-o", "{dir}/out.wav", "--bypass", "on", "--format", "float" }),
                   c.exitCode);
        const auto output = folder.getChildFile ("out.wav");
        if (c.exitCode == 0)
        {
            EXPECT_TRUE (bytesOf (output) == expected);
        }
        else
        {
            // The message must name the file and the actual damage, and must not dismiss the file
            // as being of an unknown type.
            EXPECT_NE (err.str().find (c.name), std::string::npos) << err.str();
            EXPECT_NE (err.str().find (c.message), std::string::npos) << err.str();
            EXPECT_EQ (err.str().find ("not a WAV"), std::string::npos) << err.str();
            EXPECT_FALSE (output.exists());
        }
        // Removed after each case, or a leftover would make the next failing case seem to have
        // written an output.
        output.deleteFile();
    }

    // Bytes after the last frame are no damage: taggers append an ID3v1 tag.
    auto tagged = flacFile;
    // An ID3v1 tag is 128 bytes long: "TAG" and 125 more.
    tagged.append ("TAG", 3);
    tagged.append (juce::String::repeatedString (" ", 125).toRawUTF8(), 125);
    putBytes (folder.getChildFile ("tagged.flac"), tagged);
    ASSERT_EQ (run ({ "{dir}/good.flac", "-o", "{dir}/good-out.wav", "--bypass", "on", "--format", "float" }), 0) << err.str();
    ASSERT_EQ (run ({ "{dir}/tagged.flac", "-o", "{dir}/tagged-out.wav", "--bypass", "on", "--format", "float" }), 0) << err.str();
    EXPECT_TRUE (bytesOf (folder.getChildFile ("tagged-out.wav")) == bytesOf (folder.getChildFile ("good-out.wav")));
}

// A metadata chunk that declares 2 GB in a sparse file (the chunk is really
// there, as zeros): the render reads around it and stays small.
TEST_F (RenderToolTest, SparseMetadataOfGigabytesIsSteppedOverInBoundedMemory)
{
    // Even, so the chunk needs no pad byte before the data chunk.
    constexpr juce::uint32 metadataBytes = 0x7ffffff0u;
    const std::string errors = folder.getChildFile ("errors.txt").getFullPathName().toStdString();
    for (const char* tag : { "bext", "LIST", "iXML", "axml" })
    {
        SCOPED_TRACE (tag);
        const auto file = folder.getChildFile ("sparse.wav");
        // A FileOutputStream opened on an existing file writes at its end, so the previous tag's
        // file has to go first.
        file.deleteFile();
        const auto head = format (1, 1, 16);
        const auto data = samples16 (48000);
        {
            // The stream lives in its own block so that it is flushed and closed before the size
            // is checked and the render opens the file.
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (stream.openedOk());
            stream.write ("RIFF", 4);
            // The total, 2147579676, is just over what a signed int holds. The cast keeps its
            // bits, and read as unsigned they give the right size.
            stream.writeInt ((int) (4 + head.getSize() + 8 + metadataBytes + data.getSize()));
            stream.write ("WAVE", 4);
            stream << head;
            stream.write (tag, 4);
            stream.writeInt ((int) metadataBytes);
            // Seeks past the chunk's body instead of writing it: 12 bytes of file header, the
            // format chunk, 8 bytes of chunk header and then the declared length. The gap reads as
            // zeros.
            ASSERT_TRUE (stream.setPosition (12 + (juce::int64) head.getSize() + 8 + metadataBytes));
            stream << data;
        }
        ASSERT_GT (file.getSize(), (juce::int64) metadataBytes);

        // Run as a process of its own, so that the peak memory measured is the render's and not
        // the test program's.
        const auto run = runChild ({ EMBERLINE_RENDER_PROGRAM, file.getFullPathName().toStdString(), "-o",
                                     folder.getChildFile ("out.wav").getFullPathName().toStdString(), "--oversampling", "off" },
                                   errors);
        // The exit status below has a meaning only if the process exited by itself.
        ASSERT_TRUE (WIFEXITED (run.status)) << "ended by signal " << WTERMSIG (run.status);
        EXPECT_EQ (WEXITSTATUS (run.status), 0) << run.errors;
        EXPECT_LT (run.peakKilobytes, 200 * 1024); // held whole, the chunk alone is 2 GB
        // The full frame count proves that the data chunk behind the metadata was found.
        EXPECT_EQ (read ("out.wav").samples.getNumSamples(), 48000);
    }
}

// The input cut short while it is rendered: JUCE's reader would render the
// missing part as silence.
TEST_F (RenderToolTest, AnInputThatShrinksWhileItIsReadFailsTheRender)
{
    // 960000 frames keep the render busy long enough for the file to be cut while it is still
    // being read.
    const auto input = writeInput ("long.wav", 2, 48000 * 20);
    const auto output = folder.getChildFile ("out.wav");
    const std::string errors = folder.getChildFile ("errors.txt").getFullPathName().toStdString();
    const auto pid = startChild ({ EMBERLINE_RENDER_PROGRAM, input.getFullPathName().toStdString(), "-o",
                                   output.getFullPathName().toStdString(), "--oversampling", "4x" },
                                 errors);
    const auto giveUp = juce::Time::getMillisecondCounter() + 30000;
    // The temporary's appearance shows that the render has opened its input and begun to write.
    // The 30 second limit keeps a render that never gets there from hanging the test.
    while (folder.findChildFiles (juce::File::findFiles, false, ".emberline-*.tmp").isEmpty() && juce::Time::getMillisecondCounter() < giveUp)
        juce::Thread::sleep (2);
    // 100000 bytes hold only the beginning: even at one byte a sample the audio would take
    // 1920000.
    ASSERT_EQ (::truncate (input.getFullPathName().toRawUTF8(), 100000), 0);
    const auto run = waitForChild (pid, errors);

    // A crash on reading past the new end would show here as a signal. The render has to notice
    // the loss and exit with an error.
    ASSERT_TRUE (WIFEXITED (run.status)) << "ended by signal " << WTERMSIG (run.status);
    EXPECT_EQ (WEXITSTATUS (run.status), 1);
    EXPECT_NE (run.errors.find ("long.wav"), std::string::npos) << run.errors;
    EXPECT_NE (run.errors.find ("sample frame"), std::string::npos) << run.errors;
    EXPECT_FALSE (output.exists());
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, ".emberline-*.tmp").isEmpty());
}

#include "AudioFileChecks.h"

#include "AudioFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// More chunks than any recording has: stepping through a file of millions of
// empty ones would take long for nothing.
constexpr int maxChunks = 10000;

bool readBytes (const InputFile& in, juce::int64 offset, void* into, int count)
{
    return in.readAt (offset, into, count) == count;
}

bool isTag (const juce::uint8* bytes, const char* name)
{
    return std::memcmp (bytes, name, 4) == 0;
}

// A chunk's name as the file spells it, or in hex when that is no text.
juce::String describeTag (const juce::uint8* bytes)
{
    const bool printable = std::all_of (bytes, bytes + 4, [] (juce::uint8 c) { return c >= 0x20 && c < 0x7f; });
    return printable ? "'" + juce::String (reinterpret_cast<const char*> (bytes), 4) + "'"
                     : "0x" + juce::String::toHexString (bytes, 4, 0);
}

juce::String unreadable (const InputFile& in)
{
    return "reading " + in.getFile().getFileName() + " failed: " + juce::String (std::strerror (errno));
}

struct Chunk
{
    juce::uint8 tag[4];
    juce::uint32 length;
    juce::int64 body; // file offset of its first byte after the header
};

// Steps through the chunks from `offset` to `end`. `visit` returns how many
// bytes the chunk spans, or -1 to stop (with `error` set when that is a
// failure). Every chunk starts at an even offset: an odd-length one has a pad byte.
template<typename Visit>
bool forEachChunk (const InputFile& in, juce::int64 offset, juce::int64 end, bool bigEndian, juce::String& error, Visit&& visit)
{
    for (int count = 0; offset + 8 <= end; ++count)
    {
        if (count == maxChunks)
        {
            error = damagedFileMessage (in, "it has more than " + juce::String (maxChunks) + " chunks");
            return false;
        }
        juce::uint8 header[8];
        if (! readBytes (in, offset, header, 8))
        {
            error = unreadable (in);
            return false;
        }
        Chunk chunk {};
        std::memcpy (chunk.tag, header, 4);
        chunk.length = bigEndian ? juce::ByteOrder::bigEndianInt (header + 4) : juce::ByteOrder::littleEndianInt (header + 4);
        chunk.body = offset + 8;
        const juce::int64 span = visit (chunk);
        if (span < 0)
            return error.isEmpty();
        offset = chunk.body + span + (span & 1);
    }
    return true;
}

// A chunk the render does not read must still lie inside the file: a length
// beyond it is damage, whatever the chunk holds.
bool insideFile (const InputFile& in, const Chunk& chunk, juce::String& error)
{
    if (chunk.body + chunk.length <= in.getSize())
        return true;
    error = damagedFileMessage (in, "its " + describeTag (chunk.tag) + " chunk at byte " + juce::String (chunk.body - 8) + " declares " + juce::String ((juce::int64) chunk.length) + " bytes, past the end of the file");
    return false;
}

juce::String unsupportedSamples (const InputFile& in, const juce::String& what)
{
    return in.getFile().getFileName() + " holds " + what + " samples, which cannot be rendered: only 8, 16, 24 and 32-bit "
                                                           "integer and 32-bit float samples can (convert it first)";
}

juce::String unsupportedSize (const InputFile& in, int bits)
{
    return in.getFile().getFileName() + " has " + juce::String (bits) + "-bit samples; only 8, 16, 24 and 32-bit WAV and AIFF files "
                                                                        "can be rendered (convert it first)";
}

// The checks and the count both containers share, once their chunks are read:
// `declaredFrames` is the header's count (-1: as many as `dataBytes` holds),
// `dataBytes` the length the sample chunk declares.
bool finishLayout (const InputFile& in, PcmLayout& layout, int bits, double rate, juce::int64 declaredFrames, juce::int64 dataBytes,
                   juce::String& error)
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        error = unsupportedSize (in, bits);
        return false;
    }
    if (! (rate >= lowestSampleRate && rate <= highestSampleRate))
    {
        error = rateOutOfRange (in.getFile(), rate);
        return false;
    }
    layout.bytesPerFrame = layout.channels * bits / 8;
    const auto inChunk = dataBytes / layout.bytesPerFrame;
    const auto declared = declaredFrames < 0 ? inChunk : declaredFrames;
    const auto inFile = std::min (dataBytes, std::max<juce::int64> (0, in.getSize() - layout.dataStart)) / layout.bytesPerFrame;
    // More frames than the sample chunk holds, though all of it is there:
    // the rest would be read from whatever follows it.
    if (declared > inChunk && inFile == inChunk)
    {
        error = damagedFileMessage (in, "its header declares " + juce::String (declared) + " sample frames, but its sample data at byte " + juce::String (layout.dataStart) + " holds " + juce::String (inChunk));
        return false;
    }
    if (inFile < declared)
    {
        error = shorterThanHeader (in.getFile(), inFile, declared);
        return false;
    }
    layout.frames = declared;
    return true;
}

// The samples WAV's format tags (or an extensible format's sub-format) stand for.
constexpr juce::uint16 pcmTag = 1, floatTag = 3, aLawTag = 6, muLawTag = 7, extensibleTag = 0xfffe;

juce::String describeWavTag (juce::uint16 tag)
{
    switch (tag)
    {
        case aLawTag:
            return "A-law";
        case muLawTag:
            return juce::String (juce::CharPointer_UTF8 ("\xc2\xb5-law"));
        case 2:
            return "ADPCM";
        case 0x11:
            return "IMA ADPCM";
        case 0x50:
        case 0x55:
            return "MPEG";
        default:
            return "compressed (WAV format 0x" + juce::String::toHexString ((int) tag).paddedLeft ('0', 4) + ")";
    }
}

// The sample format of an extensible format chunk: the tag its sub-format
// GUID stands for (JUCE also reads the ambisonic PCM one), or 0.
juce::uint16 subFormatTag (const juce::uint8* guid)
{
    static const juce::uint8 standard[12] { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    static const juce::uint8 ambisonic[12] { 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };
    const auto first = juce::ByteOrder::littleEndianInt (guid);
    if (std::memcmp (guid + 4, standard, 12) == 0 && first < 0xfffe)
        return (juce::uint16) first;
    if (std::memcmp (guid + 4, ambisonic, 12) == 0 && first == pcmTag)
        return pcmTag;
    return 0;
}

struct WavFormat
{
    juce::uint16 tag = 0;
    int channels = 0, bits = 0;
    juce::uint32 rate = 0;
};

bool readWavFormat (const InputFile& in, const Chunk& chunk, WavFormat& format, juce::String& error)
{
    juce::uint8 bytes[40] {};
    const int size = (int) std::min<juce::uint32> (chunk.length, sizeof (bytes));
    if (chunk.length < 16 || ! insideFile (in, chunk, error) || ! readBytes (in, chunk.body, bytes, size))
    {
        if (error.isEmpty())
            error = damagedFileMessage (in, "its format chunk is too short");
        return false;
    }
    format.tag = juce::ByteOrder::littleEndianShort (bytes);
    format.channels = juce::ByteOrder::littleEndianShort (bytes + 2);
    format.rate = juce::ByteOrder::littleEndianInt (bytes + 4);
    format.bits = juce::ByteOrder::littleEndianShort (bytes + 14);
    if (format.tag == extensibleTag)
    {
        if (chunk.length < 40)
        {
            error = damagedFileMessage (in, "its extensible format chunk is too short");
            return false;
        }
        format.tag = subFormatTag (bytes + 24);
        if (format.tag == 0)
        {
            error = in.getFile().getFileName() + " holds samples of a format this tool does not know (WAV sub-format "
                + juce::String::toHexString (bytes + 24, 16, 0) + "); convert it first";
            return false;
        }
    }
    return true;
}

// RIFF, or RF64 with its 64-bit sizes in the ds64 chunk that must come first.
bool readWavLayout (const InputFile& in, PcmLayout& layout, juce::String& error)
{
    juce::uint8 head[12 + 8 + 28] {};
    const bool rf64 = readBytes (in, 0, head, 12) && isTag (head, "RF64");
    juce::uint64 riffSize = juce::ByteOrder::littleEndianInt (head + 4);
    juce::int64 offset = 12;
    juce::uint64 ds64DataSize = 0;
    if (rf64)
    {
        if (! readBytes (in, 12, head + 12, 8 + 28) || ! isTag (head + 12, "ds64") || juce::ByteOrder::littleEndianInt (head + 16) < 28)
        {
            error = damagedFileMessage (in, "its RF64 sizes (the ds64 chunk) are missing");
            return false;
        }
        riffSize = juce::ByteOrder::littleEndianInt64 (head + 20);
        ds64DataSize = juce::ByteOrder::littleEndianInt64 (head + 28);
        const auto length = juce::ByteOrder::littleEndianInt (head + 16);
        offset = 20 + (juce::int64) length + (length & 1);
    }
    // Chunks past the RIFF size are not the file's; streaming recorders write
    // a size of 0xFFFFFFFF, which covers the whole file.
    const auto end = (juce::int64) std::min<juce::uint64> (8 + std::min<juce::uint64> (riffSize, 1ull << 62), (juce::uint64) in.getSize());

    WavFormat format;
    bool formatSeen = false, dataSeen = false, lengthUnknown = false;
    juce::int64 dataLength = 0;
    const bool walked = forEachChunk (in, offset, end, false, error, [&] (const Chunk& chunk) -> juce::int64 {
        if (isTag (chunk.tag, "fmt "))
        {
            if (formatSeen)
            {
                error = damagedFileMessage (in, "it has a second format chunk, at byte " + juce::String (chunk.body - 8));
                return -1;
            }
            formatSeen = true;
            return readWavFormat (in, chunk, format, error) ? (juce::int64) chunk.length : -1;
        }
        if (isTag (chunk.tag, "data"))
        {
            if (! formatSeen)
            {
                error = in.getFile().getFileName() + " has its audio data ahead of its format chunk, which cannot be read here "
                                                     "(convert it to an ordinary WAV file first)";
                return -1;
            }
            // As JUCE's reader: the last data chunk is the one rendered.
            dataSeen = true;
            layout.dataStart = chunk.body;
            lengthUnknown = ! rf64 && chunk.length == 0xffffffffu;
            dataLength = rf64 ? (juce::int64) std::min<juce::uint64> (ds64DataSize, 1ull << 62) : (juce::int64) chunk.length;
            // Nothing of the file after it counts when its length is unknown
            // or runs past the end (which the count below reports).
            if (lengthUnknown || chunk.body + dataLength > in.getSize())
                return -1;
            // JUCE's reader steps over an RF64 data chunk by its 32-bit length when ds64 gives none.
            return rf64 && dataLength == 0 ? (juce::int64) chunk.length : dataLength;
        }
        return insideFile (in, chunk, error) ? (juce::int64) chunk.length : -1;
    });
    if (! walked)
        return false;
    if (! dataSeen)
    {
        error = in.getFile().getFileName() + " has a damaged header: its audio data cannot be found";
        return false;
    }

    layout.channels = format.channels;
    if (format.channels < 1 || format.channels > 2)
    {
        error = tooManyChannels (in.getFile(), format.channels);
        return false;
    }
    if (format.tag == floatTag && format.bits != 32)
    {
        error = unsupportedSamples (in, juce::String (format.bits) + "-bit float");
        return false;
    }
    if (format.tag != pcmTag && format.tag != floatTag)
    {
        error = unsupportedSamples (in, describeWavTag (format.tag));
        return false;
    }
    if (lengthUnknown)
        dataLength = std::max<juce::int64> (0, in.getSize() - layout.dataStart);
    if (! finishLayout (in, layout, format.bits, (double) format.rate, -1, dataLength, error))
        return false;

    // RF64, so that any length fits: "RF64", "WAVE", ds64, fmt, data.
    const auto dataBytes = (juce::uint64) layout.frames * (juce::uint64) layout.bytesPerFrame;
    juce::MemoryOutputStream header (layout.header, false);
    header.write ("RF64", 4);
    header.writeInt (-1);
    header.write ("WAVEds64", 8);
    header.writeInt (28);
    header.writeInt64 ((juce::int64) (4 + 8 + 28 + 8 + 16 + 8 + dataBytes));
    header.writeInt64 ((juce::int64) dataBytes);
    header.writeInt64 (layout.frames);
    header.writeInt (0);
    header.write ("fmt ", 4);
    header.writeInt (16);
    header.writeShort ((short) format.tag);
    header.writeShort ((short) format.channels);
    header.writeInt ((int) format.rate);
    header.writeInt ((int) (format.rate * (juce::uint32) layout.bytesPerFrame));
    header.writeShort ((short) layout.bytesPerFrame);
    header.writeShort ((short) format.bits);
    header.write ("data", 4);
    header.writeInt (-1);
    return true;
}

// An AIFF sample rate: an 80-bit extended float.
double extendedToDouble (const juce::uint8* bytes)
{
    const int exponent = ((bytes[0] & 0x7f) << 8 | bytes[1]) - 16383;
    const auto mantissa = (juce::uint64) juce::ByteOrder::bigEndianInt64 (bytes + 2);
    const double magnitude = std::ldexp ((double) mantissa, exponent - 63);
    return (bytes[0] & 0x80) != 0 ? -magnitude : magnitude;
}

juce::String describeAiffCompression (const juce::uint8* type)
{
    if (isTag (type, "ulaw") || isTag (type, "ULAW"))
        return juce::String (juce::CharPointer_UTF8 ("\xc2\xb5-law"));
    if (isTag (type, "alaw") || isTag (type, "ALAW"))
        return "A-law";
    if (isTag (type, "fl64") || isTag (type, "FL64"))
        return "64-bit float";
    return "compressed (AIFF-C type " + describeTag (type) + ")";
}

bool readAiffLayout (const InputFile& in, PcmLayout& layout, juce::String& error)
{
    juce::uint8 head[12] {};
    if (! readBytes (in, 0, head, 12) || ! (isTag (head + 8, "AIFF") || isTag (head + 8, "AIFC")))
    {
        error = notAudioFile (in.getFile());
        return false;
    }
    const auto end = std::min<juce::int64> (8 + (juce::int64) juce::ByteOrder::bigEndianInt (head + 4), in.getSize());

    // COMM: channels, frames, bits per sample, rate, then (AIFF-C) the compression type.
    juce::uint8 common[22] {};
    bool commonSeen = false, soundSeen = false;
    juce::int64 soundBytes = 0;
    const bool walked = forEachChunk (in, 12, end, true, error, [&] (const Chunk& chunk) -> juce::int64 {
        if (isTag (chunk.tag, "COMM") || isTag (chunk.tag, "SSND"))
        {
            const bool isCommon = isTag (chunk.tag, "COMM");
            if (isCommon ? commonSeen : soundSeen)
            {
                error = damagedFileMessage (in, "it has a second " + describeTag (chunk.tag) + " chunk, at byte " + juce::String (chunk.body - 8));
                return -1;
            }
            if (isCommon)
            {
                commonSeen = true;
                // As JUCE's reader: a compression type follows when the chunk is longer than plain AIFF's.
                const int size = chunk.length > 18 ? 22 : 18;
                if (chunk.length < 18 || ! insideFile (in, chunk, error) || ! readBytes (in, chunk.body, common, size))
                {
                    if (error.isEmpty())
                        error = damagedFileMessage (in, "its COMM chunk is too short");
                    return -1;
                }
                if (size == 18)
                    std::memcpy (common + 18, "NONE", 4);
                return chunk.length;
            }
            soundSeen = true;
            juce::uint8 offsets[8];
            if (chunk.length < 8 || ! readBytes (in, chunk.body, offsets, 8))
            {
                error = damagedFileMessage (in, "its SSND chunk is too short");
                return -1;
            }
            const auto skip = (juce::int64) juce::ByteOrder::bigEndianInt (offsets);
            layout.dataStart = chunk.body + 8 + skip;
            soundBytes = std::max<juce::int64> (0, (juce::int64) chunk.length - 8 - skip);
            // A sound chunk running past the end is reported by the count below.
            return chunk.body + chunk.length > in.getSize() ? -1 : (juce::int64) chunk.length;
        }
        return insideFile (in, chunk, error) ? (juce::int64) chunk.length : -1;
    });
    if (! walked)
        return false;
    if (! commonSeen || ! soundSeen)
    {
        error = in.getFile().getFileName() + " has a damaged header: its audio data cannot be found";
        return false;
    }

    layout.channels = juce::ByteOrder::bigEndianShort (common);
    const auto frames = juce::ByteOrder::bigEndianInt (common + 2);
    const int bits = juce::ByteOrder::bigEndianShort (common + 6);
    const auto* type = common + 18;
    if (layout.channels < 1 || layout.channels > 2)
    {
        error = tooManyChannels (in.getFile(), layout.channels);
        return false;
    }
    const bool isFloat = isTag (type, "fl32") || isTag (type, "FL32");
    if (! (isFloat || isTag (type, "NONE") || isTag (type, "twos") || isTag (type, "sowt")))
    {
        error = unsupportedSamples (in, describeAiffCompression (type));
        return false;
    }
    if (isFloat && bits != 32)
    {
        error = unsupportedSamples (in, juce::String (bits) + "-bit float");
        return false;
    }
    // JUCE reads a frame count of 2^31 or more as a negative length.
    if (frames > (juce::uint32) std::numeric_limits<int>::max())
    {
        error = in.getFile().getFileName() + " is too long or has a damaged length";
        return false;
    }
    if (! finishLayout (in, layout, bits, extendedToDouble (common + 8), frames, soundBytes, error))
        return false;

    // "FORM", "AIFF", COMM (with a compression type), SSND.
    const auto dataBytes = (juce::int64) layout.frames * layout.bytesPerFrame;
    juce::MemoryOutputStream header (layout.header, false);
    header.write ("FORM", 4);
    header.writeIntBigEndian ((int) std::min<juce::int64> (4 + 8 + 22 + 8 + 8 + dataBytes, std::numeric_limits<int>::max()));
    header.write ("AIFFCOMM", 8);
    header.writeIntBigEndian (22);
    header.write (common, 22);
    header.write ("SSND", 4);
    header.writeIntBigEndian ((int) (juce::uint32) (8 + dataBytes));
    header.writeInt64 (0); // offset and block size
    return true;
}
} // namespace

juce::String damagedFileMessage (const InputFile& in, const juce::String& what)
{
    return in.getFile().getFileName() + " is damaged: " + what + " (export it again)";
}

AudioContainer identifyContainer (const InputFile& in)
{
    juce::uint8 head[12] {};
    if (! readBytes (in, 0, head, 12))
        return AudioContainer::unknown;
    if ((isTag (head, "RIFF") || isTag (head, "RF64")) && isTag (head + 8, "WAVE"))
        return AudioContainer::wav;
    if (isTag (head, "FORM"))
        return AudioContainer::aiff;
    juce::uint8 magic[4] {};
    if (in.readAt (flacStreamStart (in), magic, 4) == 4 && isTag (magic, "fLaC"))
        return AudioContainer::flac;
    return AudioContainer::unknown;
}

juce::int64 flacStreamStart (const InputFile& in)
{
    juce::uint8 id3[10] {};
    if (in.readAt (0, id3, 10) != 10 || std::memcmp (id3, "ID3", 3) != 0)
        return 0;
    const auto size = (juce::int64) ((id3[6] & 0x7f) << 21 | (id3[7] & 0x7f) << 14 | (id3[8] & 0x7f) << 7 | (id3[9] & 0x7f));
    return 10 + size + ((id3[5] & 0x10) != 0 ? 10 : 0); // with a footer
}

bool readPcmLayout (const InputFile& in, AudioContainer container, PcmLayout& layout, juce::String& error)
{
    layout = {};
    return container == AudioContainer::wav ? readWavLayout (in, layout, error) : readAiffLayout (in, layout, error);
}

juce::String shorterThanHeader (const juce::File& file, juce::int64 present, juce::int64 declared)
{
    return file.getFileName() + " is shorter than its header says: " + juce::String (present) + " of "
        + juce::String (declared) + " sample frames are in the file (it is damaged or was cut off; export it again)";
}

juce::String tooManyChannels (const juce::File& file, juce::int64 channels)
{
    return file.getFileName() + " has " + juce::String (channels)
        + " channels; only mono and stereo files can be rendered (split or downmix it first)";
}

juce::String rateOutOfRange (const juce::File& file, double rate)
{
    const bool whole = std::isfinite (rate) && rate == std::floor (rate) && std::abs (rate) < 1e18;
    return file.getFileName() + " has a sample rate of " + (whole ? juce::String ((juce::int64) rate) : juce::String (rate))
        + " Hz; only 8 kHz to 384 kHz can be rendered (resample it first)";
}

juce::String notAudioFile (const juce::File& file)
{
    return "cannot read " + file.getFileName() + ": not a WAV, AIFF or FLAC file (convert it to one of these)";
}

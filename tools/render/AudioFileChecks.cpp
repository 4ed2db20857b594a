#include "AudioFileChecks.h"

#include "PatchedInputStream.h"

#include <algorithm>
#include <cstring>

namespace
{
juce::uint32 chunkId (const char* name)
{
    return juce::ByteOrder::littleEndianInt (name);
}

// Visits each chunk of a RIFF or RF64 WAVE file, as visit (id, length, body
// position), with `in` just past the "RIFF"/"RF64" tag; false when it is no WAVE.
template <typename Visit>
bool forEachWavChunk (juce::InputStream& in, bool rf64, Visit&& visit)
{
    const auto riffSize = static_cast<juce::uint32> (in.readInt());
    if (static_cast<juce::uint32> (in.readInt()) != chunkId ("WAVE"))
        return false;
    // RF64 keeps its sizes in the ds64 chunk; its RIFF size says nothing.
    const juce::int64 end = rf64 ? in.getTotalLength() : 8 + (juce::int64) riffSize;

    while (in.getPosition() < end && ! in.isExhausted())
    {
        const auto id = static_cast<juce::uint32> (in.readInt());
        const auto length = static_cast<juce::uint32> (in.readInt());
        const auto body = in.getPosition();
        visit (id, length, body);
        if (! in.setPosition (body + length + (length & 1)))
            break;
    }
    return true;
}

bool startsAsWav (juce::InputStream& in, bool& rf64)
{
    if (! in.setPosition (0))
        return false;
    const auto id = static_cast<juce::uint32> (in.readInt());
    rf64 = id == chunkId ("RF64");
    return rf64 || id == chunkId ("RIFF");
}

SampleDataStart findWavData (juce::InputStream& in, bool rf64)
{
    SampleDataStart found;
    bool formatSeen = false;
    forEachWavChunk (in, rf64, [&] (juce::uint32 id, juce::uint32 length, juce::int64 body) {
        formatSeen = formatSeen || id == chunkId ("fmt ");
        if (id == chunkId ("data"))
            found = { body, ! rf64 && length == 0xffffffffu, ! formatSeen };
    });
    return found;
}

SampleDataStart findAiffData (juce::InputStream& in)
{
    const auto formSize = static_cast<juce::uint32> (in.readIntBigEndian());
    const auto type = static_cast<juce::uint32> (in.readInt());
    if (type != chunkId ("AIFF") && type != chunkId ("AIFC"))
        return {};
    const juce::int64 end = 8 + (juce::int64) formSize;

    SampleDataStart found;
    while (in.getPosition() < end && ! in.isExhausted())
    {
        const auto id = static_cast<juce::uint32> (in.readInt());
        const auto length = static_cast<juce::uint32> (in.readIntBigEndian());
        const auto body = in.getPosition();
        if (id == chunkId ("SSND"))
            found.offset = body + 8 + static_cast<juce::uint32> (in.readIntBigEndian()); // after offset and block size
        // Every chunk starts at an even offset: an odd-length one has a pad byte.
        const auto end = body + length;
        if (! in.setPosition (end + (end & 1)))
            break;
    }
    return found;
}

juce::String shorterThanHeader (const juce::File& file, juce::int64 present, juce::int64 declared)
{
    return file.getFileName() + " is shorter than its header says: " + juce::String (present) + " of "
         + juce::String (declared) + " sample frames are in the file (it is damaged or was cut off; export it again)";
}

bool countFlacFrames (const juce::File& file, const juce::AudioFormatReader& reader, juce::int64& frames, juce::String& error)
{
    const auto length = measureFlacLength (file);
    if (! length)
    {
        error = file.getFileName() + " has a damaged FLAC header";
        return false;
    }
    if (length->declared == 0)
    {
        frames = length->decodable;
        return true;
    }
    if (length->decodable < length->declared)
    {
        error = shorterThanHeader (file, length->decodable, length->declared);
        return false;
    }
    frames = reader.lengthInSamples;
    return true;
}

bool countPcmFrames (const juce::File& file, const juce::AudioFormatReader& reader, juce::int64& frames, juce::String& error)
{
    const auto bits = reader.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        error = file.getFileName() + " has " + juce::String (bits) + "-bit samples; only 8, 16, 24 and 32-bit WAV and AIFF files "
              "can be rendered (convert it first)";
        return false;
    }
    juce::FileInputStream in (file);
    const auto start = in.openedOk() ? findSampleDataStart (in) : SampleDataStart {};
    if (start.offset < 0)
    {
        error = file.getFileName() + " has a damaged header: its audio data cannot be found";
        return false;
    }
    if (start.beforeFormat)
    {
        error = file.getFileName() + " has its audio data ahead of its format chunk, which cannot be read here "
              "(convert it to an ordinary WAV file first)";
        return false;
    }
    const juce::int64 bytesPerFrame = reader.numChannels * bits / 8;
    const auto present = std::max<juce::int64> (0, file.getSize() - start.offset) / bytesPerFrame;
    if (start.lengthUnknown)
    {
        frames = present;
        return true;
    }
    if (present < reader.lengthInSamples)
    {
        error = shorterThanHeader (file, present, reader.lengthInSamples);
        return false;
    }
    frames = reader.lengthInSamples;
    return true;
}
} // namespace

SampleDataStart findSampleDataStart (juce::InputStream& in)
{
    if (bool rf64 = false; startsAsWav (in, rf64))
        return findWavData (in, rf64);
    if (! startsAsAiff (in))
        return {};
    return findAiffData (in);
}

bool startsAsAiff (juce::InputStream& in)
{
    return in.setPosition (0) && static_cast<juce::uint32> (in.readInt()) == chunkId ("FORM");
}

int declaredWavChannels (juce::InputStream& in)
{
    int channels = 0;
    if (bool rf64 = false; startsAsWav (in, rf64))
        forEachWavChunk (in, rf64, [&] (juce::uint32 id, juce::uint32 length, juce::int64 body) {
            // The count follows the 16-bit format tag. JUCE reads every format
            // chunk it meets, so the largest count is the one that matters.
            if (id == chunkId ("fmt ") && length >= 4 && in.setPosition (body + 2))
                channels = std::max<int> (channels, static_cast<juce::uint16> (in.readShort()));
        });
    return channels;
}

std::vector<juce::int64> findAiffCategoryChunks (juce::InputStream& in)
{
    std::vector<juce::int64> found;
    if (! startsAsAiff (in))
        return found;
    const auto size = in.getTotalLength();
    // The chunks as JUCE's reader steps through them: each padded to an even offset.
    for (juce::int64 offset = 12; offset + 8 <= size && in.setPosition (offset);)
    {
        const auto id = static_cast<juce::uint32> (in.readInt());
        const auto length = static_cast<juce::uint32> (in.readIntBigEndian());
        if (id == chunkId ("cate"))
            found.push_back (offset);
        const auto end = offset + 8 + length;
        offset = end + (end & 1);
    }
    return found;
}

std::optional<FlacLength> measureFlacLength (const juce::File& file)
{
    auto in = std::make_unique<juce::FileInputStream> (file);
    if (! in->openedOk())
        return std::nullopt;

    // libFLAC skips an ID3v2 tag in front of the stream.
    juce::int64 start = 0;
    juce::uint8 id3[10] {};
    if (in->read (id3, 10) == 10 && std::memcmp (id3, "ID3", 3) == 0)
    {
        start = 10 + (juce::int64) ((id3[6] & 0x7f) << 21 | (id3[7] & 0x7f) << 14 | (id3[8] & 0x7f) << 7 | (id3[9] & 0x7f));
        if ((id3[5] & 0x10) != 0)
            start += 10; // footer
    }
    // "fLaC", then the STREAMINFO block (type 0, 34 bytes), always first.
    juce::uint8 header[8 + 34] {};
    if (! in->setPosition (start) || in->read (header, sizeof (header)) != (int) sizeof (header)
        || std::memcmp (header, "fLaC", 4) != 0 || (header[4] & 0x7f) != 0)
        return std::nullopt;

    // The total is the low 36 bits of the eight bytes from STREAMINFO + 10.
    const auto* info = header + 8;
    FlacLength length;
    length.declared = (juce::int64) (info[13] & 0x0f) << 32 | (juce::int64) juce::ByteOrder::bigEndianInt (info + 14);

    // With the total cleared, JUCE's reader counts the frames by decoding the
    // whole stream, and stops where the data really ends.
    const auto total = start + 8 + 13;
    std::vector<PatchedInputStream::Patch> cleared { { total, static_cast<juce::uint8> (info[13] & 0xf0) } };
    for (int i = 1; i <= 4; ++i)
        cleared.push_back ({ total + i, 0 });
    in->setPosition (0);
    juce::FlacAudioFormat flac;
    const std::unique_ptr<juce::AudioFormatReader> reader (
        flac.createReaderFor (new PatchedInputStream (std::move (in), std::move (cleared)), true));
    if (reader == nullptr)
        return std::nullopt;
    length.decodable = reader->lengthInSamples;
    return length;
}

bool countFramesToRender (const juce::File& file, const juce::AudioFormatReader& reader, juce::int64& frames, juce::String& error)
{
    const auto format = reader.getFormatName();
    if (format == "FLAC file")
        return countFlacFrames (file, reader, frames, error);
    if (format == "WAV file" || format == "AIFF file")
        return countPcmFrames (file, reader, frames, error);
    frames = reader.lengthInSamples;
    return true;
}

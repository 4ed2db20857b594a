#include "AudioFileChecks.h"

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
    forEachWavChunk (in, rf64, [&] (juce::uint32 id, juce::uint32 length, juce::int64 body) {
        if (id == chunkId ("data"))
            found = { body, ! rf64 && length == 0xffffffffu };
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
        if (! in.setPosition (body + length))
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
    juce::MemoryBlock data;
    const auto length = file.loadFileAsData (data) ? measureFlacLength (std::move (data)) : std::nullopt;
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

void hideAiffCategoryChunks (juce::MemoryBlock& file)
{
    auto* bytes = static_cast<char*> (file.getData());
    const size_t size = file.getSize();
    if (size < 12 || std::memcmp (bytes, "FORM", 4) != 0)
        return;
    // The chunks as JUCE's reader steps through them: each padded to an even offset.
    for (size_t offset = 12; offset + 8 <= size;)
    {
        const auto length = juce::ByteOrder::bigEndianInt (bytes + offset + 4);
        if (std::memcmp (bytes + offset, "cate", 4) == 0)
            std::memcpy (bytes + offset, "skip", 4);
        const size_t end = offset + 8 + length;
        if (end < offset + 8)
            break;
        offset = end + (end & 1);
    }
}

std::optional<FlacLength> measureFlacLength (juce::MemoryBlock file)
{
    auto* bytes = static_cast<juce::uint8*> (file.getData());
    const auto size = file.getSize();

    // libFLAC skips an ID3v2 tag in front of the stream.
    size_t start = 0;
    if (size >= 10 && std::memcmp (bytes, "ID3", 3) == 0)
    {
        start = 10 + (size_t) ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
        if ((bytes[5] & 0x10) != 0)
            start += 10; // footer
    }
    // "fLaC", then the STREAMINFO block (type 0, 34 bytes), always first.
    const size_t info = start + 8;
    if (size < info + 34 || std::memcmp (bytes + start, "fLaC", 4) != 0 || (bytes[start + 4] & 0x7f) != 0)
        return std::nullopt;

    // The total is the low 36 bits of the eight bytes from info + 10.
    FlacLength length;
    length.declared = (juce::int64) (bytes[info + 13] & 0x0f) << 32 | (juce::int64) juce::ByteOrder::bigEndianInt (bytes + info + 14);

    // With the total cleared, JUCE's reader counts the frames by decoding the
    // whole stream, and stops where the data really ends.
    bytes[info + 13] &= 0xf0;
    std::memset (bytes + info + 14, 0, 4);

    juce::FlacAudioFormat flac;
    const std::unique_ptr<juce::AudioFormatReader> reader (flac.createReaderFor (new juce::MemoryInputStream (file, false), true));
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

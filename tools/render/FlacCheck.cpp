/*
 * Decodes a FLAC file once from start to finish to decide whether it is intact and how many sample
 * frames it holds. The chain of metadata blocks is walked first with plain reads, then libFLAC
 * runs over the same InputFile. Its callbacks share one Decoding record: the read side moves the
 * byte position, the frame side counts what was decoded, and problems are kept there as text. The
 * verdict is drawn from that record after the decoder has finished, from the most specific cause
 * to the least.
 */
#include "FlacCheck.h"

#include "AudioFileChecks.h"

#include <FLAC/stream_decoder.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace
{
// More metadata blocks than any tagger writes.
constexpr int maxMetadataBlocks = 1000;

// Every metadata block must lie inside the file, checked before libFLAC
// reads one: it skips them by their declared length. `end` is where the
// first frame starts.
bool checkMetadataBlocks (const InputFile& in, juce::int64& end, juce::String& error)
{
    auto offset = flacStreamStart (in);
    juce::uint8 magic[4] {};
    if (in.readAt (offset, magic, 4) != 4 || std::memcmp (magic, "fLaC", 4) != 0)
    {
        error = in.getFile().getFileName() + " has a damaged FLAC header";
        return false;
    }
    offset += 4;
    for (int block = 0; block < maxMetadataBlocks; ++block)
    {
        juce::uint8 header[4] {};
        if (in.readAt (offset, header, 4) != 4)
        {
            error = damagedFileMessage (in, "its metadata ends early, at byte " + juce::String (offset));
            return false;
        }
        // The length is 24 bits, big-endian: bytes 00 01 02 after the first give 258. It leaves
        // out the 4 header bytes, hence the extra 4 in the sums below.
        const auto length = (juce::int64) (header[1] << 16 | header[2] << 8 | header[3]);
        // A block may end exactly at the end of the file. At offset 4 with length 34 it ends at
        // byte 42, which a file of 42 bytes still passes.
        if (offset + 4 + length > in.getSize())
        {
            error = damagedFileMessage (in, "its metadata block at byte " + juce::String (offset) + " declares " + juce::String (length) + " bytes, past the end of the file");
            return false;
        }
        offset += 4 + length;
        // The top bit marks the last metadata block, so frames begin right after it. The type in
        // the other seven bits does not matter here.
        if ((header[0] & 0x80) != 0)
        {
            end = offset;
            return true;
        }
    }
    // Reached only when 1000 blocks went by and none was marked as the last.
    error = damagedFileMessage (in, "it has more than " + juce::String (maxMetadataBlocks) + " metadata blocks");
    return false;
}

// libFLAC decoding the file through the descriptor, checking each frame.
struct Decoding
{
    const InputFile& in;
    // The offset of libFLAC's next read, kept here because readAt takes an explicit offset and the
    // descriptor's own is not used.
    juce::int64 position = 0;
    bool readFailed = false;
    // Stays all zero until keepStreamInfo fills it, which checkFlacFile uses to notice that no
    // STREAMINFO came.
    FLAC__StreamMetadata_StreamInfo info {};
    // Counts sample frames, one sample of each channel together, over the frames accepted so far.
    juce::int64 decoded = 0;
    juce::int64 frameStart = 0; // where the frame being decoded begins
    juce::String fault;         // the first thing wrong, with where it is
    // Bytes that are no frame: damage when a frame follows them, otherwise
    // something after the stream (a tagger's ID3v1 tag) or where it was cut off.
    juce::String noFrame;
};

juce::String describeAt (const Decoding& d, const juce::String& what)
{
    return "at byte " + juce::String (d.frameStart) + " (sample frame " + juce::String (d.decoded) + "), " + what;
}

// The first fault wins, since later ones are often only its consequences.
void noteFault (Decoding& d, const juce::String& what)
{
    if (d.fault.isEmpty())
        d.fault = describeAt (d, what);
}

// A short read is passed on as it is, and only zero bytes mean the end of the stream. A failed
// read sets readFailed before aborting, so that it is reported as a read error and not as damage.
FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data)
{
    auto& d = *static_cast<Decoding*> (data);
    const auto got = d.in.readAt (d.position, buffer, (juce::int64) *bytes);
    if (got < 0)
    {
        d.readFailed = true;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    d.position += got;
    *bytes = (size_t) got;
    return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// Only moves the position. An offset past the end needs no check, because the next readAt then
// returns 0.
FLAC__StreamDecoderSeekStatus seekTo (const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data)
{
    static_cast<Decoding*> (data)->position = (juce::int64) offset;
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

// Gives the bytes fetched so far, not those decoded. libFLAC subtracts what it still holds unread
// to work out the decode position that checkFrame asks for.
FLAC__StreamDecoderTellStatus tell (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data)
{
    *offset = (FLAC__uint64) static_cast<Decoding*> (data)->position;
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus length (const FLAC__StreamDecoder*, FLAC__uint64* size, void* data)
{
    *size = (FLAC__uint64) static_cast<Decoding*> (data)->in.getSize();
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool atEnd (const FLAC__StreamDecoder*, void* data)
{
    const auto& d = *static_cast<Decoding*> (data);
    return d.position >= d.in.getSize();
}

FLAC__StreamDecoderWriteStatus checkFrame (const FLAC__StreamDecoder* decoder, const FLAC__Frame* frame, const FLAC__int32* const[],
                                           void* data)
{
    auto& d = *static_cast<Decoding*> (data);
    // Arriving here proves that a frame follows the bytes kept in noFrame, so they become the
    // fault, with the place where they were first seen.
    if (d.fault.isEmpty())
        d.fault = d.noFrame;
    const auto& h = frame->header;
    const auto disagrees = [&] (const char* what, juce::uint32 header, juce::uint32 inFrame) {
        noteFault (d, "a frame has " + juce::String (inFrame) + " " + what + " where the header (STREAMINFO) says " + juce::String (header));
    };
    // Only the first disagreement is named: a 24-bit mono frame in a 16-bit stereo file is
    // reported for its bits per sample. The info is filled by now, as metadata comes before
    // frames.
    if (h.bits_per_sample != d.info.bits_per_sample)
        disagrees ("bits per sample", d.info.bits_per_sample, h.bits_per_sample);
    else if (h.channels != d.info.channels)
        disagrees ("channels", d.info.channels, h.channels);
    else if (h.sample_rate != d.info.sample_rate)
        disagrees ("Hz", d.info.sample_rate, h.sample_rate);
    // Stops before the frame is counted, so the decoded total covers only frames that agreed with
    // the header. This also ends decoding after a fault from noteError, which has no return value
    // to stop libFLAC with.
    if (d.fault.isNotEmpty())
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    // The block size is per channel: three stereo frames of 4096 make 12288, not 24576.
    d.decoded += h.blocksize;
    // The end of this frame is the start of the next, which is what a later message has to point
    // at.
    if (FLAC__uint64 end = 0; FLAC__stream_decoder_get_decode_position (decoder, &end))
        d.frameStart = (juce::int64) end;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Copies the structure, since libFLAC's metadata is valid only during the callback.
void keepStreamInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data)
{
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
        static_cast<Decoding*> (data)->info = metadata->data.stream_info;
}

// A failed checksum or damaged metadata is a fault at once. Other errors, such as lost
// synchronisation, only go into noFrame, and only the first of them, until checkFrame shows that
// more audio follows.
void noteError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data)
{
    auto& d = *static_cast<Decoding*> (data);
    switch (status)
    {
        case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
            noteFault (d, "a frame fails its checksum");
            break;
        case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_METADATA:
            noteFault (d, "a metadata block is damaged");
            break;
        default:
            if (d.noFrame.isEmpty())
                d.noFrame = describeAt (d, "the data is no valid FLAC frame");
            break;
    }
}

struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
};
} // namespace

bool checkFlacFile (const InputFile& in, juce::int64& frames, juce::String& error)
{
    // Declared before the decoder, which holds a pointer to it, so that it is destroyed after it.
    Decoding d { in };
    if (! checkMetadataBlocks (in, d.frameStart, error))
        return false;

    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    // MD5 checking is off by default in libFLAC and can only be switched on before the stream is
    // initialised.
    if (decoder == nullptr || ! FLAC__stream_decoder_set_md5_checking (decoder.get(), true)
        || FLAC__stream_decoder_init_stream (decoder.get(), readBytes, seekTo, tell, length, atEnd, checkFrame, keepStreamInfo, noteError, &d)
            != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        throw std::bad_alloc(); // libFLAC fails to start only when out of memory
    // The result is not needed: readBytes and checkFrame leave their reason in the record before
    // they abort.
    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    // Compares the MD5 signature, unless the header holds none.
    const bool signatureMatches = FLAC__stream_decoder_finish (decoder.get());

    // Comes first because an aborted read also leaves too few frames and a signature that cannot
    // match.
    if (d.readFailed)
    {
        error = "reading " + in.getFile().getFileName() + " failed: " + juce::String (std::strerror (errno));
        return false;
    }
    if (d.info.sample_rate == 0)
    {
        error = in.getFile().getFileName() + " has a damaged FLAC header";
        return false;
    }
    // Zero in this field means that the length is unknown, so the count is then not compared.
    const auto declared = (juce::int64) d.info.total_samples;
    if (d.fault.isNotEmpty())
    {
        error = damagedFileMessage (in, d.fault);
        return false;
    }
    // A header declaring 48000 with 44032 decoded is a file cut short; the reverse is one with
    // surplus audio. Text left in noFrame does not fail the file by itself, so a tag after the
    // last frame is accepted.
    if (declared != 0 && declared != d.decoded)
    {
        error = declared > d.decoded ? shorterThanHeader (in.getFile(), d.decoded, declared)
                                     : damagedFileMessage (in, "it holds " + juce::String (d.decoded) + " sample frames, more than the " + juce::String (declared) + " its header says");
        return false;
    }
    // Last, because it can only say that something differs, not where.
    if (! signatureMatches)
    {
        error = damagedFileMessage (in, "its samples do not match the MD5 signature in its header");
        return false;
    }
    // The decoded count, not the declared one, which may be zero. On failure the caller's value is
    // left alone.
    frames = d.decoded;
    return true;
}

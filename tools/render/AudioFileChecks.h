#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

// Checks of an audio file against its own header, made before it is rendered:
// JUCE's readers pad a file that ends early with silence, take a data length
// of 0xFFFFFFFF (written by recorders that never learned the length) at face
// value, and read unsupported sample sizes as silence.

// Where the first sample frame of a WAV or AIFF file starts, found the way
// JUCE's readers find it (the last data chunk inside the RIFF or FORM chunk).
struct SampleDataStart
{
    juce::int64 offset = -1;    // -1: not a WAV or AIFF file, or no data chunk
    bool lengthUnknown = false; // a WAV data chunk of 0xFFFFFFFF bytes: the audio runs to the end of the file
    bool beforeFormat = false;  // a WAV data chunk ahead of every format chunk: JUCE's reader finds no samples in it
};
SampleDataStart findSampleDataStart (juce::InputStream& in);

// Whether the stream begins as an AIFF file ("FORM"), leaving it past the tag.
bool startsAsAiff (juce::InputStream& in);

// The channel count a WAV file's format chunk declares (0 when it is no WAV
// file or has none). Looked at before JUCE opens a file: its reader builds a
// speaker layout of that many channels, and a damaged count runs past the
// speaker types it knows.
int declaredWavChannels (juce::InputStream& in);

// JUCE's AIFF reader runs past the end of a damaged "cate" chunk (Apple
// Loops categories) while it looks for tags. The renderer needs none of that
// metadata: it reads AIFF files with every "cate" chunk renamed to a name
// readers skip (offsets and audio stay as they are). These are the offsets of
// those chunks' names, found as JUCE's reader steps through the chunks.
std::vector<juce::int64> findAiffCategoryChunks (juce::InputStream& in);

// A FLAC file's length as its header gives it (0 when not recorded) and as
// many frames as can really be decoded from it, found by decoding the file
// as it streams past.
struct FlacLength
{
    juce::int64 declared = 0;
    juce::int64 decodable = 0;
};
std::optional<FlacLength> measureFlacLength (const juce::File& file);

// The number of sample frames of `file` to render, read through `reader`
// (the reader JUCE opened for it): the header's length, or the real end of a
// WAV whose length is unknown. Refuses, with a message, a file shorter than its
// header says and a WAV or AIFF file whose sample size JUCE cannot read.
bool countFramesToRender (const juce::File& file, const juce::AudioFormatReader& reader, juce::int64& frames, juce::String& error);

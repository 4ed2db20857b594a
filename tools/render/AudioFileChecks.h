#pragma once

#include "InputFiles.h"

#include <juce_core/juce_core.h>

// An audio file's container read by the render's own code before JUCE's
// readers see any of it. Only what is rendered is read: the format and the
// sample data (fmt/data, COMM/SSND); every other chunk is stepped over
// unread, so metadata is never parsed or held, whatever it declares. The
// checks are those JUCE's readers leave out: they pad a file that ends early
// with silence, take a data length of 0xFFFFFFFF (written by recorders that
// never learned the length) at face value, allocate whatever size a metadata
// chunk declares, and read unsupported sample formats as noise or silence.

enum class AudioContainer
{
    unknown,
    wav,  // RIFF or RF64
    aiff, // AIFF or AIFF-C
    flac
};

// The message for an input file found damaged: what is wrong with it, and
// what the user can do.
juce::String damagedFileMessage (const InputFile& in, const juce::String& what);

// Which container the file's first bytes announce.
AudioContainer identifyContainer (const InputFile& in);

// Where a FLAC stream starts: libFLAC steps over an ID3v2 tag in front of it.
juce::int64 flacStreamStart (const InputFile& in);

// Where and how the samples of a WAV or AIFF file lie.
struct PcmLayout
{
    int channels = 0;
    int bytesPerFrame = 0;
    juce::int64 dataStart = 0; // file offset of the first sample frame
    juce::int64 frames = 0;    // sample frames to render, all of them in the file
    // A header of the same container stating this format and length and
    // nothing else, for JUCE's reader to find the samples right after it.
    juce::MemoryBlock header;
};

// Reads the layout of a WAV or AIFF file. Refuses, with a message naming the
// file (and the byte, where one is at fault): a chunk that runs past the end
// of the file, a file shorter than its header says, AIFF frames beyond the
// sound chunk, a second format chunk, more than two channels, and every
// sample format other than 8, 16, 24 and 32-bit integers and 32-bit floats,
// named as what it is.
bool readPcmLayout (const InputFile& in, AudioContainer container, PcmLayout& layout, juce::String& error);

// The messages both this and the FLAC check give.
juce::String shorterThanHeader (const juce::File& file, juce::int64 present, juce::int64 declared);
juce::String tooManyChannels (const juce::File& file, juce::int64 channels);
juce::String rateOutOfRange (const juce::File& file, double rate);
juce::String notAudioFile (const juce::File& file);

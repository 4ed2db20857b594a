#pragma once

#include "InputFiles.h"

#include <juce_core/juce_core.h>

// A FLAC file is decoded once, whole, by libFLAC before it is rendered: JUCE's
// reader says nothing of a frame that fails its checksum (the rest of the
// file then comes out early), renders frames whose sample size disagrees
// with the header as noise at full scale, and checks no MD5 signature.

// The number of sample frames to render in `frames`; false, with a message
// naming the file and the byte at fault, when a metadata block runs past the
// end of the file, a frame fails its checksum or disagrees with the header
// (sample size, channels, rate), the samples do not match the header's MD5
// signature, or the file holds fewer or more frames than the header says.
bool checkFlacFile (const InputFile& in, juce::int64& frames, juce::String& error);

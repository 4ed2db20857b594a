// An audio file's container as the render tool reads it before JUCE sees
// any of it: the chunk walk of WAV, RF64 and AIFF, the metadata blocks and
// frames of FLAC. The first byte picks the container to expect (as the
// audio-file target's seeds do); the rest is the file. Each run must end with
// a layout that lies inside the file, or a message, never both or neither.
#include "AudioFileChecks.h"
#include "FlacCheck.h"
#include "FuzzInputFile.h"

#include <juce_events/juce_events.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const auto& folder = *new juce::TemporaryFile();
    static const bool made = folder.getFile().createDirectory().wasOk();
    if (! made)
        __builtin_trap();
    const auto file = folder.getFile().getChildFile ("input");
    if (! writeFuzzInput (file, data + 1, size - 1))
        __builtin_trap();

    InputFile in;
    juce::String error;
    if (! in.open (file, "input file", error))
        __builtin_trap();
    const AudioContainer expected[] { AudioContainer::wav, AudioContainer::aiff, AudioContainer::flac };
    const auto container = identifyContainer (in);
    if (container != expected[data[0] % 3])
        return 0;

    bool read = false;
    if (container == AudioContainer::flac)
    {
        juce::int64 frames = -1;
        read = checkFlacFile (in, frames, error);
        if (read && frames < 0)
            __builtin_trap();
    }
    else
    {
        PcmLayout layout;
        read = readPcmLayout (in, container, layout, error);
        if (read && (layout.bytesPerFrame <= 0 || layout.dataStart + layout.frames * layout.bytesPerFrame > in.getSize() || layout.header.isEmpty()))
            __builtin_trap(); // the samples must all be in the file
    }
    if (read == error.isNotEmpty())
        __builtin_trap(); // a layout or a message, never both or neither
    return 0;
}

// An audio file as the render tool reads it. The first byte picks the format
// by the name's extension (as a user's file would be named); the rest is the
// file. Reading must end, with a clip or a message, never crash or run away.
#include "AudioFiles.h"
#include "FuzzInputFile.h"

#include <juce_events/juce_events.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Set up once and never torn down: libFuzzer ends the process with exit(),
    // and JUCE must not shut down under objects that still use it.
    [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static const auto& folder = *new juce::TemporaryFile();
    static const bool made = folder.getFile().createDirectory().wasOk();
    if (! made)
        __builtin_trap();

    const char* const extensions[] { ".wav", ".aif", ".flac" };
    const auto file = folder.getFile().getChildFile (juce::String ("input") + extensions[data[0] % 3]);
    if (! writeFuzzInput (file, data + 1, size - 1))
        __builtin_trap();

    AudioClip clip;
    juce::String error;
    const bool read = readAudioFile (file, clip, error);
    if (read == error.isNotEmpty())
        __builtin_trap(); // a clip or a message, never both or neither
    return 0;
}

// A preferences file left damaged on disk: reading the skin choice must never
// crash, hang or run away, and a choice it finds writes and reads back the same.
#include "userfiles/SkinPreferences.h"
#include "FuzzInputFile.h"

#include <juce_events/juce_events.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static const auto& folderName = *new juce::TemporaryFile();
    const auto folder = folderName.getFile();
    if (! folder.createDirectory().wasOk())
        __builtin_trap();

    const auto file = folder.getChildFile ("CorvaneModel Emberline.settings");
    if (! writeFuzzInput (file, data, size))
        __builtin_trap();

    const auto choice = readSkinChoice (file);
    if (choice && (! writeSkinChoice (file, *choice) || readSkinChoice (file) != choice))
        __builtin_trap();
    return 0;
}

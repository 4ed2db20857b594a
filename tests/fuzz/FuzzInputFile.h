#pragma once

#include <juce_core/juce_core.h>

// Makes the fuzzer's bytes a file's whole content, and no bytes an empty
// file: JUCE's replaceWithData deletes the file instead, which would turn
// the emptiest input into a missing file. Returns whether the file holds them.
inline bool writeFuzzInput (const juce::File& file, const void* data, size_t size)
{
    if (size > 0)
        return file.replaceWithData (data, size);
    return file.deleteFile() && file.create().wasOk();
}

#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace testsupport
{
// A file's bytes exactly as stored (empty when it cannot be read).
inline std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return { static_cast<const char*> (data.getData()), data.getSize() };
}
} // namespace testsupport

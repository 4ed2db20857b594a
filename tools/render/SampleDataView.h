#pragma once

#include "InputFiles.h"

#include <juce_core/juce_core.h>

#include <memory>

// What JUCE's readers are given of an input file: a header made here (the
// file's own sample format restated with nothing else), followed by a range
// of the file's bytes. Metadata the render does not need is never shown to
// JUCE, which parses some of it as XML and allocates whatever size the file
// declares. Every read of the range that comes back short (the file shrank,
// or could not be read) is remembered: JUCE's readers take such a read as
// silence.
class SampleDataView final : public juce::InputStream
{
public:
    SampleDataView (std::shared_ptr<const InputFile> file, juce::MemoryBlock header, juce::int64 rangeStart, juce::int64 rangeLength);

    // The file offset of the first byte that could not be read, or -1.
    juce::int64 firstMissingByte() const noexcept { return missingAt; }

    juce::int64 getTotalLength() override { return (juce::int64) header.getSize() + rangeLength; }
    bool isExhausted() override { return position >= getTotalLength(); }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destBuffer, int maxBytesToRead) override;

private:
    std::shared_ptr<const InputFile> file;
    juce::MemoryBlock header;
    juce::int64 rangeStart, rangeLength;
    juce::int64 position = 0;
    juce::int64 missingAt = -1;
};

#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// A stream read with a few bytes replaced, so a file can be shown to JUCE's
// readers with a field changed without holding the whole file in memory.
class PatchedInputStream final : public juce::InputStream
{
public:
    struct Patch
    {
        juce::int64 offset;
        juce::uint8 value;
    };

    PatchedInputStream (std::unique_ptr<juce::InputStream> source, std::vector<Patch> patches);

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }
    int read (void* destBuffer, int maxBytesToRead) override;

private:
    std::unique_ptr<juce::InputStream> source;
    std::vector<Patch> patches; // sorted by offset
};

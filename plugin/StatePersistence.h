#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The state block hosts keep in their projects: JUCE's binary XML wrapper
// around the parameter tree, with version attributes, and parameters of newer
// builds carried through unchanged so a round trip through this build loses
// nothing. What a loaded block carries is kept here, under a lock of its own,
// since hosts save and load from any thread.
class StatePersistence
{
public:
    // The block for the parameter state as it stands, with what the last
    // loaded block carried.
    void write (juce::AudioProcessorValueTreeState& apvts, juce::MemoryBlock& destData);

    // The parameter tree a block holds, read against the parameters of
    // `apvts`, keeping what it carries for newer builds; nothing for a block
    // that cannot be read.
    std::optional<juce::ValueTree> read (const void* data, int sizeInBytes, const juce::AudioProcessorValueTreeState& apvts);

private:
    juce::CriticalSection lock;
    int32_t futureStateVersion = 0;
    juce::ValueTree futureParams;
};

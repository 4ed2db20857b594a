#pragma once

#include <cstdint>

// Whether audio has been heard lately: the time of the last block with a
// signal in it, on JUCE's 32-bit millisecond counter, 0 for never. The
// processor stamps it on the audio thread; the editor's scope reads it.
class SignalActivity
{
public:
    virtual ~SignalActivity() = default;
    virtual uint32_t getLastSignalMs() const noexcept = 0;
};

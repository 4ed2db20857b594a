#pragma once

#include "plugin/ParameterTable.h"

#include <juce_core/juce_core.h>

// Names for the parameters the code refers to, taken from the table
// (ParameterTable.h); an ID the table lacks does not compile. Stored states
// and host automation refer to these strings: never rename them.
namespace corvane
{
inline juce::String toJuceString (std::string_view text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

namespace ParamID
{
inline const juce::String InputGain = toJuceString (parameter ("inputGain").id);
inline const juce::String OutputGain = toJuceString (parameter ("outputGain").id);
inline const juce::String Preset = toJuceString (parameter ("preset").id); // shown as "Character"
// The Hysteresis control; its stored ID keeps the name it was first given.
inline const juce::String Hysteresis = toJuceString (parameter ("crossover").id);
inline const juce::String Bypass = toJuceString (parameter ("bypass").id);
inline const juce::String Oversampling = toJuceString (parameter ("oversampling").id); // index 0 "4x", 1 "Off"
} // namespace ParamID
} // namespace corvane

#pragma once

#include <juce_core/juce_core.h>

// Parameter identifiers shared by the processor and the editor. Stored states
// and host automation refer to these strings: never rename them.
namespace corvane::ParamID
{
inline const juce::String InputGain { "inputGain" };
inline const juce::String OutputGain { "outputGain" };
inline const juce::String Preset { "preset" };       // shown as "Character"
// The Hysteresis control; its stored ID keeps the name it was first given.
inline const juce::String Hysteresis { "crossover" };
inline const juce::String Bypass { "bypass" };
inline const juce::String Oversampling { "oversampling" }; // index 0 "4x", 1 "Off"
} // namespace corvane::ParamID

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Attributes the processor adds to the saved tree.
inline const juce::Identifier kStateVersionAttr { "stateVersion" };
inline const juce::Identifier kPluginVersionAttr { "pluginVersion" };
inline const juce::Identifier kWriterStateVersionAttr { "writerStateVersion" };

// What a usable state block restores.
struct LoadedState
{
    juce::ValueTree tree;   // replaces the value tree state's tree
    juce::ValueTree future; // "FUTURE_PARAMS": parameters of a newer build, in block order
    int storedVersion = 0;  // the block's "stateVersion", read like atoi
};

// Turns the root element of a state block into the tree the value tree state
// takes over. Each parameter of the layout ends up as exactly one top-level
// "PARAM" holding a number: the first top-level entry for it whose value is a
// finite number, clamped and snapped to the parameter's range, or else the
// parameter's current value. Later duplicates are dropped, so they cannot
// override it, and nothing the block held as text is saved back. Unknown
// "PARAM" entries are dropped, or set aside when the block comes from a newer
// build (version 2 or more).
LoadedState readLoadedState (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& apvts);

// A parameter value as stored in a block: a decimal number, optionally signed,
// with optional fraction and exponent, surrounded by nothing but whitespace.
// Finite values only; anything else (empty, "nan", "inf", "0x10", "1,5",
// "5abc", out of the range of double) gives nothing.
std::optional<double> parseStateNumber (const juce::String& text);

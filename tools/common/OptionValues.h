#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Reading the values of command-line options, with the messages the tools
// share. Each returns an empty string on success, otherwise the message,
// naming the option and what it was given.

// The value after the option args[i], stepping i past it; "-o needs a value
// (see --help)" when there is none.
juce::String takeValue (const std::vector<juce::String>& args, size_t& i, juce::String& value);

// A number (parseNumber) from lo to hi, e.g. "--hysteresis expects a number
// from 0 to 100 %, got "x"".
juce::String readRangedNumber (const juce::String& flag, const juce::String& text, double lo, double hi, const char* unit,
                               double& into);

// The position of `text` among `choices`, or a message that names them all.
juce::String pickChoice (const juce::String& flag, const juce::String& text, const juce::StringArray& choices, bool ignoreCase,
                         int& index);

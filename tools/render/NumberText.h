#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Strict number parsing for the command-line tools: the whole text must be a
// finite number.
std::optional<double> parseNumber (const juce::String& text);

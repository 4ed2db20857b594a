#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Strict number parsing for the command-line tools: the whole text must be a
// plain decimal number ("-6", "0.5", "+12.", ".25"). Hexadecimal, exponents,
// "inf" and "nan", which the C library would also take, are refused.
std::optional<double> parseNumber (const juce::String& text);

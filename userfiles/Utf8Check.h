#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

// Strict UTF-8 (RFC 3629): no stray continuation bytes, overlong forms,
// surrogates, code points past U+10FFFF or sequences cut short. JUCE decodes
// malformed text leniently, and its UTF-8 constructors can read and write
// past the end of it, so text from a file, a host or the system is checked
// before JUCE sees it.
bool isValidUtf8 (std::string_view text);

// The bytes as a juce::String when they are strict UTF-8 without a zero byte
// (which would silently cut the String short); nothing otherwise. The one way
// text from the system (file names, environment variables, command-line
// arguments) becomes a juce::String.
std::optional<juce::String> stringFromUtf8 (std::string_view bytes);

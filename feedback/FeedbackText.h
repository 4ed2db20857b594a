#pragma once

#include <juce_core/juce_core.h>

namespace beta
{
// True when the text holds at least ten characters that are not whitespace.
// The text's UTF-8 bytes are decoded strictly: each malformed sequence counts
// as one U+FFFD, which is not whitespace.
bool feedbackTextOk (const juce::String& text);
} // namespace beta

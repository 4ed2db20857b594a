#pragma once

#include <cstddef>
#include <string_view>

// Whether the bytes of a JUCE properties file (the Standalone's settings)
// hold only what JUCE's PropertiesFile and the Standalone read without harm,
// looked at value by value as they will read them. The file may be in
// JUCE's XML layout (which must pass the bounded XML scan as a whole) or in
// its binary one, plain or compressed. Every key and value must be UTF-8;
// JUCE parses every value as XML when it saves the file, so a value that
// starts like XML must pass the bounded XML scan too; and "filterState",
// which the Standalone decodes as base64 with a size before it, must not
// declare a size that is negative, larger than its text encodes, or larger
// than a state block can be.
bool isSafePropertiesFile (std::string_view bytes);

// The base64 form MemoryBlock::toBase64Encoding writes ("size.text"), or
// anything JUCE's decoder gives up on at once (no '.'), when its declared
// size is plain digits, at most maxBytes and no more than the text encodes.
bool isBoundedBase64Block (std::string_view text, size_t maxBytes);

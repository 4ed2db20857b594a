#pragma once

#include <string_view>

// Strict UTF-8 (RFC 3629): no stray continuation bytes, overlong forms,
// surrogates or code points past U+10FFFF. JUCE decodes malformed text
// leniently, so text from a file or a host is checked before JUCE sees it.
bool isValidUtf8 (std::string_view text);

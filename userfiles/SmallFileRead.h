#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <string>

// Reads one of the plug-in's own small files whole, as untrusted input: a
// regular file only (never a FIFO, device or folder), opened without
// following a link and without waiting, and at most maxBytes long. Nothing
// when the file is missing, is anything else, or is longer.
std::optional<std::string> readSmallFile (const juce::File& file, size_t maxBytes);

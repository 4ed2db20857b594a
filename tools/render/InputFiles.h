#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Opening what the user named as an input. Directories, devices and pipes are
// refused before anything opens them: reading /dev/zero never ends and a pipe
// without a writer blocks forever.

// Empty when `file` is a regular file this user may read; otherwise what is
// wrong with it, as "<what> <path> ..." (e.g. "input file /a/b is a directory")
// or "cannot open <what> <path>: Permission denied".
juce::String checkReadableFile (const juce::File& file, const juce::String& what);

// Reads a whole regular file of at most maxBytes into `data`. On failure
// returns false with a message that starts with `what` and the path.
bool readBoundedFile (const juce::File& file, size_t maxBytes, const juce::String& what, juce::MemoryBlock& data, juce::String& error);

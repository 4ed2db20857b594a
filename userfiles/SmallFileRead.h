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

// The same read of the entry `name` in the folder open as folderFd, with
// why it gave nothing: what is at the name, or the system.
struct SmallFileRead
{
    enum class Outcome
    {
        read,
        missing,
        // Not a regular file, longer than allowed, or growing: no file of ours.
        refused,
        // The system could not open or read it (permissions, descriptors,
        // I/O): the file may be fine.
        failed
    };

    Outcome outcome;
    std::string bytes; // only when read
};

SmallFileRead readSmallFileAt (int folderFd, const char* name, size_t maxBytes);

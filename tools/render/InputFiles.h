#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Opening what the user named as an input. Directories, devices and pipes are
// refused before anything reads them: reading /dev/zero never ends and a pipe
// without a writer blocks forever.

// A regular file opened once for reading, so every later read is of the file
// that was checked, whatever happens to its name meanwhile.
class InputFile
{
public:
    InputFile() = default;
    ~InputFile();
    InputFile (const InputFile&) = delete;
    InputFile& operator= (const InputFile&) = delete;

    // False when `file` is no regular file this user may read, with the
    // reason as "<what> <path> ..." (e.g. "input file /a/b is a directory")
    // or "cannot open <what> <path>: Permission denied".
    bool open (const juce::File& file, const juce::String& what, juce::String& error);

    const juce::File& getFile() const noexcept { return file; }

    // The size when it was opened.
    juce::int64 getSize() const noexcept { return size; }

    // Up to `count` bytes from `offset`: fewer only where the file now ends,
    // -1 (with errno) when reading failed.
    juce::int64 readAt (juce::int64 offset, void* into, juce::int64 count) const;

    // Whether its size or modification time is no longer what it was when
    // it was opened: someone wrote to it since.
    bool changedSinceOpened() const;

private:
    juce::File file;
    int fd = -1;
    juce::int64 size = 0;
    struct timespec modified
    {};
};

// Reads a whole regular file of at most maxBytes into `data`. On failure
// returns false with a message that starts with `what` and the path.
bool readBoundedFile (const juce::File& file, size_t maxBytes, const juce::String& what, juce::MemoryBlock& data, juce::String& error);

/*
 * Opens input files and reads them through one descriptor. The type is checked on the opened
 * descriptor rather than on the path, and the size and modification time noted then are the
 * baseline for noticing later writes. Reads carry their own offset, so callers do not disturb each
 * other's place, and readBoundedFile builds on this to load small files whole.
 */
#include "InputFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// An empty result means a regular file, which open takes as success.
juce::String describeType (const struct stat& info, const juce::String& path, const juce::String& what)
{
    if (S_ISDIR (info.st_mode))
        return what + " " + path + " is a directory: give a file";
    if (! S_ISREG (info.st_mode))
        return what + " " + path + " is not a regular file (a device or pipe cannot be read)";
    return {};
}

// ENOTDIR comes up when a folder in the path is really a file, which to the user is also a file
// not found.
juce::String describeOpenError (int error, const juce::String& path, const juce::String& what)
{
    if (error == ENOENT || error == ENOTDIR)
        return what + " not found: " + path;
    return "cannot open " + what + " " + path + ": " + juce::String (std::strerror (error));
}
} // namespace

// The descriptor is still -1 if nothing was opened. One whose file type was refused is closed here
// too.
InputFile::~InputFile()
{
    if (fd >= 0)
        ::close (fd);
}

bool InputFile::open (const juce::File& fileToOpen, const juce::String& what, juce::String& error)
{
    file = fileToOpen;
    const auto path = file.getFullPathName();
    // Non-blocking, so a pipe cannot stall the open; fstat then looks at
    // what was actually opened.
    fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (fd < 0 || ::fstat (fd, &info) != 0)
    {
        error = describeOpenError (errno, path, what);
        return false;
    }
    if (error = describeType (info, path, what); error.isNotEmpty())
        return false;
    size = (juce::int64) info.st_size;
    modified = info.st_mtim;
    return true;
}

// Repeats until the count is met, as pread may return less: 6 of 10 bytes first, then 4 more from
// offset + 6. An interrupted call is retried without losing the total, while a real error gives -1
// even if some bytes had arrived.
juce::int64 InputFile::readAt (juce::int64 offset, void* into, juce::int64 count) const
{
    juce::int64 total = 0;
    while (total < count)
    {
        const auto n = ::pread (fd, static_cast<char*> (into) + total, (size_t) (count - total), (off_t) (offset + total));
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        total += n;
    }
    return total;
}

// A failing fstat counts as a change. The time is compared to the nanosecond, since a rewrite can
// keep the size.
bool InputFile::changedSinceOpened() const
{
    struct stat info
    {};
    return ::fstat (fd, &info) != 0 || (juce::int64) info.st_size != size || info.st_mtim.tv_sec != modified.tv_sec
        || info.st_mtim.tv_nsec != modified.tv_nsec;
}

bool readBoundedFile (const juce::File& file, size_t maxBytes, const juce::String& what, juce::MemoryBlock& data, juce::String& error)
{
    InputFile in;
    if (! in.open (file, what, error))
        return false;
    const auto path = file.getFullPathName();
    if (static_cast<unsigned long long> (in.getSize()) > maxBytes)
    {
        error = what + " " + path + " is too large (" + juce::String (in.getSize()) + " bytes, at most "
            + juce::String ((juce::int64) maxBytes) + " expected)";
        return false;
    }

    // One byte more than allowed, to notice a file that grew since it was opened.
    data.setSize (maxBytes + 1);
    const auto total = in.readAt (0, data.getData(), (juce::int64) maxBytes + 1);
    if (total < 0)
    {
        error = "reading " + what + " " + path + " failed: " + juce::String (std::strerror (errno));
        return false;
    }
    // With a limit of 100, a file that grew from 90 to 150 bytes yields 101 here and is refused,
    // while one that grew to 100 is accepted.
    if (total > (juce::int64) maxBytes)
    {
        error = what + " " + path + " is too large (more than " + juce::String ((juce::int64) maxBytes) + " bytes expected)";
        return false;
    }
    // Trims the block to the bytes really read. An empty file succeeds with an empty block.
    data.setSize ((size_t) total);
    return true;
}

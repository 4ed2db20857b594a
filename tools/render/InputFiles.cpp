#include "InputFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String describeType (const struct stat& info, const juce::String& path, const juce::String& what)
{
    if (S_ISDIR (info.st_mode))
        return what + " " + path + " is a directory: give a file";
    if (! S_ISREG (info.st_mode))
        return what + " " + path + " is not a regular file (a device or pipe cannot be read)";
    return {};
}

juce::String describeOpenError (int error, const juce::String& path, const juce::String& what)
{
    if (error == ENOENT || error == ENOTDIR)
        return what + " not found: " + path;
    return "cannot open " + what + " " + path + ": " + juce::String (std::strerror (error));
}

// Closes the descriptor on every way out.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
};
} // namespace

juce::String checkReadableFile (const juce::File& file, const juce::String& what)
{
    const auto path = file.getFullPathName();
    struct stat info {};
    if (::stat (path.toRawUTF8(), &info) != 0)
        return describeOpenError (errno, path, what);
    if (auto error = describeType (info, path, what); error.isNotEmpty())
        return error;
    // Opened once here so that a file the user may not read says so, rather
    // than looking like a file of no known format to the readers.
    const Descriptor in { ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };
    return in.fd < 0 ? describeOpenError (errno, path, what) : juce::String();
}

bool readBoundedFile (const juce::File& file, size_t maxBytes, const juce::String& what, juce::MemoryBlock& data, juce::String& error)
{
    const auto path = file.getFullPathName();
    // Non-blocking, so a pipe swapped in after any earlier check cannot stall
    // the open; fstat then looks at what was actually opened.
    const Descriptor in { ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };
    if (in.fd < 0)
    {
        error = describeOpenError (errno, path, what);
        return false;
    }
    struct stat info {};
    if (::fstat (in.fd, &info) != 0)
    {
        error = describeOpenError (errno, path, what);
        return false;
    }
    if (error = describeType (info, path, what); error.isNotEmpty())
        return false;
    if (static_cast<unsigned long long> (info.st_size) > maxBytes)
    {
        error = what + " " + path + " is too large (" + juce::String ((juce::int64) info.st_size) + " bytes, at most "
              + juce::String ((juce::int64) maxBytes) + " expected)";
        return false;
    }

    // One byte more than allowed, to notice a file that grew since fstat.
    data.setSize (maxBytes + 1);
    size_t total = 0;
    while (total <= maxBytes)
    {
        const auto n = ::read (in.fd, static_cast<char*> (data.getData()) + total, maxBytes + 1 - total);
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            error = "reading " + what + " " + path + " failed: " + juce::String (std::strerror (errno));
            return false;
        }
        total += static_cast<size_t> (n);
    }
    if (total > maxBytes)
    {
        error = what + " " + path + " is too large (more than " + juce::String ((juce::int64) maxBytes) + " bytes expected)";
        return false;
    }
    data.setSize (total);
    return true;
}

#include "userfiles/SmallFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> readSmallFile (const juce::File& file, size_t maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return std::nullopt;

    // Looked at before opening, so a device is never opened at all.
    struct stat before {};
    if (::lstat (path.toRawUTF8(), &before) != 0 || ! S_ISREG (before.st_mode))
        return std::nullopt;

    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const juce::ScopeGuard closeIt { [fd] { ::close (fd); } };

    // The name may have been replaced in between: what counts is what was opened.
    struct stat opened {};
    if (::fstat (fd, &opened) != 0 || ! S_ISREG (opened.st_mode) || opened.st_size < 0
        || static_cast<unsigned long long> (opened.st_size) > maxBytes)
        return std::nullopt;

    // One byte more than its size tells a file that is growing: not one of
    // ours, which are always replaced whole.
    std::string bytes (static_cast<size_t> (opened.st_size) + 1, '\0');
    size_t got = 0;
    while (got < bytes.size())
    {
        const auto n = ::read (fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<size_t> (n);
    }
    if (got > static_cast<size_t> (opened.st_size))
        return std::nullopt;
    bytes.resize (got);
    return bytes;
}

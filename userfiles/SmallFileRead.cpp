#include "userfiles/SmallFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Outcome = SmallFileRead::Outcome;

// A name that is gone is missing; a link met where a file was is no file of
// ours; anything else is the system's failure.
Outcome outcomeOfError (int error)
{
    return error == ENOENT ? Outcome::missing : error == ELOOP || error == ENOTDIR ? Outcome::refused
                                                                                   : Outcome::failed;
}
} // namespace

SmallFileRead readSmallFileAt (int folderFd, const char* name, size_t maxBytes)
{
    // Looked at before opening, so a device is never opened at all.
    struct stat before {};
    if (::fstatat (folderFd, name, &before, AT_SYMLINK_NOFOLLOW) != 0)
        return { outcomeOfError (errno), {} };
    if (! S_ISREG (before.st_mode))
        return { Outcome::refused, {} };

    const int fd = ::openat (folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return { outcomeOfError (errno), {} };
    const juce::ScopeGuard closeIt { [fd] { ::close (fd); } };

    // The name may have been replaced in between: what counts is what was opened.
    struct stat opened {};
    if (::fstat (fd, &opened) != 0)
        return { Outcome::failed, {} };
    if (! S_ISREG (opened.st_mode) || opened.st_size < 0 || static_cast<unsigned long long> (opened.st_size) > maxBytes)
        return { Outcome::refused, {} };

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
            return { Outcome::failed, {} };
        if (n == 0)
            break;
        got += static_cast<size_t> (n);
    }
    if (got > static_cast<size_t> (opened.st_size))
        return { Outcome::refused, {} };
    bytes.resize (got);
    return { Outcome::read, std::move (bytes) };
}

std::optional<std::string> readSmallFile (const juce::File& file, size_t maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return std::nullopt;

    auto result = readSmallFileAt (AT_FDCWD, path.toRawUTF8(), maxBytes);
    if (result.outcome != SmallFileRead::Outcome::read)
        return std::nullopt;
    return std::move (result.bytes);
}

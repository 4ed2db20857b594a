/*
 * Keeps an outbox folder open as one descriptor and resolves entry names against it, so no path is
 * looked up again after construction. Listing sorts names into queued messages, claimed ones and
 * those that are not UTF-8, while claimedName and messageName convert between the two spellings
 * that a rename switches. If the folder could not be opened, fd stays -1: listings are empty,
 * reads report missing, and renames and removals return false.
 */
#include "feedback/OutboxDirectory.h"

#include "userfiles/Utf8Check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace beta
{
namespace
{
constexpr std::string_view messageSuffix = ".json";
constexpr std::string_view claimedSuffix = ".json.posting";

// Checked between entries, so that stopping the sender never waits on a
// listing of a huge outbox.
constexpr int entriesBetweenAbortChecks = 256;

bool endsWith (std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr (text.size() - suffix.size()) == suffix;
}

int openFolderAt (int parentFd, const char* name)
{
    return ::openat (parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}
} // namespace

bool OutboxDirectory::isFolder (const dirent& entry) const
{
    // Some file systems leave the type unknown, and only then is a stat needed. A link to a folder
    // does not count as a folder either way.
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat info {};
    return ::fstatat (fd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR (info.st_mode);
}

OutboxDirectory::OutboxDirectory (const juce::File& feedbackFolder)
{
    const auto path = feedbackFolder.getFullPathName();
    if (path.isEmpty())
        return;

    const int parent = openFolderAt (AT_FDCWD, path.toRawUTF8());
    if (parent < 0)
        return;
    fd = openFolderAt (parent, "outbox");
    ::close (parent);
}

OutboxDirectory::~OutboxDirectory()
{
    if (fd >= 0)
        ::close (fd);
}

OutboxDirectory::Listing OutboxDirectory::list (const std::function<bool()>& shouldAbort) const
{
    Listing listing;
    if (fd < 0)
        return listing;

    // The stream gets a descriptor of its own: closing it must leave ours open.
    const int streamFd = ::openat (fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opening "." anew, unlike duplicating fd, gives the stream its own read position, so each
    // listing starts at the first entry. On success the stream owns streamFd; on failure it must
    // be closed here.
    DIR* stream = streamFd >= 0 ? ::fdopendir (streamFd) : nullptr;
    if (stream == nullptr)
    {
        if (streamFd >= 0)
            ::close (streamFd);
        return listing;
    }
    const juce::ScopeGuard closeStream { [stream] { ::closedir (stream); } };

    int sinceCheck = 0;
    while (listing.messages.size() + listing.foreignNames.size() + listing.claimed.size() < maxListedEntries)
    {
        // Skipped entries count here too, though not towards maxListedEntries. A folder read
        // through in under 256 rounds never calls shouldAbort.
        if (++sinceCheck == entriesBetweenAbortChecks)
        {
            sinceCheck = 0;
            if (shouldAbort())
                break;
        }

        errno = 0;
        const auto* entry = ::readdir (stream);
        if (entry == nullptr)
            break;

        const std::string_view name (entry->d_name);
        // Both with a name before the suffix.
        const bool claimed = name.size() > claimedSuffix.size() + 1 && name.front() == '.' && endsWith (name, claimedSuffix);
        // "a.json" passes and a bare ".json" does not. The folder test comes last, so its possible
        // stat is spent only on names that match.
        if ((! claimed && (name.size() <= messageSuffix.size() || ! endsWith (name, messageSuffix))) || isFolder (*entry))
            continue;
        if (! stringFromUtf8 (name))
            listing.foreignNames.emplace_back (name);
        else
            (claimed ? listing.claimed : listing.messages).emplace_back (name);
    }

    // readdir gives no useful order. After an early stop these are the entries met first, sorted,
    // not the lowest names in the folder.
    std::sort (listing.messages.begin(), listing.messages.end());
    std::sort (listing.claimed.begin(), listing.claimed.end());
    return listing;
}

SmallFileRead OutboxDirectory::read (const std::string& name, size_t maxBytes) const
{
    if (fd < 0)
        return { SmallFileRead::Outcome::missing, {} };
    return readSmallFileAt (fd, name.c_str(), maxBytes);
}

bool OutboxDirectory::remove (const std::string& name) const
{
    return fd >= 0 && ::unlinkat (fd, name.c_str(), 0) == 0;
}

bool OutboxDirectory::rename (const std::string& from, const std::string& to) const
{
    // An existing entry called `to` is replaced.
    return fd >= 0 && ::renameat (fd, from.c_str(), fd, to.c_str()) == 0;
}

std::string OutboxDirectory::claimedName (const std::string& message)
{
    std::string claimed = ".";
    // "a.json" becomes ".a.json.posting". The name must end in messageSuffix, or the subtraction
    // cuts the wrong part.
    claimed.append (message, 0, message.size() - messageSuffix.size());
    claimed.append (claimedSuffix);
    return claimed;
}

std::string OutboxDirectory::messageName (const std::string& claimed)
{
    std::string message (claimed, 1, claimed.size() - 1 - claimedSuffix.size());
    message.append (messageSuffix);
    return message;
}
} // namespace beta

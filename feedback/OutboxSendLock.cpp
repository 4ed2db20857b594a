#include "feedback/OutboxSendLock.h"

#include "userfiles/OwnFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace beta
{
namespace
{
// The lock file itself, never through a link and never waiting on a FIFO.
int openLockFile (const char* path, int extraFlags)
{
    const int fd = ::open (path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags, 0600);
    struct stat info {};
    if (fd >= 0 && (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode)))
    {
        ::close (fd);
        return -1;
    }
    return fd;
}
} // namespace

OutboxSendLock::OutboxSendLock (const juce::File& folder)
{
    if (! isUsableOwnFolder (folder))
        return;

    const auto path = folder.getChildFile ("send.lock").getFullPathName();
    fd = openLockFile (path.toRawUTF8(), 0);

    // Anything else under the name (a link, a FIFO) is replaced by a fresh
    // file: removing it removes that entry alone, never what it points at.
    if (fd < 0)
    {
        struct stat info {};
        if (::lstat (path.toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode) && ! S_ISDIR (info.st_mode)
            && ::unlink (path.toRawUTF8()) == 0)
            fd = openLockFile (path.toRawUTF8(), O_EXCL);
    }

    if (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        fd = -1;
    }
}

OutboxSendLock::~OutboxSendLock()
{
    if (fd >= 0)
        ::close (fd); // closing the only descriptor releases the lock
}
} // namespace beta

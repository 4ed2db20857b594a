#include "feedback/OutboxSendLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace beta
{
OutboxSendLock::OutboxSendLock (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return;

    const auto path = folder.getChildFile ("send.lock").getFullPathName();
    fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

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

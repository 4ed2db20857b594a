#pragma once

#include <juce_core/juce_core.h>

namespace beta
{
// Makes one pass over a feedback folder's outbox exclusive across processes,
// so two hosts running the plug-in never post the same message twice. An
// advisory lock on the folder's "send.lock", taken without waiting: a process
// that cannot have it leaves the work to the one that holds it. The operating
// system drops the lock if the holder dies.
class OutboxSendLock
{
public:
    explicit OutboxSendLock (const juce::File& folder);
    ~OutboxSendLock();

    OutboxSendLock (const OutboxSendLock&) = delete;
    OutboxSendLock& operator= (const OutboxSendLock&) = delete;

    bool isHeld() const noexcept { return fd >= 0; }

private:
    int fd = -1;
};
} // namespace beta

#include "plugin/OversamplingSwitchRequest.h"

OversamplingSwitchRequest::OversamplingSwitchRequest (std::function<void()> applyChange)
    : apply (std::move (applyChange))
{
}

void OversamplingSwitchRequest::requestAsync()
{
    if (pending.exchange (true))
        return;
    // The queue takes a reference of its own; without a message manager no
    // delivery can come, so the next report may try again.
    if (! post())
        pending.store (false);
}

void OversamplingSwitchRequest::runNow()
{
    const std::lock_guard lock (mutex);
    if (apply)
        apply();
}

void OversamplingSwitchRequest::detach()
{
    const std::lock_guard lock (mutex);
    apply = nullptr;
}

void OversamplingSwitchRequest::messageCallback()
{
    // Cleared first, so a report arriving while the change runs is not lost.
    pending.store (false);
    runNow();
}

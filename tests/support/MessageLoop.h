#pragma once

#include <juce_events/juce_events.h>

namespace juce::detail
{
// JUCE's Linux message loop step; declared here because JUCE keeps it private.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

// Delivers everything queued for the message thread, as a host's message loop
// would. Call on the message thread (the test main's thread).
inline void deliverQueuedMessages()
{
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

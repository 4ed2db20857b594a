#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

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

// Runs the message loop, timers included, until condition holds or bound
// passes; returns whether it held.
inline bool deliverMessagesUntil (const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + bound;

    for (;;)
    {
        deliverQueuedMessages();

        if (condition())
            return true;

        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;

        juce::Thread::sleep (2);
    }
}

// Runs the message loop, timers included, for the given time.
inline void deliverMessagesFor (std::chrono::milliseconds duration)
{
    deliverMessagesUntil ([] { return false; }, duration);
}

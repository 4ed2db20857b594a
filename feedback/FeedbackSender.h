#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace beta
{
// Posts the outbox's queued feedback messages from one background thread per
// process (shared through juce::SharedResourcePointer). It sleeps until
// kicked, then walks the outbox once, deleting what the server accepted.
class FeedbackSender : private juce::Thread
{
public:
    FeedbackSender();

    // Stops the thread. A request in progress is cancelled, so this returns
    // within about a second instead of waiting for the request's time-out.
    ~FeedbackSender() override;

    // Hands over the folder and endpoint and wakes the thread, starting it on
    // the first kick that finds an outbox. Returns at once: the outbox is
    // listed on the thread. Does nothing without an outbox or for an endpoint
    // that endpointAllowed refuses.
    void kick (const juce::File& folder, const juce::String& url);

    // One pass over the outbox, worked through one descriptor of it
    // (OutboxDirectory): posts each message in order and removes it on a 2xx
    // answer; removes unsent what is no message (isQueuedMessage) and what
    // has a name that is not UTF-8; keeps a file the system could not read;
    // and ends the pass at the first failure, keeping that message and all
    // later ones. A message is claimed (renamed aside) before it is posted,
    // so one that cannot be removed is never posted at all, and none twice;
    // one claimed by a process that died while posting it is queued again.
    // Does nothing for an endpoint that endpointAllowed refuses, or while
    // another process is sending the same outbox. A redirect counts as a
    // failure: the message never goes anywhere but the checked endpoint.
    void postOutbox (const juce::File& folder, const juce::String& url, std::function<bool()> shouldAbort);

    using juce::Thread::getThreadName;
    using juce::Thread::isThreadRunning;

private:
    void run() override;
    bool post (const juce::String& url, const juce::MemoryBlock& body, const std::function<bool()>& shouldAbort);

    juce::CriticalSection lock; // guards folder and url
    juce::File folder;
    juce::String url;
    juce::WaitableEvent wake;

    // The request in flight, so that destruction can cancel it.
    juce::CriticalSection requestLock;
    juce::WebInputStream* activeRequest = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeedbackSender)
};
} // namespace beta

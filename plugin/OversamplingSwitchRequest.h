#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <mutex>

// Carries an oversampling change to the message thread, safely against the
// processor going away on any thread.
//
// A plain AsyncUpdater is not enough: its pending message points at the
// processor, and cancelling it from another thread neither stops a delivery
// that is already under way nor waits for one that is running. This message
// is reference-counted, so the message queue keeps it alive after the
// processor is gone, and the change runs under a mutex that `detach` takes:
// once `detach` returns, the change is neither running nor will it run again.
class OversamplingSwitchRequest : public juce::MessageManager::MessageBase
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OversamplingSwitchRequest>;

    explicit OversamplingSwitchRequest (std::function<void()> applyChange);

    // Asks for the change on the message thread. Reports made before it runs
    // collapse into one. Callable from any thread; allocates nothing.
    void requestAsync();

    // Runs the change on the calling thread now (the message thread), unless
    // detached.
    void runNow();

    // Stops all future runs and waits for a running one to finish. The owner
    // must make a running change return quickly first.
    void detach();

    bool isPending() const noexcept { return pending.load(); }

private:
    void messageCallback() override;

    std::mutex mutex; // held while the change runs, and by detach
    std::function<void()> apply;
    std::atomic<bool> pending { false };
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

// JUCE timers run without a message loop, on a simulated clock: each timer
// that runs fires once its interval has passed since it was started or last
// fired, as JUCE's timer thread would fire it. The timers are the components
// under `root` (itself included) that are timers, and whatever `extraTimers`
// returns at each step (timers that are no components). For measuring what an
// open editor does over seconds without waiting for them.
class SimulatedTimers
{
public:
    using TimerList = std::function<std::vector<juce::Timer*>()>;

    SimulatedTimers (juce::Component& root, TimerList extraTimers = {});

    // Moves the clock on by `ms`, a millisecond at a time, firing what is due.
    void advance (int ms);

    // Milliseconds simulated so far.
    juce::int64 elapsedMs() const noexcept { return now; }

    // Callbacks fired since construction or the last reset.
    juce::int64 callbacks() const noexcept { return fired; }
    void resetCount() noexcept { fired = 0; }

private:
    std::vector<juce::Timer*> runningTimers() const;

    struct Schedule
    {
        int interval = 0;
        juce::int64 due = 0;
    };

    juce::Component& root;
    TimerList extra;
    juce::int64 now = 0;
    juce::int64 fired = 0;
    std::map<juce::Timer*, Schedule> schedules;
};

/*
 * Steps a simulated clock and calls timerCallback directly on the timers that are due. Each
 * millisecond first rebuilds the schedule from the timers running now, then fires the due ones one
 * by one. The running timers are collected anew before every callback, so a pointer left in the
 * schedule is only compared, not followed.
 */
#include "SimulatedTimers.h"

#include <set>

namespace
{
void collectTimers (juce::Component& component, std::vector<juce::Timer*>& timers)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&component))
        timers.push_back (timer);
    for (auto* child : component.getChildren())
        collectTimers (*child, timers);
}
} // namespace

SimulatedTimers::SimulatedTimers (juce::Component& rootComponent, TimerList extraTimers)
    : root (rootComponent),
      extra (std::move (extraTimers))
{
}

std::vector<juce::Timer*> SimulatedTimers::runningTimers() const
{
    std::vector<juce::Timer*> timers;
    collectTimers (root, timers);
    if (extra)
        for (auto* timer : extra())
            if (timer != nullptr)
                timers.push_back (timer);
    // A timer that is both under the root and in the extra list appears twice; the map and
    // firedNow still hold it to one callback per millisecond.
    std::erase_if (timers, [] (juce::Timer* timer) { return ! timer->isTimerRunning(); });
    return timers;
}

void SimulatedTimers::advance (int ms)
{
    for (int step = 0; step < ms; ++step)
    {
        ++now;
        // A timer seen for the first time, or with a new interval, starts
        // counting from here.
        std::map<juce::Timer*, Schedule> next;
        for (auto* timer : runningTimers())
        {
            const int interval = timer->getTimerInterval();
            const auto known = schedules.find (timer);
            // A 20 ms timer first seen when the clock goes from 0 to 1 is due at 1 - 1 + 20 = 20.
            next[timer] = known != schedules.end() && known->second.interval == interval ? known->second
                                                                                         : Schedule { interval, now - 1 + interval };
        }
        schedules = std::move (next);

        // One callback at a time, each found afresh: a callback may start,
        // stop or delete other timers.
        std::set<juce::Timer*> firedNow;
        for (;;)
        {
            juce::Timer* dueTimer = nullptr;
            for (auto* timer : runningTimers())
                if (const auto schedule = schedules.find (timer);
                    schedule != schedules.end() && schedule->second.due <= now && ! firedNow.contains (timer))
                {
                    dueTimer = timer;
                    break;
                }
            if (dueTimer == nullptr)
                break;
            // Marked and rescheduled before the callback, which may delete the timer; nothing
            // touches it afterwards.
            firedNow.insert (dueTimer);
            schedules[dueTimer].due = now + schedules[dueTimer].interval;
            dueTimer->timerCallback();
            ++fired;
        }
    }
}

#pragma once

#include <juce_core/juce_core.h>

namespace beta
{
// What the plug-in remembers about this installation's beta feedback.
struct FeedbackState
{
    juce::String installId;     // dashed version-4 UUID, empty until the first run
    juce::int64 firstRunMs = 0; // ms since 1970 of the first editor opening; <= 0: unknown
    bool day7Done = false;      // a one-week feedback text was accepted for sending
};

// The per-user feedback folder; not created here.
juce::File defaultFolder();

// Reads folder/"state.json". Anything unreadable reads as the defaults and
// missing members take their defaults.
FeedbackState loadState (const juce::File& folder);

// Writes folder/"state.json", creating the folder if needed. The file is
// replaced in one step, so a crash leaves either the old or the new state.
bool saveState (const juce::File& folder, const FeedbackState& state);

// Gives the stored state an identity and a first-run time if it lacks either,
// saving it only then, and returns the (possibly completed) state.
FeedbackState noteFirstRun (const juce::File& folder, juce::int64 nowMs);
} // namespace beta

#pragma once

#include "feedback/FeedbackState.h"

namespace beta
{
// The question the feedback card asks.
enum class FeedbackStage : int
{
    none = 0, // no card
    day7 = 1  // the one-week question
};

// The question due for the stored state at nowMs: day7 once a week has passed
// since the first run and the one-week question is still unanswered.
FeedbackStage dueStage (const FeedbackState& state, juce::int64 nowMs);

// The stage's name in an outbox message; empty for none.
juce::String stageName (FeedbackStage stage);
} // namespace beta

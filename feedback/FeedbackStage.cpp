#include "feedback/FeedbackStage.h"

namespace beta
{
namespace
{
constexpr juce::int64 oneWeekMs = 7 * 24 * 60 * 60 * 1000LL;
} // namespace

FeedbackStage dueStage (const FeedbackState& state, juce::int64 nowMs)
{
    // Compared as a difference of ordered times, so a damaged file's huge
    // first-run time cannot overflow into a due question.
    const auto due = state.firstRunMs > 0 && ! state.day7Done
                     && nowMs >= state.firstRunMs && nowMs - state.firstRunMs >= oneWeekMs;
    return due ? FeedbackStage::day7 : FeedbackStage::none;
}

juce::String stageName (FeedbackStage stage)
{
    return stage == FeedbackStage::day7 ? "day7" : "";
}
} // namespace beta

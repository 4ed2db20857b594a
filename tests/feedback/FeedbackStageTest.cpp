/*
 * Pins down when the one-week question is due, as a pure function of the stored state and the
 * current time. A table of cases feeds dueStage, with no files or real clock involved, and a
 * second test fixes the text that stageName gives for both stages.
 */
#include "feedback/FeedbackStage.h"
#include "tests/feedback/FeedbackTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using testsupport::firstRunMs;
using testsupport::weekMs;

struct StageCase
{
    const char* name;
    beta::FeedbackState state;
    juce::int64 nowMs;
    beta::FeedbackStage expected;
};

TEST (FeedbackStage, TheOneWeekQuestionIsDueOnceAWeekAfterTheFirstRunUntilAnswered)
{
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // The state reads as id, first run time, answered. The last two rows guard the arithmetic:
    // adding a week to the largest int64 overflows and could wrap to a time long past, while
    // subtracting it from a negative clock can fall below the smallest int64. Neither may make the
    // question due.
    const StageCase cases[] = {
        { "a minute short of a week", { id, firstRunMs, false }, firstRunMs + weekMs - 60'000, beta::FeedbackStage::none },
        { "a millisecond short", { id, firstRunMs, false }, firstRunMs + weekMs - 1, beta::FeedbackStage::none },
        { "exactly a week", { id, firstRunMs, false }, firstRunMs + weekMs, beta::FeedbackStage::day7 },
        { "a month later", { id, firstRunMs, false }, firstRunMs + 4 * weekMs, beta::FeedbackStage::day7 },
        { "answered", { id, firstRunMs, true }, firstRunMs + 4 * weekMs, beta::FeedbackStage::none },
        { "no first run yet", { id, 0, false }, firstRunMs, beta::FeedbackStage::none },
        { "negative first run", { id, -weekMs, false }, firstRunMs, beta::FeedbackStage::none },
        { "first run in the future", { id, firstRunMs, false }, firstRunMs - weekMs, beta::FeedbackStage::none },
        { "damaged huge first run", { id, std::numeric_limits<juce::int64>::max(), false }, firstRunMs, beta::FeedbackStage::none },
        { "clock before 1970", { id, std::numeric_limits<juce::int64>::max(), false }, -firstRunMs, beta::FeedbackStage::none },
    };

    // A failed row does not stop the loop, and its name is printed with it.
    for (const auto& c : cases)
        EXPECT_EQ (beta::dueStage (c.state, c.nowMs), c.expected) << c.name;
}

TEST (FeedbackStage, OnlyTheOneWeekQuestionHasAMessageName)
{
    EXPECT_EQ (beta::stageName (beta::FeedbackStage::day7), "day7");
    EXPECT_EQ (beta::stageName (beta::FeedbackStage::none), "");
}
} // namespace

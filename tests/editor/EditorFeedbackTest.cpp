#include "feedback/BetaFeedbackCard.h"
#include "feedback/FeedbackState.h"
#include "feedback/Outbox.h"
#include "tests/editor/EditorFixture.h"
#include "tests/feedback/FeedbackCardTestSupport.h"

namespace
{
constexpr juce::int64 dayMs = 24 * 60 * 60 * 1000LL;

// The editor's feedback question, on the feedback folder of the test's
// temporary home, emptied for every test.
class EditorFeedback : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        folder.deleteRecursively();
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        folder.deleteRecursively();
    }

    void storeState (juce::int64 firstRunMs, bool day7Done) const
    {
        ASSERT_TRUE (beta::saveState (folder, { "0f8fad5b-d9cb-469f-a165-70867728950e", firstRunMs, day7Done }));
    }

    BetaFeedbackCard* card() const { return find<BetaFeedbackCard> ("betaFeedback"); }

    const juce::File folder = beta::defaultFolder();
};

TEST_F (EditorFeedback, FirstOpeningAsksNothingAndStartsTheWeek)
{
    const auto before = juce::Time::currentTimeMillis();
    open (true);
    const auto after = juce::Time::currentTimeMillis();

    EXPECT_EQ (card(), nullptr);
    const auto state = beta::loadState (folder);
    EXPECT_GE (state.firstRunMs, before);
    EXPECT_LE (state.firstRunMs, after);
    EXPECT_EQ (state.installId.length(), 36);
}

TEST_F (EditorFeedback, AnOverdueQuestionCoversTheWholeDesignSpaceInBothSkins)
{
    storeState (juce::Time::currentTimeMillis() - 8 * dayMs, false);

    for (const auto vintage : { true, false })
    {
        open (vintage);
        auto* shown = card();
        ASSERT_NE (shown, nullptr) << (vintage ? "Vintage" : "Modern");
        EXPECT_TRUE (shown->isVisible());
        EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (0, 0, 600, 600));
        EXPECT_EQ (shown->getParentComponent()->getChildren().getLast(), shown) << "above every control";
    }
}

TEST_F (EditorFeedback, AnAnsweredOrYoungQuestionShowsNoCard)
{
    const auto now = juce::Time::currentTimeMillis();

    storeState (now - 30 * dayMs, true);
    open (true);
    EXPECT_EQ (card(), nullptr) << "answered";

    storeState (now - 7 * dayMs + 60'000, false);
    open (false);
    EXPECT_EQ (card(), nullptr) << "a minute short of a week";
}

TEST_F (EditorFeedback, ClosingWithAHalfWrittenCardQueuesNothing)
{
    storeState (juce::Time::currentTimeMillis() - 8 * dayMs, false);
    open (true);
    ASSERT_NE (card(), nullptr);
    testsupport::type (*card(), "Half a thought, never sent");

    editor.reset();

    EXPECT_TRUE (beta::outboxFiles (folder).isEmpty());
    EXPECT_FALSE (beta::loadState (folder).day7Done);
    open (true);
    EXPECT_NE (card(), nullptr) << "asked again at the next opening";
}
} // namespace

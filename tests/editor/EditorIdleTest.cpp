// An open editor with nothing new to show does no timer work and asks for no
// repaint: the scope rests or, hidden, runs nothing; the tooltip window and
// its timer exist only while the pointer is over the editor; an answered
// feedback question stops its check.
#include "editor/BHScopeComponent.h"
#include "feedback/FeedbackState.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/StandInWindow.h"

namespace
{
class EditorIdle : public EditorFixture
{
protected:
    BHScopeComponent& scope() const
    {
        // The search does not ask whether a component is visible, so it also finds the scope while
        // the skin hides it.
        auto* found = find<BHScopeComponent> ("bhScope");
        EXPECT_NE (found, nullptr);
        return *found;
    }
};

TEST_F (EditorIdle, NothingOfTheScopeRunsInTheVintageSkin)
{
    open (SkinId::vintage);
    finishFade();
    EXPECT_FALSE (scope().isTimerRunning());

    auto* skin = find<juce::Button> ("skin");
    // Calls the handler directly, so the skin has changed by the time it returns.
    skin->onClick(); // to Modern
    EXPECT_TRUE (scope().isTimerRunning());
    // No block has been processed, so there is no signal to start the faster tickMs rate.
    EXPECT_EQ (scope().getTimerInterval(), BHScopeComponent::restingTickMs) << "nothing heard yet: it only watches";

    skin->onClick(); // back to Vintage
    EXPECT_FALSE (scope().isTimerRunning());
}

TEST_F (EditorIdle, TheSkinFadeStopsOnTheTickThatClearsIt)
{
    open (SkinId::modern);
    int ticks = 0;
    // The limit of 100 keeps a fade that never ends from hanging the test.
    while (editor->isTimerRunning() && ticks < 100)
    {
        editor->timerCallback();
        ++ticks;
    }
    // The count is exact because one idle callback after the fade had cleared would make it 11.
    EXPECT_EQ (ticks, 10);
}

TEST_F (EditorIdle, TheTooltipWindowLivesOnlyWhileThePointerIsOverTheEditorInTheSkinsColours)
{
    for (const auto& skin : skins())
    {
        SCOPED_TRACE (skin.name);
        open (skin.id);
        finishFade();
        testsupport::StandInWindow window (*editor);
        auto& tooltips = editor->getTooltips();
        EXPECT_EQ (tooltips.getWindow(), nullptr) << "no pointer, no window and no timer";

        const auto knobCentre = editor->getLocalArea (&knob (corvane::ParamID::Hysteresis),
                                                      knob (corvane::ParamID::Hysteresis).getLocalBounds().toFloat())
                                    .getCentre();
        window.hover (knobCentre);
        auto* shown = tooltips.getWindow();
        ASSERT_NE (shown, nullptr);
        const auto background = shown->findColour (juce::TooltipWindow::backgroundColourId);
        const auto text = shown->findColour (juce::TooltipWindow::textColourId);
        // A fresh look-and-feel from the same skin supplies the expected colours.
        const auto expected = skin.makeLookAndFeel();
        EXPECT_EQ (background, expected->findColour (juce::TooltipWindow::backgroundColourId));
        EXPECT_EQ (text, expected->findColour (juce::TooltipWindow::textColourId));
        // Without this, a skin that left JUCE's defaults in place would pass both comparisons
        // above.
        EXPECT_NE (background, juce::LookAndFeel_V4().findColour (juce::TooltipWindow::backgroundColourId)) << "not JUCE's own";

        // Moving over the panel to another control keeps it.
        window.hover ({ 5.0f, 5.0f });
        // Lets any queued removal happen first, so the check cannot pass merely by being early.
        deliverQueuedMessages();
        EXPECT_EQ (tooltips.getWindow(), shown);

        window.hover ({ -20.0f, -20.0f });
        // The point lies outside the editor, and the window is looked for only after the queue has
        // run.
        deliverQueuedMessages();
        EXPECT_EQ (tooltips.getWindow(), nullptr);
    }
}

TEST_F (EditorIdle, AnAnsweredQuestionStopsTheFeedbackCheck)
{
    // JUCE only picks an unused name here and creates nothing on disk.
    const auto folder = juce::File::createTempFile ("feedback");
    PluginEditor::setFeedbackFolder (folder);
    const auto now = juce::Time::currentTimeMillis();
    // The first and third cases differ only in the flag, so the answer and not the age stops the
    // timer. The LL matters: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
    const struct
    {
        juce::int64 firstRunMs;
        bool answered;
        bool checks;
    } cases[] = { { now - 60'000, false, true }, { now - 30LL * 24 * 3600 * 1000, true, false }, { now - 60'000, true, false } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (beta::saveState (folder, { "0f8fad5b-d9cb-469f-a165-70867728950e", c.firstRunMs, c.answered }));
        // Reopened for each case, after the state is saved, so that the new editor starts from it.
        open (SkinId::modern);
        EXPECT_EQ (editor->getFeedbackPrompt().isTimerRunning(), c.checks) << (c.answered ? "answered" : "open");
    }
    editor.reset();
    // The folder setting is static and would otherwise carry over into later tests; the editor
    // using it is destroyed first.
    PluginEditor::setFeedbackFolder ({});
    folder.deleteRecursively();
}
} // namespace

/*
 * Checks when the editor's feedback card appears, how it holds keyboard and mouse while it is up,
 * how its text is sent, and whether its disabled button stays legible. Each test but the first
 * writes a first-run time and an answered flag with storeState and then opens the editor, so the
 * state must be stored before open. Where the question falls due in an editor already open,
 * updateCard is called after storing. Keys and clicks go through a StandInWindow around the
 * editor, and parameter values taken before and after show whether any reached a control beneath.
 */
#include "feedback/BetaFeedbackCard.h"
#include "feedback/FeedbackState.h"
#include "feedback/Outbox.h"
#include "tests/editor/EditorFixture.h"
#include "tests/feedback/FeedbackCardTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/StandInWindow.h"

#include <cmath>
#include <map>
#include <set>

namespace
{
using testsupport::sendButtonOf;
using testsupport::textFieldOf;

constexpr juce::int64 hourMs = 60 * 60 * 1000LL;
constexpr juce::int64 weekMs = 7 * dayMs;

// The editor's feedback question, on the feedback folder of the test's
// temporary home, emptied for every test.
class EditorFeedback : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // A state left in the folder would decide whether the next open shows a card, so it goes
        // before a test can open an editor.
        folder.deleteRecursively();
    }

    void TearDown() override
    {
        // The base destroys the editor first, so the folder is deleted only once the editor using
        // it is gone.
        EditorFixture::TearDown();
        folder.deleteRecursively();
    }

    void storeState (juce::int64 firstRunMs, bool day7Done) const
    {
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // runs on.
        ASSERT_TRUE (beta::saveState (folder, { "0f8fad5b-d9cb-469f-a165-70867728950e", firstRunMs, day7Done }));
    }

    // Searched afresh on each call and null when no card is up. It needs an open editor, and the
    // pointer must not be kept across a reopening or a dismissal.
    BetaFeedbackCard* card() const { return find<BetaFeedbackCard> ("betaFeedback"); }

    // Normalised values from 0 to 1 in the processor's own order, so two calls can be compared
    // with plain equality.
    std::vector<float> parameterValues() const
    {
        std::vector<float> values;
        for (auto* p : harness.processor->getParameters())
            values.push_back (p->getValue());
        return values;
    }

    // Where a component of the editor sits in the editor's pixels.
    juce::Rectangle<float> inEditor (juce::Component& c) const
    {
        // getLocalArea follows the offsets and transforms between the two components, so the
        // result also holds when the editor is not at its 600-pixel size.
        return editor->getLocalArea (&c, c.getLocalBounds().toFloat());
    }

    // Whether a component of the editor other than the card holds the keyboard.
    bool focusBeneathCard() const
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* shown = card();
        // isParentOf looks at any depth but is false for the component itself, so focus on the
        // bare editor does not count. With no card up, focus on any descendant of the editor does.
        return focused != nullptr && editor->isParentOf (focused) && (shown == nullptr || ! shown->isParentOf (focused));
    }

    const juce::File folder = beta::defaultFolder();
};

TEST_F (EditorFeedback, FirstOpeningAsksNothingAndStartsTheWeek)
{
    // The first-run time is taken somewhere inside open, so clock readings on either side bracket
    // it.
    const auto before = juce::Time::currentTimeMillis();
    open (SkinId::vintage);
    const auto after = juce::Time::currentTimeMillis();

    EXPECT_EQ (card(), nullptr);
    const auto state = beta::loadState (folder);
    EXPECT_GE (state.firstRunMs, before);
    EXPECT_LE (state.firstRunMs, after);
    // The length of a UUID with dashes: 32 hex digits and 4 dashes.
    EXPECT_EQ (state.installId.length(), 36);
}

TEST_F (EditorFeedback, AnOverdueQuestionCoversTheWholeDesignSpaceInBothSkins)
{
    // Stored once for both skins: showing the card without sending leaves the question open.
    storeState (juce::Time::currentTimeMillis() - 8 * dayMs, false);

    for (const auto& skin : skins())
    {
        open (skin.id);
        auto* shown = card();
        ASSERT_NE (shown, nullptr) << skin.name;
        EXPECT_TRUE (shown->isVisible());
        EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (0, 0, 600, 600));
        // JUCE paints children in list order, so the last one lies on top and is first to be
        // offered the mouse.
        EXPECT_EQ (shown->getParentComponent()->getChildren().getLast(), shown) << "above every control";
    }
}

TEST_F (EditorFeedback, AnAnsweredOrYoungQuestionShowsNoCard)
{
    const auto now = juce::Time::currentTimeMillis();

    // Long overdue by date, so only the answered flag can keep the card away.
    storeState (now - 30 * dayMs, true);
    open (SkinId::vintage);
    EXPECT_EQ (card(), nullptr) << "answered";

    // The age is 604,800,000 - 60,000 = 604,740,000 ms, just under the week.
    storeState (now - 7 * dayMs + 60'000, false);
    open (SkinId::modern);
    EXPECT_EQ (card(), nullptr) << "a minute short of a week";
}

TEST_F (EditorFeedback, ClosingWithAHalfWrittenCardQueuesNothing)
{
    storeState (juce::Time::currentTimeMillis() - 8 * dayMs, false);
    open (SkinId::vintage);
    ASSERT_NE (card(), nullptr);
    testsupport::type (*card(), "Half a thought, never sent");

    // Destroys the card together with its unsent text.
    editor.reset();

    EXPECT_TRUE (beta::outboxFiles (folder).isEmpty());
    EXPECT_FALSE (beta::loadState (folder).day7Done);
    open (SkinId::vintage);
    EXPECT_NE (card(), nullptr) << "asked again at the next opening";
}
TEST_F (EditorFeedback, TheKeyboardStaysOnTheCardAndNoFocusIsLeftBehindInBothSkins)
{
    // Tab and shift-tab move the focus in JUCE, while the arrows are keys a control beneath could
    // take as a change of value.
    const std::vector<juce::KeyPress> keys { juce::KeyPress (juce::KeyPress::tabKey),
                                             juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
                                             juce::KeyPress (juce::KeyPress::upKey),
                                             juce::KeyPress (juce::KeyPress::downKey),
                                             juce::KeyPress (juce::KeyPress::leftKey),
                                             juce::KeyPress (juce::KeyPress::rightKey) };

    for (const auto& skin : skins())
    {
        SCOPED_TRACE (skin.name);
        // Not due at opening; then the question falls due and the check that
        // shows the card runs while a control beneath holds the keyboard.
        storeState (juce::Time::currentTimeMillis() - weekMs + hourMs, false);
        // The stored age is a week less an hour, 6 days and 23 hours.
        open (skin.id);
        ASSERT_EQ (card(), nullptr);
        // The window comes before the focus grab because JUCE focuses only components that are
        // showing.
        testsupport::StandInWindow window (*editor);
        find ("oversampling")->grabKeyboardFocus();
        ASSERT_TRUE (focusBeneathCard());

        storeState (juce::Time::currentTimeMillis() - 8 * dayMs, false);
        // Called directly, so the test need not wait for the prompt's timer.
        editor->getFeedbackPrompt().updateCard();
        ASSERT_NE (card(), nullptr);
        auto& shown = *card();
        EXPECT_TRUE (textFieldOf (shown).hasKeyboardFocus (false)) << "the focus moved into the card";
        testsupport::type (shown, "Warm and round, more please");
        // A disabled button is no focus stop in JUCE, so without enough text the set of stops
        // below would lack Send.
        ASSERT_TRUE (sendButtonOf (shown).isEnabled());

        const auto before = parameterValues();
        std::set<juce::Component*> stops;
        for (int round = 0; round < 3; ++round)
            for (const auto& key : keys)
            {
                window.press (key);
                stops.insert (juce::Component::getCurrentlyFocusedComponent());
                EXPECT_FALSE (focusBeneathCard()) << key.getTextDescription();
            }
        // Eighteen presses must have visited both stops and nothing else; a lost focus would have
        // put a null in the set.
        EXPECT_EQ (stops, (std::set<juce::Component*> { &textFieldOf (shown), &sendButtonOf (shown) }));
        EXPECT_EQ (parameterValues(), before);

        window.click (inEditor (sendButtonOf (shown)).getCentre());
        ASSERT_TRUE (shown.isSent());
        // The end of the thank-you, then its dismissal.
        shown.timerCallback();
        deliverQueuedMessages();
        ASSERT_EQ (card(), nullptr);
        // The card is gone, so this now fails for focus on any control in the editor.
        EXPECT_FALSE (focusBeneathCard()) << "no control was handed the focus when the card went";
        EXPECT_EQ (parameterValues(), before);
    }
}

TEST_F (EditorFeedback, AClickAnywhereButTheFieldAndSendChangesNothingInBothSkins)
{
    storeState (juce::Time::currentTimeMillis() - 8 * dayMs, false);

    for (const auto& skin : skins())
    {
        SCOPED_TRACE (skin.name);
        open (skin.id);
        ASSERT_NE (card(), nullptr);
        testsupport::StandInWindow window (*editor);
        auto& shown = *card();
        testsupport::type (shown, "Enough words to send");
        // These two rectangles are cut out of the click grid, which runs from 5 to 590 in steps of
        // 15: 40 points a side, 1600 before the cut.
        const auto field = inEditor (textFieldOf (shown));
        const auto send = inEditor (sendButtonOf (shown));
        const auto skinText = find<juce::TextButton> ("skin")->getButtonText();
        const auto before = parameterValues();

        // Every control lies under this grid, the corner resizer included.
        for (float y = 5.0f; y < 600.0f; y += 15.0f)
            for (float x = 5.0f; x < 600.0f; x += 15.0f)
                if (! field.contains (x, y) && ! send.contains (x, y))
                    window.click ({ x, y });

        EXPECT_EQ (parameterValues(), before);
        EXPECT_EQ (find<juce::TextButton> ("skin")->getButtonText(), skinText) << "the skin stayed";
        // The same pointer as before: the card was neither dismissed nor replaced.
        EXPECT_EQ (card(), &shown);
        EXPECT_FALSE (shown.isSent());
        EXPECT_FALSE (focusBeneathCard());
    }
}
TEST_F (EditorFeedback, SpaceOnAFocusedSendSendsTheText)
{
    storeState (juce::Time::currentTimeMillis() - 8 * dayMs, false);
    open (SkinId::modern);
    ASSERT_NE (card(), nullptr);
    testsupport::StandInWindow window (*editor);
    auto& shown = *card();
    testsupport::type (shown, "Space should send this");
    sendButtonOf (shown).grabKeyboardFocus();

    EXPECT_TRUE (window.press (juce::KeyPress (juce::KeyPress::spaceKey)));
    // Runs the queue before isSent is read, so a click that the key press only posted counts too.
    deliverQueuedMessages();
    EXPECT_TRUE (shown.isSent());
}

// WCAG's contrast ratio of two opaque colours.
double contrast (juce::Colour a, juce::Colour b)
{
    const auto luminance = [] (juce::Colour c) {
        const auto linear = [] (juce::uint8 v) {
            const double s = v / 255.0;
            // Undoes the sRGB curve for one channel, since luminance is a weighted sum of linear
            // light.
            return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };
    const double la = luminance (a), lb = luminance (b);
    // Larger over smaller makes the order of arguments irrelevant. White on black gives 1.05 /
    // 0.05 = 21, equal colours give 1.
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

TEST_F (EditorFeedback, ADisabledSendReadsAtFourAndAHalfToOneIn450PixelsInBothSkins)
{
    storeState (juce::Time::currentTimeMillis() - 8 * dayMs, false);
    for (const auto& skin : skins())
    {
        SCOPED_TRACE (skin.name);
        open (skin.id);
        // Three quarters of the design size, where thinner strokes blend more with the fill.
        editor->setSize (450, 450);
        // A snapshot during the skin fade would measure mixed colours.
        finishFade();
        ASSERT_NE (card(), nullptr);
        ASSERT_FALSE (sendButtonOf (*card()).isEnabled());

        // The button's inside, away from its outline: its fill is the most
        // common colour there, its text the one furthest from that.
        const auto picture = snapshot();
        const auto area = inEditor (sendButtonOf (*card())).getSmallestIntegerContainer().reduced (4);
        std::map<juce::uint32, int> counts;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ++counts[picture.getPixelAt (x, y).getARGB()];
        const auto fill = juce::Colour (std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) { return a.second < b.second; })->first);
        double best = 1.0;
        // Antialiased edge pixels lie between text and fill and score lower, so the maximum comes
        // from the core of the strokes.
        for (const auto& [argb, count] : counts)
            best = std::max (best, contrast (juce::Colour (argb), fill));
        EXPECT_GE (best, 4.5);
    }
}
} // namespace

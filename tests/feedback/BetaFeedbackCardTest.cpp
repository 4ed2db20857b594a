#include "feedback/BetaFeedbackCard.h"
#include "tests/feedback/FeedbackCardTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace
{
using namespace std::chrono_literals;
using testsupport::clickSend;
using testsupport::pressBackspace;
using testsupport::sendButtonOf;
using testsupport::textFieldOf;
using testsupport::type;

struct CardUnderTest
{
    juce::StringArray sentTexts;
    int dismissals = 0;
    BetaFeedbackCard card {
        beta::FeedbackStage::day7,
        [this] (const juce::String& text) { sentTexts.add (text); },
        [this] { ++dismissals; },
        "Linux"
    };

    CardUnderTest() { card.setBounds (0, 0, 600, 600); }
};

TEST (BetaFeedbackCard, SendIsEnabledExactlyFromTheTenthNonWhitespaceCharacter)
{
    CardUnderTest fixture;
    auto& send = sendButtonOf (fixture.card);
    EXPECT_FALSE (send.isEnabled());

    type (fixture.card, " a b\nc\td e f g h i \n\n ");
    EXPECT_FALSE (send.isEnabled()) << "nine characters and whitespace";

    type (fixture.card, "j");
    EXPECT_TRUE (send.isEnabled());

    pressBackspace (fixture.card);
    EXPECT_FALSE (send.isEnabled());

    // A click on the disabled button sends nothing.
    clickSend (fixture.card);
    EXPECT_TRUE (fixture.sentTexts.isEmpty());
    EXPECT_FALSE (fixture.card.isSent());
}

TEST (BetaFeedbackCard, TheFieldRefusesTextBeyondFourThousandCharacters)
{
    CardUnderTest fixture;
    auto& field = textFieldOf (fixture.card);

    type (fixture.card, juce::String::repeatedString ("word ", 799));
    type (fixture.card, "0123456789");
    EXPECT_EQ (field.getText().length(), 4000);
    EXPECT_TRUE (field.getText().endsWith ("word 01234"));

    type (fixture.card, "more");
    EXPECT_EQ (field.getText().length(), 4000);
}

TEST (BetaFeedbackCard, ReturnStartsANewLine)
{
    CardUnderTest fixture;
    auto& field = textFieldOf (fixture.card);

    type (fixture.card, "first line");
    EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    deliverQueuedMessages();
    type (fixture.card, "second line");

    EXPECT_EQ (field.getText(), "first line\nsecond line");
    EXPECT_TRUE (fixture.sentTexts.isEmpty());
}

TEST (BetaFeedbackCard, SendingHandsOverTheTextOnceThenThanksForAboutTwoSeconds)
{
    CardUnderTest fixture;
    const juce::String text = "  Warm and round on bass.\n";
    type (fixture.card, text);

    clickSend (fixture.card);
    clickSend (fixture.card);

    EXPECT_EQ (fixture.sentTexts, juce::StringArray (text)) << "untrimmed, and only once";
    EXPECT_TRUE (fixture.card.isSent());
    EXPECT_FALSE (textFieldOf (fixture.card).isVisible());
    EXPECT_FALSE (sendButtonOf (fixture.card).isVisible());

    // Timers never fire early, so the thank-you is still up well before 1.8 s.
    deliverMessagesFor (1500ms);
    EXPECT_EQ (fixture.dismissals, 0);

    EXPECT_TRUE (deliverMessagesUntil ([&] { return fixture.dismissals > 0; }, 10s));
    deliverMessagesFor (100ms);
    EXPECT_EQ (fixture.dismissals, 1);
}

TEST (BetaFeedbackCard, FooterNamesTheOperatingSystemThatIsSent)
{
    const auto footer = BetaFeedbackCard::footerText ("Linux");
    EXPECT_TRUE (footer.contains ("(Linux)")) << footer;
    EXPECT_FALSE (footer.contains ("macOS")) << footer;

    EXPECT_TRUE (BetaFeedbackCard::footerText ("Mac OSX 14.4").contains ("(Mac OSX 14.4)"));
    EXPECT_FALSE (BetaFeedbackCard::footerText ("").contains ("()"));
}
} // namespace

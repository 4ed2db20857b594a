#include "feedback/BetaFeedbackCard.h"
#include "tests/feedback/FeedbackCardTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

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
        "Linux",
        BetaFeedbackCard::Style { juce::Colour (0xff2a9d8f), [] (float height, bool) { return juce::Font (juce::FontOptions (height)); } }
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

// The card is drawn with the colour and fonts its owner hands it, not with
// any window's palette of its own.
TEST (BetaFeedbackCard, DrawsWithTheStyleItIsGiven)
{
    const juce::Colour accent (0xff2a9d8f);
    std::vector<std::pair<float, bool>> fontsAskedFor;
    BetaFeedbackCard card { beta::FeedbackStage::day7, [] (const juce::String&) {}, [] {}, "Linux",
                            BetaFeedbackCard::Style { accent, [&] (float height, bool semiBold)
                                                      {
                                                          fontsAskedFor.emplace_back (height, semiBold);
                                                          return juce::Font (juce::FontOptions (height));
                                                      } } };
    card.setBounds (0, 0, 600, 600);
    EXPECT_EQ (sendButtonOf (card).findColour (juce::TextButton::buttonColourId), accent);
    EXPECT_EQ (textFieldOf (card).findColour (juce::CaretComponent::caretColourId), accent);

    juce::Image picture (juce::Image::ARGB, 600, 600, true);
    juce::Graphics g (picture);
    card.paintEntireComponent (g, false);

    // The title's semi-bold, the body's and the footer's heights.
    for (const auto& wanted : { std::pair { 19.0f, true }, std::pair { 14.0f, false }, std::pair { 11.0f, false } })
        EXPECT_NE (std::find (fontsAskedFor.begin(), fontsAskedFor.end(), wanted), fontsAskedFor.end()) << wanted.first;
}

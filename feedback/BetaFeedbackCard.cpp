/*
 * Asks for a short written opinion on a dimmed card, hands the text to a callback and then shows a
 * brief thank-you. Typing enables the send button; a click runs send(), which passes the text on,
 * sets the sent flag and starts a timer, whose callback asks the owner to dismiss the card. That
 * flag also decides which of two faces paint() draws. Layout and painting share fixed coordinates,
 * so a box moved in one must be matched in the other.
 */
#include "feedback/BetaFeedbackCard.h"

#include "editor/KeyboardControl.h"
#include "feedback/FeedbackText.h"
#include "feedback/Outbox.h"
#include "lookandfeel/LegibleText.h"

namespace
{
constexpr int maxTextLength = 4000;
constexpr int thankYouMs = 1800;

const juce::Colour fieldBackground { 0xff1c1a18 };
const juce::Colour bodyText { 0xffede6d6 };
const juce::Colour fieldOutline { 0xff3a3632 };
const juce::Colour placeholderText { 0xff8c857a };
const juce::Colour footerColour { 0xff9a9286 };
const juce::Colour panelFill { 0xfa121110 };
const juce::Colour sendText { 0xff121110 };
} // namespace

BetaFeedbackCard::BetaFeedbackCard (beta::FeedbackStage stageToAsk,
                                    std::function<void (const juce::String&)> sendHandler,
                                    std::function<void()> dismissHandler,
                                    const juce::String& operatingSystem,
                                    Style cardStyle)
    : stage (stageToAsk),
      style (std::move (cardStyle)),
      onSend (std::move (sendHandler)),
      onDismiss (std::move (dismissHandler)),
      footer (footerText (operatingSystem))
{
    setComponentID ("betaFeedback");

    textEditor.setMultiLine (true, true);
    textEditor.setReturnKeyStartsNewLine (true);
    textEditor.setInputRestrictions (maxTextLength);
    textEditor.setFont (style.font (14.0f, false));
    textEditor.setIndents (10, 8);
    textEditor.setTextToShowWhenEmpty ("What do you like? What is missing? Anything that bugs you?", placeholderText);
    textEditor.setColour (juce::TextEditor::backgroundColourId, fieldBackground);
    textEditor.setColour (juce::TextEditor::textColourId, bodyText);
    textEditor.setColour (juce::TextEditor::outlineColourId, fieldOutline);
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, style.accent);
    // The cast selects the byte version of withAlpha; 0x59 is 89 of 255, about 35 % opaque.
    textEditor.setColour (juce::TextEditor::highlightColourId, style.accent.withAlpha ((juce::uint8) 0x59));
    textEditor.setColour (juce::CaretComponent::caretColourId, style.accent);
    textEditor.onTextChange = [this] { sendButton.setEnabled (beta::feedbackTextOk (textEditor.getText())); };
    addAndMakeVisible (textEditor);

    // Starts disabled, as onTextChange runs only once the text changes.
    sendButton.setEnabled (false);
    sendButton.setColour (juce::TextButton::buttonColourId, style.accent);
    sendButton.setColour (juce::TextButton::textColourOffId, sendText);
    sendButton.onClick = [this] { send(); };
    KeyboardControl::pressOnSpace (sendButton);
    addAndMakeVisible (sendButton);
}

BetaFeedbackCard::~BetaFeedbackCard() = default;

// Builds the footer from the message's own field table, so a field added there is named here too.
// The system's name follows the "os" field in brackets unless it is blank. The sentence needs at
// least two fields to read properly.
juce::String BetaFeedbackCard::footerText (const juce::String& operatingSystem)
{
    const auto system = operatingSystem.trim();
    juce::StringArray named;
    for (const auto& field : beta::messageFields)
    {
        juce::String words (field.description);
        if (juce::String (field.name) == "os" && system.isNotEmpty())
            words << " (" << system << ")";
        named.add (words);
    }

    // A copy, so it survives the removal on the next line; the rest are joined by commas, giving
    // "a, b and c" for three.
    const auto last = named[named.size() - 1];
    named.remove (named.size() - 1);
    return "A few words are enough. Sent to Ashgrove Plugins with " + named.joinIntoString (", ") + " and " + last + ".";
}

void BetaFeedbackCard::send()
{
    const auto text = textEditor.getText();

    // Checked again here, whatever state the button is in; the sent flag lets a card deliver its
    // text once.
    if (sent || ! beta::feedbackTextOk (text))
        return;

    // Members are used after this call, so the handler must not delete the card.
    if (onSend)
        onSend (text);

    sent = true;
    textEditor.setVisible (false);
    sendButton.setVisible (false);
    repaint();
    startTimer (thankYouMs);
}

void BetaFeedbackCard::timerCallback()
{
    // A JUCE timer repeats until stopped. It is stopped before onDismiss, after which no member is
    // touched.
    stopTimer();

    if (onDismiss)
        onDismiss();
}

void BetaFeedbackCard::resized()
{
    // Both end at x = 496 (104 + 392 and 396 + 100), 24 units inside the panel's right edge at
    // 520.
    textEditor.setBounds (104, 262, 392, 128);
    sendButton.setBounds (396, 416, 100, 34);
}

void BetaFeedbackCard::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));

    g.setColour (panelFill);
    g.fillRoundedRectangle ({ 80.0f, 118.0f, 440.0f, 360.0f }, 12.0f);
    g.setColour (style.accent.withAlpha ((juce::uint8) 0xd9));
    // Inset by half a unit so the one-unit stroke covers 80 to 81, within the fill's edge, instead
    // of straddling it.
    g.drawRoundedRectangle ({ 80.5f, 118.5f, 439.0f, 359.0f }, 12.0f, 1.0f);

    g.setColour (style.accent);
    g.setFont (style.font (19.0f, true));

    if (sent)
    {
        // The text is centred in each box, so the heights set the spacing: the heading's middle is
        // at 118 + 160 = 278, the line below at 178 + 150 = 328.
        g.drawText ("THANK YOU", juce::Rectangle<int> (80, 118, 440, 320), juce::Justification::centred, true);
        g.setColour (bodyText);
        g.setFont (style.font (14.0f, false));
        g.drawText ("Your feedback is on its way.", juce::Rectangle<int> (80, 178, 440, 300), juce::Justification::centred, true);
        return;
    }

    g.drawText ("ONE WEEK WITH CORVANEMODEL", juce::Rectangle<int> (104, 146, 392, 26), juce::Justification::centred, true);

    g.setColour (bodyText);
    g.setFont (style.font (14.0f, false));
    g.drawFittedText ("Before you carry on, tell us in a few words how it is going. The sound keeps running while you write.",
                      { 104, 184, 392, 64 }, juce::Justification::centred, 3, 1.0f);

    g.setColour (footerColour);
    // Room for five lines, so every member of the message can be named.
    const juce::Rectangle<int> footerBox { 104, 398, 282, 72 };
    // The font is chosen for the same text, box and five lines as the drawing below, so change
    // them together. The box ends at x = 386, 10 units short of the send button.
    g.setFont (legibleParagraphFont (g, style.font (11.0f, false), footer, footerBox.toFloat(), 5));
    g.drawFittedText (footer, footerBox, juce::Justification::centredLeft, 5, 1.0f);
}

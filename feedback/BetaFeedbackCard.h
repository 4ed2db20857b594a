#pragma once

#include "feedback/FeedbackStage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The card laid over the editor's whole face that asks for a few words of
// feedback. Its only way out is sending: the text goes to onSend, a thank-you
// shows for 1.8 s, then onDismiss asks the owner to remove the card.
class BetaFeedbackCard : public juce::Component,
                         public juce::Timer
{
public:
    // What the card is drawn with, given by whoever shows it so the card
    // matches the window it lies over.
    struct Style
    {
        juce::Colour accent; // title, outlines, caret, selection and the send button
        std::function<juce::Font (float height, bool semiBold)> font;
    };

    // operatingSystem is the name that travels with the message, shown in the
    // footer so the card says exactly what is sent.
    BetaFeedbackCard (beta::FeedbackStage stage,
                      std::function<void (const juce::String&)> onSend,
                      std::function<void()> onDismiss,
                      const juce::String& operatingSystem,
                      Style style);
    ~BetaFeedbackCard() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    beta::FeedbackStage getStage() const noexcept { return stage; }

    // True once the text was handed on; the card then shows the thank-you.
    bool isSent() const noexcept { return sent; }

    // The footer under the text field for a message sent from operatingSystem.
    static juce::String footerText (const juce::String& operatingSystem);

private:
    void send();

    const beta::FeedbackStage stage;
    const Style style;
    std::function<void (const juce::String&)> onSend;
    std::function<void()> onDismiss;
    const juce::String footer;
    juce::TextEditor textEditor;
    juce::TextButton sendButton { "SEND" };
    bool sent = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetaFeedbackCard)
};

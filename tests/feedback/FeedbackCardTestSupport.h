#pragma once

#include "feedback/BetaFeedbackCard.h"
#include "tests/support/MessageLoop.h"

namespace testsupport
{
template <typename Child>
Child& childOfType (juce::Component& parent)
{
    Child* found = nullptr;

    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Child*> (child))
            found = typed;

    return *found;
}

inline juce::TextEditor& textFieldOf (BetaFeedbackCard& card) { return childOfType<juce::TextEditor> (card); }
inline juce::TextButton& sendButtonOf (BetaFeedbackCard& card) { return childOfType<juce::TextButton> (card); }

// Types at the caret as a user would, then lets the card react.
inline void type (BetaFeedbackCard& card, const juce::String& text)
{
    textFieldOf (card).insertTextAtCaret (text);
    deliverQueuedMessages();
}

inline void pressBackspace (BetaFeedbackCard& card)
{
    textFieldOf (card).deleteBackwards (false);
    deliverQueuedMessages();
}

// A click on SEND, delivered the way a mouse click is.
inline void clickSend (BetaFeedbackCard& card)
{
    sendButtonOf (card).triggerClick();
    deliverQueuedMessages();
}
} // namespace testsupport

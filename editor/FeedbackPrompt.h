#pragma once

#include "feedback/BetaFeedbackCard.h"
#include "feedback/FeedbackSender.h"
#include "feedback/InstallationFacts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The editor's one-week feedback question. Construction records the first
// run, kicks the sender and starts a 3-second check that lays the feedback
// card over the editor's content while the question is due and removes it
// once the question was answered elsewhere; the check stops for good once
// the question is answered and no card is left. Message thread only.
class FeedbackPrompt : public juce::Timer
{
public:
    // Milliseconds since 1970; the plug-in passes the wall clock.
    using Clock = std::function<juce::int64()>;

    FeedbackPrompt (juce::Component& content,
                    beta::FeedbackSender& sender,
                    const juce::File& folder,
                    const juce::String& endpoint,
                    const beta::InstallationFacts& facts,
                    Clock clock);

    // Stops the check first, then removes the card.
    ~FeedbackPrompt();

    // Shows, keeps or removes the card as the stored state and the clock say.
    void updateCard();

    // The check: updateCard.
    void timerCallback() override;

    BetaFeedbackCard* getCard() const noexcept { return card.get(); }

private:
    void showCard (beta::FeedbackStage stage);
    void removeCard();
    void send (beta::FeedbackStage stage, const juce::String& text);
    void dismissLater();

    juce::Component& content;
    beta::FeedbackSender& sender;
    const juce::File folder;
    const juce::String endpoint;
    const beta::InstallationFacts facts;
    const Clock clock;

    std::unique_ptr<BetaFeedbackCard> card;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FeedbackPrompt)
    JUCE_DECLARE_NON_COPYABLE (FeedbackPrompt)
};

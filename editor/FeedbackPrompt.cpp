#include "editor/FeedbackPrompt.h"

#include "feedback/FeedbackText.h"
#include "feedback/Outbox.h"
#include "lookandfeel/UiColours.h"
#include "lookandfeel/VintageFont.h"

namespace
{
constexpr int checkIntervalMs = 3000;
} // namespace

FeedbackPrompt::FeedbackPrompt (juce::Component& contentToCover,
                                beta::FeedbackSender& sharedSender,
                                const juce::File& feedbackFolder,
                                const juce::String& feedbackEndpoint,
                                const beta::InstallationFacts& installationFacts,
                                Clock wallClock)
    : content (contentToCover),
      sender (sharedSender),
      folder (feedbackFolder),
      endpoint (feedbackEndpoint),
      facts (installationFacts),
      clock (std::move (wallClock))
{
    // The week starts at the first opening of an editor, not at the first load.
    beta::noteFirstRun (folder, clock());

    // Sends whatever earlier openings left in the outbox.
    sender.kick (folder, endpoint);

    startTimer (checkIntervalMs);
    updateCard();
}

FeedbackPrompt::~FeedbackPrompt()
{
    stopTimer();
    removeCard();
}

void FeedbackPrompt::timerCallback()
{
    updateCard();
}

void FeedbackPrompt::updateCard()
{
    const auto state = beta::loadState (folder);
    const auto stage = beta::dueStage (state, clock());

    if (card != nullptr)
    {
        // A thanking card leaves by its own dismissal; an asking one goes when
        // its question was answered elsewhere.
        if (! card->isSent() && stage == beta::FeedbackStage::none)
            removeCard();
    }
    else if (stage != beta::FeedbackStage::none)
    {
        showCard (stage);
    }

    // An answered question is never asked again: nothing is left to check.
    if (state.day7Done && card == nullptr)
        stopTimer();
}

void FeedbackPrompt::showCard (beta::FeedbackStage stage)
{
    card = std::make_unique<BetaFeedbackCard> (
        stage,
        [this, stage] (const juce::String& text) { send (stage, text); },
        [this] { dismissLater(); },
        facts.os,
        BetaFeedbackCard::Style { UiColours::accent, vintageFont });

    card->setBounds (0, 0, 600, 600);
    content.addAndMakeVisible (*card);
    card->toFront (false);
    content.repaint();
}

void FeedbackPrompt::removeCard()
{
    if (card == nullptr)
        return;

    // Removing a focused card would hand the focus to the first control
    // beneath, which would then show a focus ring nobody asked for.
    if (card->hasKeyboardFocus (true))
        card->giveAwayKeyboardFocus();

    content.removeChildComponent (card.get());
    card.reset();
    content.repaint();
}

void FeedbackPrompt::send (beta::FeedbackStage stage, const juce::String& text)
{
    if (stage != beta::FeedbackStage::none && beta::feedbackTextOk (text))
    {
        const auto now = clock();
        auto state = beta::noteFirstRun (folder, now);
        const auto answered = beta::FeedbackState { state.installId, state.firstRunMs, true };

        // Marked answered before queueing, so a failed save can never leave a
        // message behind that the next card would send again. A message that
        // cannot be queued reopens the question instead of losing it.
        if (beta::saveState (folder, answered)
            && ! beta::queueMessage (folder, answered, beta::stageName (stage), text, now, facts))
            beta::saveState (folder, state);
    }

    sender.kick (folder, endpoint);
}

void FeedbackPrompt::dismissLater()
{
    // Called from the card's own timer, so the card is deleted later; the
    // prompt may be gone by then if the editor was closed.
    juce::MessageManager::callAsync ([prompt = juce::WeakReference<FeedbackPrompt> (this)]
    {
        if (prompt == nullptr)
            return;

        prompt->removeCard();
        prompt->updateCard();
    });
}

#include "editor/FeedbackPrompt.h"
#include "feedback/Outbox.h"
#include "tests/feedback/FeedbackCardTestSupport.h"
#include "tests/feedback/FeedbackTestSupport.h"
#include "tests/feedback/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
using namespace std::chrono_literals;
using testsupport::clickSend;
using testsupport::LoopbackHttpServer;
using testsupport::TemporaryFolder;
using testsupport::type;

using testsupport::firstRunMs;
using testsupport::someHostFacts;
using testsupport::weekMs;

// Comfortably inside one 3 s check, but short of two.
constexpr auto withinOneCheck = 4500ms;
constexpr auto generously = 10s;

// What an editor contributes: a content component with a control on it, and
// the feedback logic laid over it.
struct OpenEditor
{
    juce::Component content;
    juce::Component control;
    std::unique_ptr<FeedbackPrompt> prompt;

    BetaFeedbackCard* card() const { return prompt->getCard(); }
};

// One installation: its feedback folder, a sender, the maker's server on
// loopback and a clock the test moves by hand.
class FeedbackPromptTest : public ::testing::Test
{
protected:
    std::unique_ptr<OpenEditor> openEditor()
    {
        auto editor = std::make_unique<OpenEditor>();
        editor->content.setBounds (0, 0, 600, 600);
        editor->content.addAndMakeVisible (editor->control);
        editor->prompt = std::make_unique<FeedbackPrompt> (editor->content, sender, folder, endpoint, someHostFacts, [this] { return now; });
        return editor;
    }

    void storeFirstRun (juce::int64 ms) const
    {
        ASSERT_TRUE (beta::saveState (folder, { "0f8fad5b-d9cb-469f-a165-70867728950e", ms, false }));
    }

    beta::FeedbackState state() const { return beta::loadState (folder); }

    TemporaryFolder temp;
    LoopbackHttpServer server { {}, 200 };
    beta::FeedbackSender sender;
    juce::int64 now = firstRunMs;
    juce::File folder = temp.get();
    juce::String endpoint = server.endpoint();
};

void sendFrom (OpenEditor& editor, const juce::String& text)
{
    ASSERT_NE (editor.card(), nullptr);
    type (*editor.card(), text);
    clickSend (*editor.card());
    ASSERT_TRUE (editor.card()->isSent());
}

juce::String memberNamesOf (const juce::DynamicObject& object)
{
    juce::StringArray names;

    for (const auto& property : object.getProperties())
        names.add (property.name.toString());

    return names.joinIntoString (" ");
}

TEST_F (FeedbackPromptTest, FirstOpeningShowsNoCardAndRecordsTheFirstRun)
{
    const auto editor = openEditor();

    EXPECT_EQ (editor->card(), nullptr);
    EXPECT_EQ (editor->content.getNumChildComponents(), 1);
    EXPECT_EQ (state().firstRunMs, firstRunMs);
    EXPECT_EQ (state().installId.length(), 36);
    EXPECT_FALSE (state().day7Done);
}

TEST_F (FeedbackPromptTest, TheCardCoversTheContentWithinOneCheckOnceTheWeekHasPassed)
{
    storeFirstRun (firstRunMs);
    now = firstRunMs + weekMs - 60'000;
    const auto editor = openEditor();
    EXPECT_EQ (editor->card(), nullptr);

    now = firstRunMs + weekMs;
    ASSERT_TRUE (deliverMessagesUntil ([&] { return editor->card() != nullptr; }, withinOneCheck));

    auto* card = editor->content.findChildWithID ("betaFeedback");
    ASSERT_EQ (card, editor->card());
    EXPECT_TRUE (card->isVisible());
    EXPECT_EQ (card->getBounds(), juce::Rectangle<int> (0, 0, 600, 600));
    EXPECT_EQ (editor->content.getChildren().getLast(), card) << "above every control";
    EXPECT_EQ (state().firstRunMs, firstRunMs) << "opening again keeps the first run";
}

TEST_F (FeedbackPromptTest, SendingQueuesTheTrimmedTextPostsItOnceAndEndsTheQuestion)
{
    storeFirstRun (firstRunMs);
    now = firstRunMs + weekMs + 5'000;
    auto editor = openEditor();

    sendFrom (*editor, "\n  Lovely on vocals, a bit dark on cymbals.  \t\n");

    // Answered before anything was posted.
    EXPECT_TRUE (state().day7Done);
    EXPECT_EQ (state().firstRunMs, firstRunMs);

    // The body is the outbox file byte for byte.
    ASSERT_TRUE (server.waitForRequests (1));
    const juce::DynamicObject::Ptr message = juce::JSON::parse (juce::String (server.requests()[0].body)).getDynamicObject();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (memberNamesOf (*message), "id installId stage text createdAt firstRunAt plugin version format host os");
    EXPECT_EQ (message->getProperty ("id").toString().length(), 36);
    EXPECT_EQ (message->getProperty ("installId").toString(), state().installId);
    EXPECT_EQ (message->getProperty ("stage").toString(), "day7");
    EXPECT_EQ (message->getProperty ("text").toString(), "Lovely on vocals, a bit dark on cymbals.");
    EXPECT_EQ (message->getProperty ("createdAt").toString(), juce::Time (now).toISO8601 (true));
    EXPECT_EQ (message->getProperty ("firstRunAt").toString(), juce::Time (firstRunMs).toISO8601 (true));
    EXPECT_EQ (message->getProperty ("plugin").toString(), someHostFacts.plugin);
    EXPECT_EQ (message->getProperty ("version").toString(), someHostFacts.version);
    EXPECT_EQ (message->getProperty ("format").toString(), someHostFacts.format);
    EXPECT_EQ (message->getProperty ("host").toString(), someHostFacts.host);
    EXPECT_EQ (message->getProperty ("os").toString(), someHostFacts.os);

    EXPECT_TRUE (testsupport::eventually ([&] { return beta::outboxFiles (folder).isEmpty(); }));

    // The thank-you stays for its 1.8 s (timers never fire early), then the card goes.
    deliverMessagesFor (1200ms);
    ASSERT_NE (editor->card(), nullptr);
    EXPECT_TRUE (editor->card()->isSent());
    EXPECT_TRUE (deliverMessagesUntil ([&] { return editor->card() == nullptr; }, generously));
    EXPECT_EQ (editor->content.getNumChildComponents(), 1);

    EXPECT_EQ (server.requests().size(), 1u);

    editor.reset();
    const auto reopened = openEditor();
    EXPECT_EQ (reopened->card(), nullptr);
}

TEST_F (FeedbackPromptTest, TheCardsFooterNamesEveryMemberOfTheMessageItQueues)
{
    storeFirstRun (firstRunMs);
    now = firstRunMs + weekMs + 5'000;
    auto editor = openEditor();
    sendFrom (*editor, "Every member of this message is named on the card.");

    ASSERT_TRUE (server.waitForRequests (1));
    const juce::DynamicObject::Ptr message = juce::JSON::parse (juce::String (server.requests()[0].body)).getDynamicObject();
    ASSERT_NE (message, nullptr);

    const auto footer = BetaFeedbackCard::footerText (someHostFacts.os);
    EXPECT_EQ (message->getProperties().size(), static_cast<int> (beta::messageFields.size()));
    for (const auto& member : message->getProperties())
    {
        const auto name = member.name.toString();
        const auto field = std::find_if (beta::messageFields.begin(), beta::messageFields.end(),
                                         [&] (const beta::MessageField& f) { return name == f.name; });
        ASSERT_NE (field, beta::messageFields.end()) << name << " is sent but the card has no words for it";
        EXPECT_TRUE (footer.contains (field->description)) << name << ": " << footer;
    }
    EXPECT_TRUE (footer.contains ("your operating system (" + someHostFacts.os + ")")) << footer;
}

TEST_F (FeedbackPromptTest, TwoEditorsAskAndAnAnswerInOneRemovesTheOthersCardWithinOneCheck)
{
    storeFirstRun (firstRunMs);
    now = firstRunMs + 2 * weekMs;
    const auto first = openEditor();
    const auto second = openEditor();
    ASSERT_NE (first->card(), nullptr);
    ASSERT_NE (second->card(), nullptr);

    type (*second->card(), "half a thought");
    sendFrom (*first, "Both instances sound great.");

    EXPECT_TRUE (deliverMessagesUntil ([&] { return second->card() == nullptr; }, withinOneCheck));
    ASSERT_TRUE (server.waitForRequests (1));
    EXPECT_TRUE (deliverMessagesUntil ([&] { return first->card() == nullptr; }, generously));
    EXPECT_EQ (server.requests().size(), 1u);
}

TEST_F (FeedbackPromptTest, AThankingCardIsNotTakenAwayByTheCheck)
{
    storeFirstRun (firstRunMs);
    now = firstRunMs + 2 * weekMs;
    const auto first = openEditor();
    const auto second = openEditor();

    sendFrom (*first, "First instance says hello.");
    sendFrom (*second, "Second instance says hello.");
    second->prompt->updateCard();
    first->prompt->updateCard();

    ASSERT_NE (second->card(), nullptr);
    EXPECT_TRUE (second->card()->isSent());
    ASSERT_NE (first->card(), nullptr);
    EXPECT_TRUE (first->card()->isSent());

    EXPECT_TRUE (deliverMessagesUntil ([&] { return first->card() == nullptr && second->card() == nullptr; }, generously));
    EXPECT_TRUE (server.waitForRequests (2));
}

TEST_F (FeedbackPromptTest, ClosingTheEditorDuringTheThankYouKeepsTheQueuedMessageAndTheState)
{
    endpoint = "http://127.0.0.1:" + juce::String (LoopbackHttpServer::unusedPort()) + "/api/feedback";
    storeFirstRun (firstRunMs);
    now = firstRunMs + weekMs;
    auto editor = openEditor();
    sendFrom (*editor, "Closing right after sending.");

    // The thank-you has ended and posted its dismissal, but the window closes
    // before the message loop delivers it.
    editor->card()->timerCallback();
    editor.reset();
    deliverMessagesFor (2500ms);

    EXPECT_EQ (beta::outboxFiles (folder).size(), 1);
    EXPECT_TRUE (state().day7Done);
}

TEST_F (FeedbackPromptTest, AnUnwritableFolderNeverShowsACard)
{
    const auto blocker = temp.get().getChildFile ("not a folder");
    ASSERT_TRUE (testsupport::writeFile (blocker, "x"));
    folder = blocker.getChildFile ("Beta");

    const auto editor = openEditor();
    now += 8 * weekMs;
    editor->prompt->updateCard();
    EXPECT_EQ (editor->card(), nullptr);

    const auto reopened = openEditor();
    EXPECT_EQ (reopened->card(), nullptr);
    EXPECT_FALSE (folder.exists());
}

TEST_F (FeedbackPromptTest, AMessageThatCannotBeQueuedLeavesTheQuestionOpen)
{
    storeFirstRun (firstRunMs);
    ASSERT_TRUE (testsupport::writeFile (folder.getChildFile ("outbox"), "in the way"));
    now = firstRunMs + weekMs;
    const auto editor = openEditor();

    sendFrom (*editor, "This one cannot be queued.");

    EXPECT_FALSE (state().day7Done);
    EXPECT_TRUE (deliverMessagesUntil ([&] { return editor->card() != nullptr && ! editor->card()->isSent(); }, generously))
        << "a fresh card asks again after the thank-you";
}

TEST_F (FeedbackPromptTest, OpeningSendsWhatEarlierOpeningsLeftInTheOutbox)
{
    storeFirstRun (firstRunMs);
    ASSERT_TRUE (beta::queueMessage (folder, state(), "day7", "Queued while offline.", firstRunMs + weekMs, someHostFacts));

    const auto editor = openEditor();

    ASSERT_TRUE (server.waitForRequests (1));
    EXPECT_TRUE (juce::String (server.requests()[0].body).contains ("Queued while offline."));
    EXPECT_TRUE (testsupport::eventually ([&] { return beta::outboxFiles (folder).isEmpty(); }));
}
} // namespace

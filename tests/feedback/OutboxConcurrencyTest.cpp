/*
 * Runs queuing and reading of one temporary outbox against each other on real threads. One test
 * lists the folder while messages are written; the other kicks a sender after each queued message,
 * then keeps kicking until the folder empties or time runs out. That second test compares what the
 * loopback server accepted with what is still on disk, so the sender must be gone before anything
 * is counted.
 */
#include "feedback/FeedbackSender.h"
#include "feedback/Outbox.h"
#include "tests/feedback/FeedbackTestSupport.h"
#include "tests/feedback/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace
{
using testsupport::LoopbackHttpServer;
using testsupport::TemporaryFolder;

constexpr int messageCount = 200;

// Text that is no JSON object comes back inside a marker. The marker lacks the "concurrent message
// " prefix, so a broken request body ends up in the unexpected list with its content shown.
juce::String textOfMessage (const juce::String& json)
{
    const auto parsed = juce::JSON::parse (json);

    if (auto* object = parsed.getDynamicObject())
        return object->getProperty ("text").toString();

    return "<not a message: " + json + ">";
}

// Some refusals, so that passes end early and files wait for later passes.
std::vector<int> mostlyAccepting()
{
    std::vector<int> statuses;

    // Indices 4, 13, 22 and so on up to 193 are refused: 22 answers of 503 among 178 of 201.
    for (int i = 0; i < messageCount; ++i)
        statuses.push_back (i % 9 == 4 ? 503 : 201);

    return statuses;
}

const beta::FeedbackState writerState { "0f8fad5b-d9cb-469f-a165-70867728950e", 1'716'000'000'000, false };
const beta::InstallationFacts unknownHostFacts { "CorvaneModel Emberline", "1.0.0", "VST3", "Unknown", "Linux" };

bool queue (const juce::File& folder, int index)
{
    return beta::queueMessage (folder, writerState, "day7", "concurrent message " + juce::String (index), 1'717'000'000'000, unknownHostFacts);
}

// Lists the outbox as fast as it can while messages are queued: every file it
// lists must already be a complete message under its final name.
TEST (OutboxConcurrency, AQueuedFileIsNeverListedIncomplete)
{
    const TemporaryFolder temp;
    std::atomic<bool> writing { true };
    // Only the reader thread touches these two containers until join() returns, so they need no
    // lock.
    std::set<juce::String> complete;
    juce::StringArray incomplete;

    std::thread reader ([&]
    {
        while (writing)
        {
            for (const auto& file : beta::outboxFiles (temp.get()))
            {
                if (complete.count (file.getFileName()) > 0)
                    continue;

                const auto parsed = juce::JSON::parse (file.loadFileAsString());

                // A half-written file parses to a void value, whose id is empty; ".json" then
                // differs from the file's name and the file counts as incomplete.
                if (parsed.getProperty ("id", {}).toString() + ".json" == file.getFileName())
                    complete.insert (file.getFileName());
                else
                    incomplete.add (file.getFileName());
            }
        }
    });

    // EXPECT, not ASSERT: an early return would destroy a thread that is still joinable, which
    // ends the process.
    for (int i = 0; i < messageCount; ++i)
        EXPECT_TRUE (queue (temp.get(), i));

    writing = false;
    reader.join();

    // Without this the test would pass even if the reader had never seen a file.
    EXPECT_FALSE (complete.empty());
    EXPECT_TRUE (incomplete.isEmpty()) << incomplete.joinIntoString (" ");
    EXPECT_EQ (beta::outboxFiles (temp.get()).size(), messageCount);
}

TEST (OutboxConcurrency, EveryMessageQueuedWhileSendingArrivesOnceOrStaysQueued)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server (mostlyAccepting(), 201);
    const auto endpoint = juce::String (server.endpoint());
    auto sender = std::make_unique<beta::FeedbackSender>();

    std::thread writer ([&]
    {
        for (int i = 0; i < messageCount; ++i)
        {
            EXPECT_TRUE (queue (temp.get(), i));
            sender->kick (temp.get(), endpoint);
        }
    });
    writer.join();

    // Refused files wait for the next kick. (Each request takes JUCE's curl
    // client about 0.1 s, hence the generous bound.)
    EXPECT_TRUE (testsupport::eventually ([&]
    {
        sender->kick (temp.get(), endpoint);
        return beta::outboxFiles (temp.get()).isEmpty();
    }, std::chrono::seconds (180)));
    sender.reset(); // no request in flight while counting

    // Refused requests are not counted, since the same message comes again in a later pass.
    std::map<juce::String, int> accepted, waiting;
    juce::StringArray unexpected;

    for (const auto& request : server.requests())
    {
        const auto text = textOfMessage (juce::String::fromUTF8 (request.body.data(), (int) request.body.size()));

        if (! text.startsWith ("concurrent message "))
            unexpected.add (text);
        else if (request.answeredStatus == 201)
            ++accepted[text];
    }

    for (const auto& file : beta::outboxFiles (temp.get()))
        ++waiting[textOfMessage (file.loadFileAsString())];

    EXPECT_TRUE (unexpected.isEmpty()) << unexpected.joinIntoString ("\n");

    for (int i = 0; i < messageCount; ++i)
    {
        const auto text = "concurrent message " + juce::String (i);
        // A sum of 0 is a lost message; 2 is one sent twice, or sent and still queued. Looking up
        // an absent text yields 0.
        EXPECT_EQ (accepted[text] + waiting[text], 1) << text;
    }
}
} // namespace

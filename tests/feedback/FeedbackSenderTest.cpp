/*
 * Checks how queued message files leave an outbox folder over HTTP, with a temporary folder on one
 * side and a loopback server on the other. The tests queue files through putFile, then call
 * postOutbox, which makes a pass before it returns, or kick, which leaves the pass to the sender's
 * own thread. The outcome is read from both ends: the requests the server recorded and the files
 * still on disk. Files go out in name order, a 2xx answer deletes the file, and a failed post ends
 * the pass with that file and the later ones still queued.
 */
#include "feedback/FeedbackSender.h"
#include "feedback/Outbox.h"
#include "tests/feedback/FeedbackTestSupport.h"
#include "tests/feedback/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using testsupport::LoopbackHttpServer;
using testsupport::TemporaryFolder;

using testsupport::neverAbort;

// A valid message whose bytes are easy to recognise; CRLF and a non-ASCII
// character check that the body goes out byte for byte.
std::string messageBody (const std::string& tag)
{
    // The accented letter is written as its two UTF-8 bytes, C3 A9. The space after the escape
    // matters: a hex escape runs on for as long as hex digits follow.
    return testsupport::messageJson (tag, "caf\xc3\xa9 " + tag);
}

// Queues a message by hand, without the code that normally fills the outbox. The name decides the
// place in the sending order, and the returned File lets a test check later whether the message is
// still there.
juce::File putFile (const juce::File& folder, const juce::String& name, const std::string& bytes)
{
    const auto file = folder.getChildFile ("outbox").getChildFile (name);
    file.getParentDirectory().createDirectory();
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so do
    // not compile in a function that returns one.
    EXPECT_TRUE (testsupport::writeFile (file, bytes));
    return file;
}

// Reduces the recorded requests to their bodies in the order they were recorded, so that one
// comparison covers content, order and number of posts.
std::vector<std::string> bodiesOf (const std::vector<testsupport::RecordedRequest>& requests)
{
    std::vector<std::string> bodies;

    for (const auto& request : requests)
        bodies.push_back (request.body);

    return bodies;
}

// Collects what JUCE logs while it is in scope. JUCE keeps a plain pointer to the current logger
// and does not own it, so the destructor has to clear that pointer before the object goes away.
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        // Log messages can arrive from the sender's thread while the test reads them, so both
        // sides take the lock.
        const juce::ScopedLock sl (lock);
        messages.add (message);
    }

    juce::StringArray lines() const
    {
        const juce::ScopedLock sl (lock);
        // Returns a copy made under the lock, so the caller can read it while further messages
        // arrive.
        return messages;
    }

private:
    juce::CriticalSection lock;
    juce::StringArray messages;
};

TEST (FeedbackSender, PostsEachFileExactlyAsStored)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({}, 201);
    const auto first = putFile (temp.get(), "a.json", messageBody ("first"));
    const auto second = putFile (temp.get(), "b.json", messageBody ("second"));

    beta::FeedbackSender sender;
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);

    const auto requests = server.requests();
    // Fatal on a mismatch, so the checks below run against exactly two requests.
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (bodiesOf (requests), (std::vector<std::string> { messageBody ("first"), messageBody ("second") }));

    for (const auto& request : requests)
    {
        EXPECT_EQ (request.method, "POST");
        EXPECT_EQ (request.target, "/api/feedback");
        // Comparing the whole list of values also catches a header that was sent twice.
        EXPECT_EQ (request.headerValues ("Content-Type"), std::vector<std::string> { "application/json" });
        // The length is counted in bytes, not characters: the accented letter in the body counts
        // as two.
        EXPECT_EQ (request.headerValues ("Content-Length"), std::vector<std::string> { std::to_string (request.body.size()) });
    }

    EXPECT_FALSE (first.exists());
    EXPECT_FALSE (second.exists());
}

// Pairs an HTTP status with whether it counts as delivered, which is to say whether the file may
// be deleted.
struct StatusCase
{
    int status;
    bool delivered;
};

class FeedbackSenderStatus : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P (FeedbackSenderStatus, OnlyA2xxAnswerDeletesTheFile)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({ GetParam().status });
    const auto file = putFile (temp.get(), "a.json", messageBody ("only"));

    beta::FeedbackSender sender;
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);

    // One request for a failing status too: a refused message is not tried again within the same
    // pass.
    EXPECT_EQ (server.requests().size(), 1u);
    EXPECT_EQ (file.exists(), ! GetParam().delivered);
}

// The pairs 200 and 299, and 300 just above, pin both the first and last delivered status and the
// first refused one. The lambda names a case after its status, such as Status404, so a status can
// be listed once only: gtest needs unique names.
INSTANTIATE_TEST_SUITE_P (FeedbackSender,
                          FeedbackSenderStatus,
                          ::testing::Values (StatusCase { 200, true },
                                             StatusCase { 201, true },
                                             StatusCase { 204, true },
                                             StatusCase { 299, true },
                                             StatusCase { 300, false },
                                             StatusCase { 400, false },
                                             StatusCase { 404, false },
                                             StatusCase { 429, false },
                                             StatusCase { 500, false },
                                             StatusCase { 503, false }),
                          [] (const auto& instance) { return "Status" + std::to_string (instance.param.status); });

TEST (FeedbackSender, AFailureEndsThePassAndTheNextPassStartsThere)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({ 201, 503, 200 }, 201);
    const auto first = putFile (temp.get(), "1.json", messageBody ("1"));
    const auto second = putFile (temp.get(), "2.json", messageBody ("2"));
    const auto third = putFile (temp.get(), "3.json", messageBody ("3"));

    beta::FeedbackSender sender;
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);

    EXPECT_EQ (bodiesOf (server.requests()), (std::vector<std::string> { messageBody ("1"), messageBody ("2") }));
    EXPECT_FALSE (first.exists());
    EXPECT_TRUE (second.exists());
    EXPECT_TRUE (third.exists());

    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);

    // The server's record runs across both passes, so message 2 appears twice: once refused, once
    // accepted.
    EXPECT_EQ (bodiesOf (server.requests()),
               (std::vector<std::string> { messageBody ("1"), messageBody ("2"), messageBody ("2"), messageBody ("3") }));
    EXPECT_TRUE (beta::outboxFiles (temp.get()).isEmpty());
}

TEST (FeedbackSender, UnusableFilesAreDeletedWithoutARequest)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({}, 201);

    // A million brackets nested 500,000 deep. A parser that recurses once per level could run out
    // of stack here, so the file has to be turned down without following the nesting.
    const std::string nested = std::string (500'000, '[') + std::string (500'000, ']');
    const auto valid = messageBody ("x");
    // The entries run from broken JSON, through valid JSON that is not an object, to objects that
    // differ from a proper message. In i.json the closing brace is cut off and an extra member
    // added before a new one. In j.json the version string becomes an integer too large for 64
    // bits. In k.json the message is intact, and just the 40,000 trailing spaces set it apart.
    const std::pair<const char*, std::string> unusable[] {
        { "a.json", "[1, 2]" },
        { "b.json", "" },
        { "c.json", "{\"id\": \"cut off" },
        { "d.json", "null" },
        { "e.json", "\"text\"" },
        { "g.json", "{\"id\": " + nested + "}" },
        { "h.json", "{\"a\": 1}" },
        { "i.json", valid.substr (0, valid.size() - 1) + ", \"extra\": \"member\"}" },
        { "j.json", juce::String (valid).replace ("\"1.0.0\"", "100000000000000000000000000000").toStdString() },
        { "k.json", valid + std::string (40'000, ' ') },
    };
    for (const auto& [name, content] : unusable)
        putFile (temp.get(), name, content);

    // Its name sorts between e.json and g.json, so it is reached only if unusable files do not end
    // the pass, and the ones after it still have to be cleared.
    putFile (temp.get(), "f.json", messageBody ("valid"));

    beta::FeedbackSender sender;
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);

    EXPECT_EQ (bodiesOf (server.requests()), std::vector<std::string> { messageBody ("valid") });
    EXPECT_TRUE (beta::outboxFiles (temp.get()).isEmpty());
}

TEST (FeedbackSender, ARefusedConnectionKeepsEverything)
{
    const TemporaryFolder temp;
    putFile (temp.get(), "a.json", messageBody ("a"));
    putFile (temp.get(), "b.json", messageBody ("b"));
    // Nothing listens on this port, so connecting fails before any HTTP status exists. That has to
    // count as a failure like a 503 does.
    const auto endpoint = "http://127.0.0.1:" + juce::String (LoopbackHttpServer::unusedPort()) + "/api/feedback";

    beta::FeedbackSender sender;
    sender.postOutbox (temp.get(), endpoint, neverAbort);

    // Counted through outboxFiles, so the messages must not merely exist on disk but still be
    // queued for the next pass.
    EXPECT_EQ (beta::outboxFiles (temp.get()).size(), 2);
}

TEST (FeedbackSender, AnAbortEndsThePassBeforeTheNextFile)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({}, 201);
    const auto first = putFile (temp.get(), "a.json", messageBody ("a"));
    const auto second = putFile (temp.get(), "b.json", messageBody ("b"));

    beta::FeedbackSender sender;
    // The callback turns true as soon as the server has recorded the request for a.json. That
    // message is still seen through to its deletion, and the abort takes effect before b.json.
    sender.postOutbox (temp.get(), server.endpoint(), [&] { return ! server.requests().empty(); });

    EXPECT_EQ (server.requests().size(), 1u);
    EXPECT_FALSE (first.exists());
    EXPECT_TRUE (second.exists());
}

TEST (FeedbackSender, RefusedEndpointsAreNeverContacted)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({}, 201);
    const auto file = putFile (temp.get(), "a.json", messageBody ("a"));
    const auto hostAndPort = juce::String (server.endpoint()).fromFirstOccurrenceOf ("http://", false, false)
                                 .upToFirstOccurrenceOf ("/", false, false);

    beta::FeedbackSender sender;

    // The cases are another scheme, user information, a query string and an empty endpoint. The
    // rest of the first three is correct, so the one odd part is what gets them refused.
    for (const auto& endpoint : { "ftp://" + hostAndPort + "/api/feedback",
                                  "http://user@" + hostAndPort + "/api/feedback",
                                  "http://" + hostAndPort + "/api/feedback?copy=1",
                                  juce::String() })
    {
        SCOPED_TRACE (endpoint);
        sender.postOutbox (temp.get(), endpoint, neverAbort);
        sender.kick (temp.get(), endpoint);

        // With no thread running, no request can still be on its way, which makes the empty record
        // below conclusive.
        EXPECT_FALSE (sender.isThreadRunning());
        EXPECT_TRUE (server.requests().empty());
        EXPECT_TRUE (file.exists());
    }
}

// The outbox is listed on the sender's thread, so a kick only looks for the
// outbox folder itself.
TEST (FeedbackSender, AKickWithNothingToSendSendsNothing)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({}, 201);

    beta::FeedbackSender sender;
    // The first kick names a folder that does not exist, the second an existing one without an
    // outbox inside. Neither is worth a thread.
    sender.kick (temp.get().getChildFile ("nowhere"), server.endpoint());
    sender.kick (temp.get(), server.endpoint());
    EXPECT_FALSE (sender.isThreadRunning());

    // putFile also creates the outbox folder, so from here on a kick may start the thread. That is
    // why isThreadRunning is not checked again.
    const auto waiting = putFile (temp.get(), "waiting.txt", messageBody ("not a queued message"));
    sender.kick (temp.get(), server.endpoint());
    // This pass returns before the checks, so they do not depend on how far the sender's thread
    // has got.
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);

    EXPECT_TRUE (server.requests().empty());
    EXPECT_TRUE (waiting.existsAsFile());
}

// An outbox whose messages cannot be removed (left owned by root by a host
// once run with sudo) would have every message posted again at each pass.
// A message is only posted once it has been taken out of the queue.
TEST (FeedbackSender, AMessageThatCannotBeRemovedIsNeverPostedTwice)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({}, 201);
    const auto first = putFile (temp.get(), "a.json", messageBody ("a"));
    const auto second = putFile (temp.get(), "b.json", messageBody ("b"));

    beta::FeedbackSender sender;
    {
        // Holds the folder unwritable until the end of this block. The passes after the block rely
        // on it being writable again.
        const testsupport::UnwritableFolder locked (temp.get().getChildFile ("outbox"));
        // Permissions do not bind every user, root for one, and without the lock the checks below
        // would mean nothing.
        if (! locked.isHeld())
            GTEST_SKIP() << "this file system cannot make a folder unwritable for this user";

        // Two passes, because the harm to rule out is a repeat: a sender that posted first and
        // deleted afterwards would send a.json in both.
        sender.postOutbox (temp.get(), server.endpoint(), neverAbort);
        sender.postOutbox (temp.get(), server.endpoint(), neverAbort);

        EXPECT_TRUE (server.requests().empty());
        EXPECT_TRUE (first.existsAsFile());
        EXPECT_TRUE (second.existsAsFile());
    }

    // Once the folder is writable, the first pass delivers both messages and the second finds
    // nothing left, hence two bodies and not four.
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);

    EXPECT_EQ (bodiesOf (server.requests()), (std::vector<std::string> { messageBody ("a"), messageBody ("b") }));
    // Looks at the raw folder contents rather than outboxFiles, so a leftover under a name that is
    // not queued would show up too.
    EXPECT_TRUE (testsupport::rawNamesIn (temp.get().getChildFile ("outbox")).empty());
}

TEST (FeedbackSender, AKickStartsTheThreadThatSendsWhatIsQueued)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({}, 201);
    putFile (temp.get(), "a.json", messageBody ("a"));
    putFile (temp.get(), "b.json", messageBody ("b"));

    beta::FeedbackSender sender;
    sender.kick (temp.get(), server.endpoint());

    EXPECT_TRUE (sender.isThreadRunning());
    EXPECT_EQ (sender.getThreadName(), "Ashgrove beta feedback");
    // The sending happens on another thread, so the result is polled for instead of being checked
    // at once.
    ASSERT_TRUE (testsupport::eventually ([&] { return beta::outboxFiles (temp.get()).isEmpty(); }));
    EXPECT_EQ (bodiesOf (server.requests()), (std::vector<std::string> { messageBody ("a"), messageBody ("b") }));

    // The thread waits for the next kick and serves it.
    putFile (temp.get(), "c.json", messageBody ("c"));
    sender.kick (temp.get(), server.endpoint());

    ASSERT_TRUE (testsupport::eventually ([&] { return beta::outboxFiles (temp.get()).isEmpty(); }));
    EXPECT_EQ (server.requests().size(), 3u);
    EXPECT_EQ (server.requests().back().body, messageBody ("c"));
}

TEST (FeedbackSender, DestructionCancelsAHangingRequest)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({ LoopbackHttpServer::neverAnswer });
    const auto file = putFile (temp.get(), "a.json", messageBody ("a"));
    const CapturingLogger logger;

    // Held by pointer so that the test chooses the moment of destruction, while the logger and
    // server are still there to observe it.
    auto sender = std::make_unique<beta::FeedbackSender>();
    sender->kick (temp.get(), server.endpoint());
    // Waits until the request has reached the server. Destroying the sender earlier could stop the
    // thread before it had anything to cancel.
    ASSERT_TRUE (server.waitForRequests (1));

    sender.reset();

    // The thread ended by itself (JUCE logs a forced kill), the client hung
    // up, and the unanswered message is still queued.
    EXPECT_FALSE (logger.lines().joinIntoString ("\n").contains ("killing thread"));
    EXPECT_TRUE (server.waitForAbandonedConnection());
    EXPECT_TRUE (file.existsAsFile());
}
} // namespace

// The sender and the outbox against what goes wrong in the field: servers
// that fail, hang, reset, redirect or never stop answering, a second process
// sending the same outbox, and a disk that fills up. Nothing queued may be
// lost, nothing may be sent twice or anywhere but the checked endpoint.
#include "feedback/FeedbackSender.h"
#include "feedback/FeedbackState.h"
#include "feedback/Outbox.h"
#include "tests/feedback/FeedbackTestSupport.h"
#include "tests/feedback/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
using testsupport::LoopbackHttpServer;
using testsupport::TemporaryFolder;

using testsupport::neverAbort;
using testsupport::someHostFacts;

juce::File queueOne (const juce::File& folder, const juce::String& text)
{
    const auto state = beta::noteFirstRun (folder, 1'700'000'000'000);
    EXPECT_TRUE (beta::queueMessage (folder, state, "day7", text, 1'700'000'000'000, someHostFacts));
    const auto files = beta::outboxFiles (folder);
    return files.isEmpty() ? juce::File() : files.getLast();
}

struct Misbehaviour
{
    const char* name;
    int answer;
    bool delivered;
};

class FeedbackServerFault : public ::testing::TestWithParam<Misbehaviour>
{
};

// A reset or an error keeps the message for the next kick; an answer that
// never ends is cut short once the status is known. The pass ends by itself
// in every case (the abort below only guards against a hang).
TEST_P (FeedbackServerFault, ThePassEndsByItselfAndKeepsWhatWasNotDelivered)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({ GetParam().answer });
    const auto file = queueOne (temp.get(), "Warm low end, lovely.");

    bool hadToAbort = false;
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 60'000;
    beta::FeedbackSender sender;
    sender.postOutbox (temp.get(), server.endpoint(), [&] {
        hadToAbort = hadToAbort || juce::Time::getMillisecondCounter() > giveUpAt;
        return hadToAbort;
    });

    EXPECT_FALSE (hadToAbort);
    EXPECT_EQ (server.requests().size(), 1u);
    EXPECT_EQ (file.exists(), ! GetParam().delivered);
}

INSTANTIATE_TEST_SUITE_P (Feedback,
                          FeedbackServerFault,
                          ::testing::Values (Misbehaviour { "Error500", 500, false },
                                             Misbehaviour { "TooManyRequests", 429, false },
                                             Misbehaviour { "ConnectionReset", LoopbackHttpServer::resetConnection, false },
                                             Misbehaviour { "NeverAnswers", LoopbackHttpServer::neverAnswer, false },
                                             Misbehaviour { "EndlessBody", LoopbackHttpServer::endlessBody, true }),
                          [] (const auto& instance) { return std::string (instance.param.name); });

// The endpoint was checked; wherever a redirect points was not.
TEST (FeedbackFaults, ARedirectIsNeverFollowedAndTheMessageStays)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer elsewhere ({}, 201);
    const LoopbackHttpServer server ({}, 307, elsewhere.endpoint());
    const auto file = queueOne (temp.get(), "Warm low end, lovely.");

    beta::FeedbackSender sender;
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);

    EXPECT_EQ (server.requests().size(), 1u);
    EXPECT_TRUE (elsewhere.requests().empty());
    EXPECT_TRUE (file.exists());
}

// Two hosts on one machine share the feedback folder. While one process is
// sending, another leaves the outbox alone instead of posting it again.
TEST (FeedbackFaults, OnlyOneProcessSendsAnOutboxAtATime)
{
    const TemporaryFolder temp;
    const LoopbackHttpServer server ({ LoopbackHttpServer::neverAnswer }, 201);
    queueOne (temp.get(), "First message, held up.");
    queueOne (temp.get(), "Second message, waiting.");
    ASSERT_EQ (beta::outboxFiles (temp.get()).size(), 2);

    juce::ChildProcess otherHost;
    ASSERT_TRUE (otherHost.start (juce::StringArray { FEEDBACK_OUTBOX_PASS, temp.get().getFullPathName(), server.endpoint() }));
    ASSERT_TRUE (server.waitForRequests (1)); // the other process is mid-pass

    beta::FeedbackSender sender;
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);
    EXPECT_EQ (server.requests().size(), 1u);
    EXPECT_EQ (beta::outboxFiles (temp.get()).size(), 2);

    otherHost.kill(); // a crashed holder releases the lock with its process
    otherHost.waitForProcessToFinish (10'000);
    sender.postOutbox (temp.get(), server.endpoint(), neverAbort);
    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[1].body, requests[0].body); // the held-up one, now delivered
    EXPECT_NE (requests[2].body, requests[0].body);
    EXPECT_TRUE (beta::outboxFiles (temp.get()).isEmpty());
}

// A full disk, as a file-size limit: the write fails cleanly, nothing
// half-written is listed or sent, and the stored state stays as it was.
TEST (FeedbackFaults, AFullDiskQueuesNothingAndKeepsTheState)
{
    const TemporaryFolder temp;
    const auto state = beta::noteFirstRun (temp.get(), 1'700'000'000'000);
    const auto stateBefore = temp.get().getChildFile ("state.json").loadFileAsString();
    ASSERT_TRUE (temp.get().getChildFile ("outbox").createDirectory());

    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    tiny.rlim_cur = 64;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);

    const bool queued = beta::queueMessage (temp.get(), state, "day7", "A message far longer than the disk has room for.", 1'700'000'000'000, someHostFacts);
    auto answered = state;
    answered.day7Done = true;
    const bool saved = beta::saveState (temp.get(), answered);

    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (queued);
    EXPECT_FALSE (saved);
    EXPECT_TRUE (beta::outboxFiles (temp.get()).isEmpty());
    EXPECT_EQ (temp.get().getChildFile ("outbox").findChildFiles (juce::File::findFiles, false, "*").size(), 0); // no leftovers
    EXPECT_EQ (temp.get().getChildFile ("state.json").loadFileAsString(), stateBefore);
}
} // namespace

// A feedback folder that was damaged or planted: links out of it, FIFOs,
// huge files. Nothing outside the folder may be read, created or posted,
// nothing may block, and what is damaged is replaced on the next write.
#include "feedback/FeedbackSender.h"
#include "feedback/FeedbackState.h"
#include "feedback/Outbox.h"
#include "tests/feedback/FeedbackTestSupport.h"
#include "tests/feedback/LoopbackHttpServer.h"
#include "tests/support/HostileText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using testsupport::LoopbackHttpServer;
using testsupport::TemporaryFolder;

using testsupport::neverAbort;

// The feedback folder and, beside it, a folder it must never reach into.
struct PlantedHome
{
    // Members are initialised in this order, and each path builds on an earlier one, so temp has
    // to stay first. Being first it is also destroyed last, and that removes the whole tree.
    TemporaryFolder temp;
    juce::File folder = temp.get().getChildFile ("feedback");
    juce::File outbox = folder.getChildFile ("outbox");
    juce::File outside = temp.get().getChildFile ("outside");

    // Creating the outbox also creates its parent, the feedback folder, because createDirectory
    // makes missing parents.
    PlantedHome()
    {
        outbox.createDirectory();
        outside.createDirectory();
    }

    // Makes from a symbolic link to target, which need not exist: a dangling link is a case of its
    // own. A failed ASSERT leaves just this helper, not the test that called it.
    void link (const juce::File& from, const juce::File& target) const
    {
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), from.getFullPathName().toRawUTF8()), 0);
    }

    void fifo (const juce::File& at) const { ASSERT_EQ (::mkfifo (at.getFullPathName().toRawUTF8(), 0600), 0); }

    // Whether anything was ever opened or created there: a FIFO reports a
    // reader through a writer's open that does not wait.
    static bool hasReader (const juce::File& fifo)
    {
        // Without a reader this open fails at once with ENXIO. With one it succeeds, and a reader
        // blocked in its own open is let go, a side effect passEndsByItself relies on.
        const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
        return fd >= 0;
    }
};

// lstat looks at the entry itself and does not follow a link, so a dangling link counts as present
// too.
bool isLinkOrFileAt (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

// A pass that would block for good is released after a while (a writer
// opens every FIFO it may wait on) and reported.
bool passEndsByItself (beta::FeedbackSender& sender, const PlantedHome& home, const std::string& endpoint,
                       const std::vector<juce::File>& fifos)
{
    // The lambda holds references to the caller's objects, so both ways out of this function come
    // after the pass has ended.
    auto pass = std::async (std::launch::async, [&] { sender.postOutbox (home.folder, endpoint, neverAbort); });
    if (pass.wait_for (std::chrono::seconds (20)) == std::future_status::ready)
        return true;
    // The result is of no interest here: opening the write end wakes a reader stuck in open, and
    // closing it again gives that reader an end of file. Without this the wait below could last
    // for good.
    for (const auto& fifo : fifos)
        PlantedHome::hasReader (fifo);
    pass.wait();
    return false;
}

// Four bad entries precede one valid message in name order, so a pass that gave up at any of them
// would leave e.json unsent and fail the test.
TEST (HostileFeedbackFolder, OutboxEntriesThatAreNoFilesOfOursAreRemovedUnreadAndUnsent)
{
    const PlantedHome home;
    const LoopbackHttpServer server ({}, 201);
    const auto secret = home.outside.getChildFile ("secret.json");
    // The secret is a well-formed message, so following the link would show up as a second request
    // instead of being dropped as malformed.
    ASSERT_TRUE (testsupport::writeFile (secret, testsupport::messageJson ("secret", "a private file, never to be posted")));
    const auto outsideFifo = home.outside.getChildFile ("pipe");
    home.fifo (outsideFifo);

    home.link (home.outbox.getChildFile ("a-link.json"), secret);
    // Opening this entry for reading in the ordinary way would follow the link and block on the
    // pipe, which has no writer.
    home.link (home.outbox.getChildFile ("b-link-to-fifo.json"), outsideFifo);
    home.fifo (home.outbox.getChildFile ("c-fifo.json"));
    const auto huge = home.outbox.getChildFile ("d-huge.json");
    ASSERT_TRUE (testsupport::writeFile (huge, "{"));
    // 2 << 30 is 2,147,483,648 bytes. The file keeps its one real byte and the rest is a hole, so
    // the test needs hardly any disk space.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), std::uintmax_t (2) << 30); // sparse
    const auto valid = testsupport::messageJson ("e", "sent after all the others");
    ASSERT_TRUE (testsupport::writeFile (home.outbox.getChildFile ("e.json"), valid));

    beta::FeedbackSender sender;
    ASSERT_TRUE (passEndsByItself (sender, home, server.endpoint(), { home.outbox.getChildFile ("c-fifo.json"), outsideFifo }));

    EXPECT_EQ (server.requests().size(), 1u);
    EXPECT_EQ (server.requests().front().body, valid);
    // The bad entries are gone as well as the message that was sent; the next check shows that
    // removing a link left its target alone.
    EXPECT_EQ (home.outbox.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (secret.existsAsFile());
    EXPECT_FALSE (PlantedHome::hasReader (outsideFifo));
}

// The link dangles on purpose: opening it with plain O_CREAT would create the file it points to,
// outside the folder. The message must still go out, so a planted lock cannot stop sending.
TEST (HostileFeedbackFolder, ALinkedSendLockNeverCreatesItsTargetAndIsReplaced)
{
    const PlantedHome home;
    const LoopbackHttpServer server ({}, 201);
    const auto target = home.outside.getChildFile ("created-by-the-lock");
    const auto lock = home.folder.getChildFile ("send.lock");
    home.link (lock, target);
    ASSERT_TRUE (testsupport::writeFile (home.outbox.getChildFile ("a.json"), testsupport::messageJson ("a", "a message to send")));

    beta::FeedbackSender sender;
    sender.postOutbox (home.folder, server.endpoint(), neverAbort);

    EXPECT_FALSE (isLinkOrFileAt (target));
    EXPECT_FALSE (lock.isSymbolicLink());
    EXPECT_TRUE (lock.existsAsFile());
    EXPECT_EQ (server.requests().size(), 1u);
}

// In the first round feedback/outbox is a link and the folder around it is real. In the second the
// folder handed to the code is itself a link, and the outbox behind it is a real directory.
TEST (HostileFeedbackFolder, ALinkedOutboxOrFeedbackFolderIsNeverUsed)
{
    for (const bool wholeFolder : { false, true })
    {
        SCOPED_TRACE (wholeFolder ? "feedback folder linked" : "outbox linked");
        const PlantedHome home;
        const LoopbackHttpServer server ({}, 201);
        const auto elsewhere = home.outside.getChildFile ("elsewhere");
        ASSERT_TRUE (elsewhere.getChildFile ("outbox").createDirectory());
        const auto message = elsewhere.getChildFile ("outbox/a.json");
        ASSERT_TRUE (testsupport::writeFile (message, testsupport::messageJson ("a", "lives outside the folder")));
        ASSERT_TRUE (testsupport::writeFile (elsewhere.getChildFile ("state.json"), R"({"installId": "abc", "firstRunMs": 5})"));
        // The real outbox has to go first, since symlink fails on a name that is taken.
        home.outbox.deleteRecursively();
        const auto linkedFolder = wholeFolder ? home.temp.get().getChildFile ("linked") : home.folder;
        // First round: feedback/outbox leads to elsewhere/outbox. Second round: temp/linked leads
        // to elsewhere, and home.folder is not used.
        home.link (wholeFolder ? linkedFolder : home.outbox, wholeFolder ? elsewhere : elsewhere.getChildFile ("outbox"));

        beta::FeedbackSender sender;
        sender.postOutbox (linkedFolder, server.endpoint(), neverAbort);
        const auto state = beta::loadState (linkedFolder);
        const bool saved = beta::saveState (linkedFolder, { "def", 7, false });
        const bool queued = beta::queueMessage (linkedFolder, state, "day7", "A message that must stay inside.", 9, {});

        EXPECT_TRUE (beta::outboxFiles (linkedFolder).isEmpty());
        EXPECT_TRUE (server.requests().empty());
        EXPECT_TRUE (message.existsAsFile());
        EXPECT_TRUE (state.installId.isEmpty());
        // With just the outbox linked, state.json still belongs in a real folder and saving
        // succeeds. Through a linked folder it has to fail.
        EXPECT_EQ (saved, ! wholeFolder);
        EXPECT_FALSE (queued);
        // The one file is a.json from the setup; a second would mean the message was queued
        // through the link.
        EXPECT_EQ (elsewhere.getChildFile ("outbox").getNumberOfChildFiles (juce::File::findFiles), 1);
        EXPECT_EQ (testsupport::bytesOf (elsewhere.getChildFile ("state.json")), R"({"installId": "abc", "firstRunMs": 5})");
    }
}

// state.json as a link or a FIFO reads as no state, at once, and the next
// write puts a file of our own in its place.
TEST (HostileFeedbackFolder, AStateFileThatIsNoFileReadsAsNoStateAndIsReplaced)
{
    for (const bool asFifo : { false, true })
    {
        SCOPED_TRACE (asFifo ? "FIFO" : "link");
        const PlantedHome home;
        const auto stateFile = home.folder.getChildFile ("state.json");
        const auto target = home.outside.getChildFile ("state.json");
        // The values abc and 5 differ from what a first run at the time passed below should give,
        // so either of them in the result would reveal that the link was followed.
        const auto outsideState = std::string (R"({"installId": "abc", "firstRunMs": 5, "day7Done": true})");
        ASSERT_TRUE (testsupport::writeFile (target, outsideState));
        if (asFifo)
            home.fifo (stateFile);
        else
            home.link (stateFile, target);

        const auto state = beta::noteFirstRun (home.folder, 1'700'000'000'000);

        EXPECT_NE (state.installId, "abc");
        EXPECT_EQ (state.firstRunMs, 1'700'000'000'000);
        EXPECT_FALSE (stateFile.isSymbolicLink());
        // Reading the state back gives the same id, so it was really written to the new file and
        // not just returned.
        EXPECT_EQ (beta::loadState (home.folder).installId, state.installId);
        EXPECT_EQ (testsupport::bytesOf (target), outsideState);
    }
}
// Names the card never writes: the ones that look like messages go, unread
// and unsent; the others stay as they are. Nothing blocks the valid message.
TEST (HostileFeedbackFolder, OutboxNamesThatAreNotUtf8AreRemovedUnsent)
{
    const PlantedHome home;
    const LoopbackHttpServer server ({}, 201);
    // Declared after home, so it is destroyed before the temporary folder is.
    const testsupport::RawNamesRemover cleanUp (home.outbox);
    std::vector<std::string> kept;
    for (const auto& hostile : testsupport::invalidUtf8Texts)
    {
        const auto name = std::string (hostile.bytes);
        // The content is a valid message, so the name alone marks the entry as bad, and posting it
        // would raise the request count above one.
        ASSERT_TRUE (testsupport::writeRawFile (home.outbox, name + ".json", testsupport::messageJson ("hostile", "named by a damaged system")));
        ASSERT_TRUE (testsupport::writeRawFile (home.outbox, name + ".txt", "not a message"));
        kept.push_back (name + ".txt");
    }
    const auto valid = testsupport::messageJson ("valid", "sent in spite of the names");
    ASSERT_TRUE (testsupport::writeFile (home.outbox.getChildFile ("valid.json"), valid));

    beta::FeedbackSender sender;
    sender.postOutbox (home.folder, server.endpoint(), neverAbort);

    ASSERT_EQ (server.requests().size(), 1u);
    EXPECT_EQ (server.requests().front().body, valid);
    // Vectors compare in order, so the expected names are sorted before they meet the listing.
    // valid.json is not among them, as it leaves the outbox once posted.
    std::sort (kept.begin(), kept.end());
    EXPECT_EQ (testsupport::rawNamesIn (home.outbox), kept);
}

// While a pass runs, another thread moves the outbox (or the whole feedback
// folder) away and puts a link to a folder outside in its place. The pass
// finishes the outbox it opened; nothing behind the link is read, posted or
// removed.
TEST (HostileFeedbackFolder, AFolderReplacedByALinkMidPassReachesNothingOutside)
{
    for (const bool wholeFolder : { false, true })
    {
        SCOPED_TRACE (wholeFolder ? "feedback folder replaced" : "outbox replaced");
        const PlantedHome home;
        const LoopbackHttpServer server ({}, 201);
        // The outside tree repeats the names feedback/outbox, so the same paths resolve whether
        // the outbox or the whole folder is swapped.
        const auto outsideOutbox = home.outside.getChildFile ("feedback/outbox");
        ASSERT_TRUE (outsideOutbox.createDirectory());
        const auto secret = testsupport::messageJson ("secret", "a private file, never to be posted");
        // This shares its name with a queued message. Code that reopened 2.json by path after the
        // swap would post or delete the secret instead.
        ASSERT_TRUE (testsupport::writeFile (outsideOutbox.getChildFile ("2.json"), secret));
        ASSERT_TRUE (testsupport::writeFile (outsideOutbox.getChildFile ("notes.json"), "the user's own notes"));
        std::vector<std::string> queued;
        for (const auto* id : { "1", "2", "3" })
        {
            queued.push_back (testsupport::messageJson (id, "queued before the pass"));
            ASSERT_TRUE (testsupport::writeFile (home.outbox.getChildFile (juce::String (id) + ".json"), queued.back()));
        }

        const auto moved = wholeFolder ? home.temp.get().getChildFile ("feedback-moved") : home.folder.getChildFile ("outbox-moved");
        const auto replaced = wholeFolder ? home.folder : home.outbox;
        // The two promises fix the order: first request recorded, then the swap, then the rest of
        // the pass.
        std::promise<void> firstPosted, swapped;
        std::thread swapper ([&] {
            firstPosted.get_future().wait();
            // A rename leaves the directory itself intact, so a descriptor opened on it earlier
            // still reaches the queued messages under the new name.
            EXPECT_EQ (std::rename (replaced.getFullPathName().toRawUTF8(), moved.getFullPathName().toRawUTF8()), 0);
            home.link (replaced, wholeFolder ? outsideOutbox.getParentDirectory() : outsideOutbox);
            swapped.set_value();
        });
        bool swapStarted = false;
        auto swapDone = swapped.get_future();

        beta::FeedbackSender sender;
        // The abort callback doubles as a hook into the running pass. The first call that sees a
        // recorded request starts the swap and holds the pass until the link is in place; it
        // returns false each time, so the pass is not cut short.
        sender.postOutbox (home.folder, server.endpoint(), [&] {
            if (! swapStarted && ! server.requests().empty())
            {
                // The flag keeps later calls out of this branch, since a second set_value on the
                // same promise would throw.
                swapStarted = true;
                firstPosted.set_value();
                swapDone.wait();
            }
            return false;
        });
        // If no call ever saw a request, the swapper is still waiting and the join would hang.
        // Releasing it lets the test end and fail on swapStarted instead.
        if (! swapStarted)
            firstPosted.set_value();
        swapper.join();

        EXPECT_TRUE (swapStarted);
        std::vector<std::string> bodies;
        for (const auto& request : server.requests())
            bodies.push_back (request.body);
        // All three messages arrive, in name order and with their original contents, although two
        // of them were sent after the swap.
        EXPECT_EQ (bodies, queued);
        EXPECT_EQ (testsupport::bytesOf (outsideOutbox.getChildFile ("2.json")), secret);
        EXPECT_EQ (testsupport::bytesOf (outsideOutbox.getChildFile ("notes.json")), "the user's own notes");
        // Sent messages are removed from the directory that was moved away, not from the one now
        // found under the old path.
        EXPECT_TRUE (testsupport::rawNamesIn (wholeFolder ? moved.getChildFile ("outbox") : moved).empty());
    }
}
} // namespace

/*
 * Exercises the outbox folder through its public functions: which entries are listed and in what
 * order, what a queued message file contains, and which calls are refused. Each outbox test works
 * in its own temporary folder, passes in a fixed clock and state, and reads the resulting files
 * back from disk. The last test covers the facts about plug-in, host and system that such messages
 * carry.
 */
#include "feedback/Outbox.h"
#include "tests/feedback/FeedbackTestSupport.h"
#include "tests/support/HostileText.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using testsupport::TemporaryFolder;
using testsupport::writeFile;

// Both times have a fraction of a second, 456 and 789 ms, so a writer that dropped or mixed them
// up would fail the round trip below.
constexpr juce::int64 nowMs = 1'717'000'000'456;
constexpr juce::int64 recordedFirstRunMs = 1'716'000'000'789;

const beta::FeedbackState recordedState { "0f8fad5b-d9cb-469f-a165-70867728950e", recordedFirstRunMs, false };
using testsupport::someHostFacts;

// Keeps the order of the listing, so a single string comparison checks both which files are listed
// and how they are sorted.
juce::String namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& file : files)
        names.add (file.getFileName());

    return names.joinIntoString (" ");
}

// Null unless the outbox holds exactly one file and that file parses to an object. The counted
// pointer keeps the object alive after the parsed value it came from is gone.
juce::DynamicObject::Ptr onlyMessageIn (const juce::File& folder)
{
    const auto files = beta::outboxFiles (folder);

    if (files.size() != 1)
        return nullptr;

    return juce::JSON::parse (files[0].loadFileAsString()).getDynamicObject();
}

// Accepts either Z or an offset such as +02:00, because the ending depends on the time zone of the
// machine running the test. Milliseconds are required.
bool isLocalIsoTime (const juce::String& text)
{
    static const std::regex pattern (R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2})$)");
    return std::regex_match (text.toStdString(), pattern);
}

TEST (Outbox, ListsOnlyJsonFilesInPathOrder)
{
    const TemporaryFolder temp;
    const auto outbox = temp.get().getChildFile ("outbox");
    // A folder whose name ends in .json must not be taken for a message. Creating it also creates
    // the outbox above it.
    ASSERT_TRUE (outbox.getChildFile ("sub.json").createDirectory().wasOk());

    // b.json is written before A.json, so a listing in order of creation would fail. The last name
    // contains .json but ends in .tmp, like a write still under way.
    for (const auto* name : { "b.json", "A.json", "c.txt", "d.json.tmp", ".e.json.1f2e.tmp" })
        ASSERT_TRUE (writeFile (outbox.getChildFile (name), "{}"));

    EXPECT_EQ (namesOf (beta::outboxFiles (temp.get())), "A.json b.json");
}

// JUCE's own listing corrupted memory on such names; they are no message of
// the card's, which names its files by UUID.
TEST (Outbox, NamesThatAreNotUtf8AreNeverListed)
{
    const TemporaryFolder temp;
    const auto outbox = temp.get().getChildFile ("outbox");
    ASSERT_TRUE (outbox.createDirectory().wasOk());
    // Declared after temp, so its destructor runs before temp's.
    const testsupport::RawNamesRemover cleanUp (outbox);

    for (const auto& hostile : testsupport::invalidUtf8Texts)
        ASSERT_TRUE (testsupport::writeRawFile (outbox, std::string (hostile.bytes) + ".json", "{}")) << hostile.what;
    // A listing that simply came back empty would pass without this well-named file.
    ASSERT_TRUE (writeFile (outbox.getChildFile ("plain.json"), "{}"));

    EXPECT_EQ (namesOf (beta::outboxFiles (temp.get())), "plain.json");
}

TEST (Outbox, AMissingOutboxIsEmpty)
{
    const TemporaryFolder temp;

    // Three ways to have no outbox: a folder without one, a folder that does not exist, and a File
    // with no path.
    EXPECT_TRUE (beta::outboxFiles (temp.get()).isEmpty());
    EXPECT_TRUE (beta::outboxFiles (temp.get().getChildFile ("nowhere")).isEmpty());
    EXPECT_TRUE (beta::outboxFiles (juce::File()).isEmpty());
}

TEST (Outbox, QueuedMessageHoldsTheMembersInOrder)
{
    const TemporaryFolder temp;

    ASSERT_TRUE (beta::queueMessage (temp.get(), recordedState, "day7", "  \n Sounds great on drums.\t\n ", nowMs, someHostFacts));

    const auto files = beta::outboxFiles (temp.get());
    ASSERT_EQ (files.size(), 1);
    const juce::DynamicObject::Ptr message = juce::JSON::parse (files[0].loadFileAsString()).getDynamicObject();
    ASSERT_NE (message, nullptr);

    juce::StringArray names;
    // JUCE keeps an object's properties in the order they were parsed, so this sees the order in
    // the file.
    for (const auto& property : message->getProperties())
        names.add (property.name.toString());

    EXPECT_EQ (names.joinIntoString (" "), "id installId stage text createdAt firstRunAt plugin version format host os");

    const auto id = message->getProperty ("id").toString();
    EXPECT_EQ (files[0].getFileName(), id + ".json");
    // The pattern is that of a random (version 4) UUID: a 4 opens the third group, and 8, 9, a or
    // b the fourth.
    EXPECT_TRUE (std::regex_match (id.toStdString(), std::regex ("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")));
    // The install id has the same UUID form, so the pattern alone would not notice it being reused
    // as the message id.
    EXPECT_NE (id, recordedState.installId);

    EXPECT_EQ (message->getProperty ("installId").toString(), recordedState.installId);
    EXPECT_EQ (message->getProperty ("stage").toString(), "day7");
    EXPECT_EQ (message->getProperty ("text").toString(), "Sounds great on drums.");

    const auto createdAt = message->getProperty ("createdAt").toString();
    const auto firstRunAt = message->getProperty ("firstRunAt").toString();
    EXPECT_TRUE (isLocalIsoTime (createdAt)) << createdAt;
    EXPECT_TRUE (isLocalIsoTime (firstRunAt)) << firstRunAt;
    // Parsing back to the exact millisecond shows that the written offset matches the written
    // local time.
    EXPECT_EQ (juce::Time::fromISO8601 (createdAt).toMilliseconds(), nowMs);
    EXPECT_EQ (juce::Time::fromISO8601 (firstRunAt).toMilliseconds(), recordedFirstRunMs);

    EXPECT_EQ (message->getProperty ("plugin").toString(), someHostFacts.plugin);
    EXPECT_EQ (message->getProperty ("version").toString(), someHostFacts.version);
    EXPECT_EQ (message->getProperty ("format").toString(), someHostFacts.format);
    EXPECT_EQ (message->getProperty ("host").toString(), someHostFacts.host);
    EXPECT_EQ (message->getProperty ("os").toString(), someHostFacts.os);
}

TEST (Outbox, TextIsTrimmedThenCutTo4000Characters)
{
    const TemporaryFolder temp;
    // multi-byte characters, so characters and bytes differ
    const auto body = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 4100);

    // The order matters: cutting first would keep the 3 leading blanks and 3997 letters, and
    // trimming would then leave 3997 instead of 4000. A limit in bytes would keep only 2000 of
    // these two-byte letters.
    ASSERT_TRUE (beta::queueMessage (temp.get(), recordedState, "day7", "\n\t " + body + " \n", nowMs, someHostFacts));

    const auto message = onlyMessageIn (temp.get());
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getProperty ("text").toString(), body.substring (0, 4000));
    EXPECT_EQ (message->getProperty ("text").toString().length(), 4000);
}

TEST (Outbox, EachMessageGetsItsOwnFileAndNothingElseIsLeft)
{
    const TemporaryFolder temp;

    // State and time are the same for all three, so neither can be what keeps the file names
    // apart.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (beta::queueMessage (temp.get(), recordedState, "day7", "message number " + juce::String (i), nowMs, someHostFacts));

    const auto outbox = temp.get().getChildFile ("outbox");
    EXPECT_EQ (beta::outboxFiles (temp.get()).size(), 3);
    // hidden files included: no temporary file survives a completed write
    EXPECT_EQ (outbox.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

TEST (Outbox, RefusesTextsTooShortAndUnwritableFolders)
{
    const TemporaryFolder temp;
    const auto aFile = temp.get().getChildFile ("plain-file");
    ASSERT_TRUE (writeFile (aFile, "x"));
    // Two obstacles are prepared: a plain file where the feedback folder should be, and a plain
    // file where the outbox should be.
    ASSERT_TRUE (temp.get().getChildFile ("blocked").createDirectory().wasOk());
    ASSERT_TRUE (writeFile (temp.get().getChildFile ("blocked/outbox"), "not a folder"));

    // Trimmed, this text still has 17 characters, but only 9 of them are not spaces. It must be
    // refused before any folder is made, which the next check confirms.
    EXPECT_FALSE (beta::queueMessage (temp.get(), recordedState, "day7", "  a b c d e f g h i  ", nowMs, someHostFacts));
    EXPECT_FALSE (temp.get().getChildFile ("outbox").exists());

    EXPECT_FALSE (beta::queueMessage (aFile, recordedState, "day7", "long enough to be sent", nowMs, someHostFacts));
    EXPECT_FALSE (beta::queueMessage (temp.get().getChildFile ("blocked"), recordedState, "day7", "long enough to be sent", nowMs, someHostFacts));
    EXPECT_FALSE (beta::queueMessage (juce::File(), recordedState, "day7", "long enough to be sent", nowMs, someHostFacts));
}

TEST (InstallationFacts, NameThePluginFormatHostAndSystem)
{
    const auto vst3 = beta::installationFacts (juce::AudioProcessor::wrapperType_VST3);

    EXPECT_EQ (vst3.plugin, "CorvaneModel Emberline");
    EXPECT_EQ (vst3.version, "1.0.0");
    EXPECT_EQ (vst3.format, "VST3");
    EXPECT_EQ (vst3.host, "Unknown"); // a test runner is no host JUCE knows
    EXPECT_EQ (vst3.os, juce::SystemStats::getOperatingSystemName());
    // Ties this test to Linux; the comparison above would hold on any system.
    EXPECT_TRUE (vst3.os.startsWith ("Linux"));

    EXPECT_EQ (beta::installationFacts (juce::AudioProcessor::wrapperType_LV2).format, "LV2");
    EXPECT_EQ (beta::installationFacts (juce::AudioProcessor::wrapperType_Standalone).format, "Standalone");
}
} // namespace

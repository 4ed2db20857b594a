/*
 * Checks how the installation's identity, first run time and answered flag are kept in a small
 * JSON file. noteFirstRun loads the state, fills in what is missing and stores it, while loadState
 * only reads and falls back to defaults for what it cannot use. The tests write or alter
 * state.json directly, call one of these functions, and compare both the returned state and what a
 * fresh load gives. The rule behind most cases is that a usable identity is kept, and that a
 * damaged file costs no more than a fresh start.
 */
#include "feedback/FeedbackState.h"
#include "tests/feedback/FeedbackTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace
{
using testsupport::TemporaryFolder;

// Both times are too large for 32 bits, so a narrowing anywhere on the way to the file and back
// would show.
constexpr juce::int64 firstOpenMs = 1'700'000'000'123;
constexpr juce::int64 laterOpenMs = 1'700'000'999'000;

juce::File stateFileIn (const juce::File& folder)
{
    return folder.getChildFile ("state.json");
}

// Lists the member names in stored order, separated by spaces. A file that does not parse, or
// whose top level is not an object, gives an empty string, so the comparison in the test fails
// instead of crashing.
juce::String memberNamesOf (const juce::File& file)
{
    juce::StringArray names;

    const auto parsed = juce::JSON::parse (file.loadFileAsString());

    if (auto* object = parsed.getDynamicObject())
        for (const auto& property : object->getProperties())
            names.add (property.name.toString());

    return names.joinIntoString (" ");
}

bool isDashedUuidV4 (const juce::String& text)
{
    // The fixed 4 is the UUID version, and the 8, 9, a or b that starts the fourth group is the
    // variant. Uppercase digits do not match. The pattern is static so that it is compiled once.
    static const std::regex pattern ("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return std::regex_match (text.toStdString(), pattern);
}

TEST (FeedbackFolder, LivesInTheUsersApplicationDataFolder)
{
    // main() points HOME at a temporary folder; JUCE's application data
    // folder on Linux is ~/.config.
    const auto expected = juce::File (std::getenv ("HOME")).getChildFile (".config/Ashgrove Plugins/CorvaneModel Emberline Beta");

    EXPECT_EQ (beta::defaultFolder().getFullPathName(), expected.getFullPathName());
}

TEST (FeedbackState, FirstRunCreatesTheFolderAndAFreshIdentity)
{
    const TemporaryFolder temp;
    // Neither of the two folder levels exists yet, so the whole path has to be created.
    const auto folder = temp.get().getChildFile ("Ashgrove Plugins/Emberline Beta");

    const auto state = beta::noteFirstRun (folder, firstOpenMs);

    ASSERT_TRUE (stateFileIn (folder).existsAsFile());
    EXPECT_TRUE (isDashedUuidV4 (state.installId)) << state.installId;
    EXPECT_EQ (state.firstRunMs, firstOpenMs);
    EXPECT_FALSE (state.day7Done);

    // Read back from disk, because the returned state alone would look right even if nothing had
    // been saved.
    const auto stored = beta::loadState (folder);
    EXPECT_EQ (stored.installId, state.installId);
    EXPECT_EQ (stored.firstRunMs, firstOpenMs);
    EXPECT_FALSE (stored.day7Done);

    // Fixes the exact set of members and their order, so adding one to the file means changing
    // this line as well.
    EXPECT_EQ (memberNamesOf (stateFileIn (folder)), "installId firstRunMs day7Done");
    // stored as a JSON integer, not as a rounded floating-point number
    EXPECT_TRUE (stateFileIn (folder).loadFileAsString().contains ("1700000000123"));
}

TEST (FeedbackState, EachInstallationGetsItsOwnIdentity)
{
    const TemporaryFolder first, second;

    // Both calls get the same time, so an identity derived from the clock alone would fail.
    EXPECT_NE (beta::noteFirstRun (first.get(), firstOpenMs).installId,
               beta::noteFirstRun (second.get(), firstOpenMs).installId);
}

TEST (FeedbackState, LaterRunsLeaveACompleteStateUntouched)
{
    const TemporaryFolder temp;
    const auto first = beta::noteFirstRun (temp.get(), firstOpenMs);

    // A member the reader ignores: it survives only if the file is not rewritten.
    const auto marked = stateFileIn (temp.get()).loadFileAsString().replace ("\"day7Done\"", "\"marker\": 1, \"day7Done\"");
    ASSERT_TRUE (testsupport::writeFile (stateFileIn (temp.get()), marked.toStdString()));

    // Called with a later time on purpose: the first run time must stay at the earlier value.
    const auto second = beta::noteFirstRun (temp.get(), laterOpenMs);

    EXPECT_EQ (second.installId, first.installId);
    EXPECT_EQ (second.firstRunMs, firstOpenMs);
    EXPECT_EQ (testsupport::bytesOf (stateFileIn (temp.get())), marked.toStdString());
}

TEST (FeedbackState, AMissingFirstRunTimeIsAddedAndTheIdentityKept)
{
    const TemporaryFolder temp;
    // A first run time of 0 stands for not recorded. The answered flag is true here, unlike the
    // default, so losing it while filling in the time would be noticed.
    testsupport::writeFile (stateFileIn (temp.get()), R"({ "installId": "kept-id", "firstRunMs": 0, "day7Done": true })");

    const auto state = beta::noteFirstRun (temp.get(), laterOpenMs);

    EXPECT_EQ (state.installId, "kept-id");
    EXPECT_EQ (state.firstRunMs, laterOpenMs);
    EXPECT_TRUE (state.day7Done);
    EXPECT_EQ (beta::loadState (temp.get()).firstRunMs, laterOpenMs);
}

// One file content and the state that loadState should make of it. The name becomes part of the
// test name, so it may hold letters and digits only.
struct StateFileCase
{
    const char* name;
    const char* content;
    const char* installId;
    juce::int64 firstRunMs;
    bool day7Done;
};

class StateFileReading : public ::testing::TestWithParam<StateFileCase>
{
};

TEST_P (StateFileReading, ReadsMembersOrDefaults)
{
    const auto& c = GetParam();
    const TemporaryFolder temp;
    ASSERT_TRUE (testsupport::writeFile (stateFileIn (temp.get()), c.content));

    const auto state = beta::loadState (temp.get());

    EXPECT_EQ (state.installId, juce::String (c.installId));
    EXPECT_EQ (state.firstRunMs, c.firstRunMs);
    EXPECT_EQ (state.day7Done, c.day7Done);
}

// The damage falls into two kinds. Where the file as a whole is unusable, as in Truncated or
// NestedValue, even a readable installId is dropped. Where a single member is unusable, just that
// member falls back: IntegerTooLong keeps "abc" with a time of 0, and ImplausibleId keeps the 7
// with an empty id. Values are not converted, so the string "7" and the number 1 in WrongTypes
// read as 0 and false, and 1.5e12 is refused although it is a whole number.
INSTANTIATE_TEST_SUITE_P (
    FeedbackState,
    StateFileReading,
    ::testing::Values (
        StateFileCase { "Complete", R"({"installId": "abc", "firstRunMs": 1700000000123, "day7Done": true})", "abc", 1'700'000'000'123, true },
        StateFileCase { "OtherMembersIgnored", R"({"zzz": 5, "day7Done": true, "installId": "abc", "firstRunMs": 7})", "abc", 7, true },
        StateFileCase { "EmptyObject", "{}", "", 0, false },
        StateFileCase { "OnlyInstallId", R"({"installId": "abc"})", "abc", 0, false },
        StateFileCase { "OnlyFirstRun", R"({"firstRunMs": 42})", "", 42, false },
        StateFileCase { "OnlyDay7Done", R"({"day7Done": true})", "", 0, true },
        StateFileCase { "EmptyFile", "", "", 0, false },
        StateFileCase { "Array", "[]", "", 0, false },
        StateFileCase { "NotJson", "state: fine", "", 0, false },
        StateFileCase { "Truncated", R"({"installId": "abc", "firstRu)", "", 0, false },
        StateFileCase { "Number", "42", "", 0, false },
        StateFileCase { "Null", "null", "", 0, false },
        StateFileCase { "NestedValue", R"({"installId": "abc", "firstRunMs": 5, "x": [[1]]})", "", 0, false },
        StateFileCase { "IntegerTooLong", R"({"installId": "abc", "firstRunMs": 100000000000000000000000000})", "abc", 0, false },
        StateFileCase { "FractionalTime", R"({"installId": "abc", "firstRunMs": 1.5e12})", "abc", 0, false },
        StateFileCase { "WrongTypes", R"({"installId": 5, "firstRunMs": "7", "day7Done": 1})", "", 0, false },
        StateFileCase { "ImplausibleId", R"({"installId": "a\"b <c>", "firstRunMs": 7})", "", 7, false }),
    [] (const auto& instance) { return std::string (instance.param.name); });

TEST (FeedbackState, AMissingFileReadsAsDefaults)
{
    const TemporaryFolder temp;
    // Even the folder is missing here, and reading still has to return defaults.
    const auto state = beta::loadState (temp.get().getChildFile ("nowhere"));

    EXPECT_TRUE (state.installId.isEmpty());
    EXPECT_EQ (state.firstRunMs, 0);
    EXPECT_FALSE (state.day7Done);
}

TEST (FeedbackState, UnusableStateFilesAreReplacedByAFreshIdentity)
{
    const std::string nested = "{\"installId\": \"abc\", \"x\": " + std::string (500'000, '[') + std::string (500'000, ']') + "}";
    // The list holds plain C strings, so nested is passed through c_str() to give the entries one
    // common type. It has to outlive the loop.
    for (const std::string content : { "", "[]", "not json at all", "{\"installId\": \"abc\", \"firstRu", nested.c_str() })
    {
        // Shortened so that a failure does not print the million brackets of the nested case.
        SCOPED_TRACE (content.substr (0, 40));
        const TemporaryFolder temp;
        testsupport::writeFile (stateFileIn (temp.get()), content);

        const auto state = beta::noteFirstRun (temp.get(), laterOpenMs);

        // Some of these contents include the id "abc", which does not have the UUID form, so this
        // also shows that nothing was salvaged from the broken file.
        EXPECT_TRUE (isDashedUuidV4 (state.installId));
        const auto stored = beta::loadState (temp.get());
        EXPECT_EQ (stored.installId, state.installId);
        EXPECT_EQ (stored.firstRunMs, laterOpenMs);
    }
}

TEST (FeedbackState, SavingRoundTripsAndReplacesTheFileInOneStep)
{
    const TemporaryFolder temp;
    ASSERT_TRUE (beta::saveState (temp.get(), { "first", 1, false }));
    // Differs from the first save in all three members, so a value left over from the old file
    // would be noticed.
    ASSERT_TRUE (beta::saveState (temp.get(), { "second", 1'700'000'000'123, true }));

    const auto state = beta::loadState (temp.get());
    EXPECT_EQ (state.installId, "second");
    EXPECT_EQ (state.firstRunMs, 1'700'000'000'123);
    EXPECT_TRUE (state.day7Done);

    // no temporary file left beside it
    EXPECT_EQ (temp.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    // Counted again with hidden files included, since a temporary file could have a name that
    // starts with a dot.
    EXPECT_EQ (temp.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (FeedbackState, SavingFailsWhereNoFolderCanBeMade)
{
    const TemporaryFolder temp;
    // A plain file stands where the parent folder would have to be, so creating the folder fails
    // whatever the user's permissions are.
    const auto aFile = temp.get().getChildFile ("plain-file");
    ASSERT_TRUE (testsupport::writeFile (aFile, "x"));

    EXPECT_FALSE (beta::saveState (aFile.getChildFile ("feedback"), { "id", 1, false }));
    // A default-constructed File has an empty path, so there is no place to save to, and the call
    // has to report that.
    EXPECT_FALSE (beta::saveState (juce::File(), { "id", 1, false }));

    // An unwritable folder yields a fresh identity on every run.
    const auto first = beta::noteFirstRun (aFile.getChildFile ("feedback"), firstOpenMs);
    const auto second = beta::noteFirstRun (aFile.getChildFile ("feedback"), laterOpenMs);
    EXPECT_NE (first.installId, second.installId);
    // Nothing was stored by the first call, so the second run takes its own time as the first run.
    EXPECT_EQ (second.firstRunMs, laterOpenMs);
}
} // namespace

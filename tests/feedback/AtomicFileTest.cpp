#include "feedback/AtomicFile.h"
#include "tests/feedback/FeedbackTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::TemporaryFolder;

int entriesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); // hidden ones too
}

TEST (AtomicFile, WritesNewAndReplacesExistingFiles)
{
    const TemporaryFolder temp;
    const auto target = temp.get().getChildFile ("state.json");

    ASSERT_TRUE (beta::replaceFileAtomically (target, "first"));
    ASSERT_TRUE (beta::replaceFileAtomically (target, juce::String::fromUTF8 ("{\n  \"a\": \"\xc3\xa9\"\n}")));

    EXPECT_EQ (testsupport::bytesOf (target), "{\r\n  \"a\": \"\xc3\xa9\"\r\n}");
    EXPECT_EQ (entriesIn (temp.get()), 1);
}

TEST (AtomicFile, AFailedReplaceLeavesTheTargetAndNoTemporaryFile)
{
    const TemporaryFolder temp;
    const auto occupied = temp.get().getChildFile ("occupied.json");
    ASSERT_TRUE (occupied.createDirectory().wasOk());
    ASSERT_TRUE (testsupport::writeFile (occupied.getChildFile ("inside"), "keep"));

    EXPECT_FALSE (beta::replaceFileAtomically (occupied, "new"));
    EXPECT_TRUE (occupied.isDirectory());
    EXPECT_EQ (occupied.getChildFile ("inside").loadFileAsString(), "keep");
    EXPECT_EQ (entriesIn (temp.get()), 1);

    EXPECT_FALSE (beta::replaceFileAtomically (temp.get().getChildFile ("missing/state.json"), "new"));
    EXPECT_EQ (entriesIn (temp.get()), 1);
}
} // namespace

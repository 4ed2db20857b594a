/*
 * Checks that replacing a file either puts the whole new text in place or changes nothing, and
 * that no helper file stays behind either way, by counting the entries in a scratch folder.
 */
#include "userfiles/AtomicFile.h"
#include "tests/support/FileBytes.h"
#include "tests/userfiles/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
int entriesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); // hidden ones too
}

TEST (AtomicFile, WritesNewAndReplacesExistingFiles)
{
    const ScratchFolder temp;
    const auto target = temp.get().getChildFile ("state.json");

    ASSERT_TRUE (replaceFileAtomically (target, "first"));
    ASSERT_TRUE (replaceFileAtomically (target, juce::String::fromUTF8 ("{\n  \"a\": \"\xc3\xa9\"\n}")));

    // Each \n is stored as \r\n, while the two bytes of the accented letter pass through
    // unchanged.
    EXPECT_EQ (testsupport::bytesOf (target), "{\r\n  \"a\": \"\xc3\xa9\"\r\n}");
    EXPECT_EQ (entriesIn (temp.get()), 1);
}

TEST (AtomicFile, AFailedReplaceLeavesTheTargetAndNoTemporaryFile)
{
    const ScratchFolder temp;
    // A folder that is not empty cannot be replaced by a file, which forces the failure.
    const auto occupied = temp.get().getChildFile ("occupied.json");
    ASSERT_TRUE (occupied.createDirectory().wasOk());
    ASSERT_TRUE (occupied.getChildFile ("inside").replaceWithText ("keep"));

    EXPECT_FALSE (replaceFileAtomically (occupied, "new"));
    EXPECT_TRUE (occupied.isDirectory());
    EXPECT_EQ (occupied.getChildFile ("inside").loadFileAsString(), "keep");
    EXPECT_EQ (entriesIn (temp.get()), 1);

    // The missing parent folder is not created, so the count stays at one.
    EXPECT_FALSE (replaceFileAtomically (temp.get().getChildFile ("missing/state.json"), "new"));
    EXPECT_EQ (entriesIn (temp.get()), 1);
}
} // namespace

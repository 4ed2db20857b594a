#include "tests/userfiles/ScratchFolder.h"
#include "userfiles/SmallFileRead.h"

#include <filesystem>

namespace
{
TEST (SmallFileRead, ReadsARegularFileUpToItsLimit)
{
    const ScratchFolder scratch;
    const auto file = scratch / "small";
    ASSERT_TRUE (file.replaceWithText ("12345678"));

    EXPECT_EQ (readSmallFile (file, 8), "12345678");
    EXPECT_EQ (readSmallFile (file, 7), std::nullopt);
    ASSERT_TRUE (file.replaceWithText (""));
    EXPECT_EQ (readSmallFile (file, 8), "");
}

// Each of these would have been read through, waited on or read whole.
TEST (SmallFileRead, RefusesAtOnceWhatIsNoSmallRegularFileOfOurs)
{
    const ScratchFolder scratch;
    const auto target = scratch / "target";
    ASSERT_TRUE (target.replaceWithText ("outside"));
    ScratchFolder::link (scratch / "link", target);
    ScratchFolder::link (scratch / "dangling", scratch / "nowhere");
    ScratchFolder::fifo (scratch / "fifo");
    ScratchFolder::link (scratch / "link-to-fifo", scratch / "fifo");
    ASSERT_TRUE ((scratch / "folder").createDirectory());
    ASSERT_TRUE ((scratch / "huge").replaceWithText ("{"));
    std::filesystem::resize_file ((scratch / "huge").getFullPathName().toStdString(), std::uintmax_t (2) << 30);

    for (const auto* name : { "link", "dangling", "fifo", "link-to-fifo", "folder", "huge", "missing" })
        EXPECT_EQ (readSmallFile (scratch / name, 4096), std::nullopt) << name;
    EXPECT_EQ (readSmallFile ({}, 4096), std::nullopt);
    EXPECT_EQ (readSmallFile (juce::File ("/dev/zero"), 4096), std::nullopt);
}
} // namespace

/*
 * Checks which files the small-file readers accept, using real files, links, FIFOs and folders.
 * readSmallFile takes a path and gives the bytes or nothing, while readSmallFileAt takes a folder
 * descriptor and a name and also tells why nothing was read. The last test lowers the descriptor
 * limit of the whole process for a single call and then restores it.
 */
#include "tests/userfiles/ScratchFolder.h"
#include "userfiles/SmallFileRead.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>

namespace
{
TEST (SmallFileRead, ReadsARegularFileUpToItsLimit)
{
    const ScratchFolder scratch;
    const auto file = scratch / "small";
    ASSERT_TRUE (file.replaceWithText ("12345678"));

    // The limit is inclusive, and a file one byte over it is refused, not cut to seven bytes.
    EXPECT_EQ (readSmallFile (file, 8), "12345678");
    EXPECT_EQ (readSmallFile (file, 7), std::nullopt);
    // An empty file is a successful read of no bytes, distinct from nullopt.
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
    // Grows the file to 2 GiB without writing that data. The cast matters: 2 << 30 does not fit a
    // 32-bit int.
    std::filesystem::resize_file ((scratch / "huge").getFullPathName().toStdString(), std::uintmax_t (2) << 30);

    for (const auto* name : { "link", "dangling", "fifo", "link-to-fifo", "folder", "huge", "missing" })
        EXPECT_EQ (readSmallFile (scratch / name, 4096), std::nullopt) << name;
    EXPECT_EQ (readSmallFile ({}, 4096), std::nullopt);
    // This device never reports an end, so reading until end of file would not return.
    EXPECT_EQ (readSmallFile (juce::File ("/dev/zero"), 4096), std::nullopt);
}
// Read relative to a folder's descriptor, a file is told apart from what is
// no file of ours and from what the system could not read.
TEST (SmallFileRead, ReadAtAFolderSaysWhyNothingWasRead)
{
    const ScratchFolder scratch;
    ASSERT_TRUE ((scratch / "small").replaceWithText ("1234"));
    ScratchFolder::link (scratch / "link", scratch / "small");
    ScratchFolder::fifo (scratch / "fifo");
    ASSERT_TRUE ((scratch / "folder").createDirectory());
    const int folderFd = ::open (scratch.get().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (folderFd, 0);
    const juce::ScopeGuard closeIt { [folderFd] { ::close (folderFd); } };

    using Outcome = SmallFileRead::Outcome;
    const auto read = readSmallFileAt (folderFd, "small", 4);
    EXPECT_EQ (read.outcome, Outcome::read);
    EXPECT_EQ (read.bytes, "1234");
    EXPECT_EQ (readSmallFileAt (folderFd, "small", 3).outcome, Outcome::refused);
    EXPECT_EQ (readSmallFileAt (folderFd, "missing", 4).outcome, Outcome::missing);
    for (const auto* name : { "link", "fifo", "folder" })
        EXPECT_EQ (readSmallFileAt (folderFd, name, 4).outcome, Outcome::refused) << name;

    // No descriptor left to open the file with: the file itself is fine.
    rlimit previous {};
    ASSERT_EQ (::getrlimit (RLIMIT_NOFILE, &previous), 0);
    // dup returns the lowest free number. With 0 to 4 in use that is 5, and a limit of 5 allows
    // only numbers below 5, so the next open fails while folderFd stays usable.
    const int lowestFree = ::dup (0);
    ASSERT_GE (lowestFree, 0);
    ::close (lowestFree);
    // Only the soft limit changes; keeping the hard one lets the process raise it again.
    rlimit none = previous;
    none.rlim_cur = static_cast<rlim_t> (lowestFree);
    ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &none), 0);
    // The result is kept and checked only after the limit is restored, so a failing check can
    // still open files.
    const auto withoutDescriptors = readSmallFileAt (folderFd, "small", 4);
    ::setrlimit (RLIMIT_NOFILE, &previous);
    EXPECT_EQ (withoutDescriptors.outcome, Outcome::failed);
}
} // namespace

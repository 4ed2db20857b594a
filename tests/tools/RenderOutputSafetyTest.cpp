/*
 * Checks which output files a render may touch, by running it in the fixture's folder and looking
 * at what is on disk afterwards. Refused runs must exit with 1, give a reason and leave existing
 * files as they were, which is shown by comparing contents before and after. Accepted runs must
 * replace or create the files with the right length, name and permissions. The tables of cases run
 * in order in one folder, so each case relies on the state the one before it left.
 */
#include "tests/tools/RenderToolFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Every file under the folder with its bytes, to prove a refused run wrote,
// replaced and created nothing.
std::map<juce::String, juce::MemoryBlock> snapshotOf (const juce::File& folder)
{
    // Keyed by relative path, so comparing two maps reveals added, missing and changed files at
    // once.
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        files[f.getRelativePathFrom (folder)] = bytesOf (f);
    return files;
}
} // namespace

TEST_F (RenderToolTest, OutputsThatNameAnInputOrEachOtherAreRefusedBeforeAnythingIsWritten)
{
    writeInput ("in.wav", 2, 2400);
    // An accepted run first, to leave the existing output and the state file that the cases below
    // name.
    ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/old.wav", "--state-out", "{dir}/saved.state" }), 0) << err.str();
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    // A hard link is the same file under another name, which comparing paths cannot reveal. The
    // symbolic link below does the same from a subfolder.
    ASSERT_EQ (link (folder.getChildFile ("in.wav").getFullPathName().toRawUTF8(), folder.getChildFile ("hard.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.getChildFile ("in.wav").createSymbolicLink (folder.getChildFile ("sub/link.wav"), false));

    // The paths through "sub/.." spell one file in two ways. "new.wav" and "x" do not exist yet,
    // so those clashes must be found from the names alone, with no file to look up. The last case
    // names no dry output, yet clashes with it: for "demo.wav" it defaults to "demo-dry.wav".
    const struct
    {
        std::vector<juce::String> args;
        const char* message;
    } cases[] {
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-out", "{dir}/in.wav" }, "--state-out would overwrite the input" },
        { { "{dir}/in.wav", "-o", "{dir}/out.wav", "--loop-png", "{dir}/in.wav" }, "--loop-png would overwrite the input" },
        { { "{dir}/in.wav", "-o", "{dir}/hard.wav" }, "would overwrite the input" },
        { { "{dir}/in.wav", "-o", "{dir}/sub/link.wav" }, "would overwrite the input" },
        { { "{dir}/sub/link.wav", "-o", "{dir}/sub/../in.wav" }, "would overwrite the input" },
        { { "{dir}/in.wav", "-o", "{dir}/old.wav", "--state-out", "{dir}/old.wav" }, "the output (-o) and --state-out name the same file" },
        { { "{dir}/in.wav", "-o", "{dir}/old.wav", "--loop-png", "{dir}/sub/../old.wav" }, "the output (-o) and --loop-png name the same file" },
        { { "{dir}/in.wav", "-o", "{dir}/new.wav", "--loop-png", "{dir}/sub/../new.wav" }, "the output (-o) and --loop-png name the same file" },
        { { "{dir}/in.wav", "-o", "{dir}/new.wav", "--state-out", "{dir}/x", "--loop-png", "{dir}/sub/../x" }, "--state-out and --loop-png" },
        { { "{dir}/in.wav", "-o", "{dir}/new.wav", "--state-in", "{dir}/saved.state", "--loop-png", "{dir}/saved.state" },
          "--loop-png would overwrite the state file" },
        { { "--demo", "-o", "{dir}/demo.wav", "--dry-output", "{dir}/demo.wav" }, "the output (-o) and the dry programme" },
        { { "--demo", "-o", "{dir}/demo.wav", "--state-out", "{dir}/demo-dry.wav" }, "--state-out and the dry programme (--dry-output) name the same file" },
    };
    // Taken after the setup and compared after each case, so a single stray write also fails the
    // cases that follow.
    const auto before = snapshotOf (folder);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        EXPECT_EQ (run (c.args), 1);
        EXPECT_NE (err.str().find (c.message), std::string::npos) << err.str();
        EXPECT_TRUE (snapshotOf (folder) == before);
    }

    // A saved state may be updated in place.
    EXPECT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-in", "{dir}/saved.state", "--state-out", "{dir}/saved.state" }), 0)
        << err.str();
}

TEST_F (RenderToolTest, WriteProtectedOutputsAreReplacedOnlyWithForce)
{
    writeInput ("in.wav", 1, 2400);
    const auto kept = juce::String ("a file the user protected");
    const auto protect = [&] (const char* name) {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (kept);
        // Mode 0444 takes the write permission from everyone, the owner included.
        ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
    };
    protect ("out.wav");
    protect ("out.state");
    protect ("out.png");

    // One case for each kind of output. In the last two the audio goes to an unprotected new file,
    // so the refusal has to come from the secondary output.
    const struct
    {
        std::vector<juce::String> args;
        const char* protectedFile;
    } cases[] {
        { { "{dir}/in.wav", "-o", "{dir}/out.wav" }, "out.wav" },
        { { "{dir}/in.wav", "-o", "{dir}/new.wav", "--state-out", "{dir}/out.state" }, "out.state" },
        { { "{dir}/in.wav", "-o", "{dir}/new.wav", "--loop-png", "{dir}/out.png" }, "out.png" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.protectedFile);
        EXPECT_EQ (run (c.args), 1);
        EXPECT_NE (err.str().find ("write-protected: add --force"), std::string::npos) << err.str();
        EXPECT_EQ (folder.getChildFile (c.protectedFile).loadFileAsString(), kept);
        EXPECT_FALSE (folder.getChildFile ("new.wav").exists()); // refused before the render wrote anything

        // The same command with --force added must succeed, which shows that the protection was
        // the sole obstacle.
        auto forced = c.args;
        forced.push_back ("--force");
        EXPECT_EQ (run (forced), 0) << err.str();
        EXPECT_NE (folder.getChildFile (c.protectedFile).loadFileAsString(), kept);
        // Removed so that the next case's check for an unwritten "new.wav" starts without one.
        folder.getChildFile ("new.wav").deleteFile();
    }
}

TEST_F (RenderToolTest, OutputNamesUpToTheLongestLegalOneAreWritten)
{
    writeInput ("in.wav", 1, 1000);
    // 255 bytes is the usual limit for a file name on Linux. At that length, a temporary named by
    // adding anything to the output's name could not be created.
    for (const int length : { 242, 255 })
    {
        SCOPED_TRACE (length);
        // The four characters of the extension count towards the length; the state file's ".xyz"
        // keeps it the same.
        const auto name = juce::String::repeatedString ("n", length - 4) + ".wav";
        ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/" + name, "--state-out", "{dir}/" + name.replace (".wav", ".xyz") }), 0)
            << err.str();
        EXPECT_EQ (read (name).samples.getNumSamples(), 1000);
        EXPECT_TRUE (folder.getChildFile (name.replace (".wav", ".xyz")).existsAsFile());
    }
}

// A replaced file keeps its permissions, so a private one stays private;
// a new one gets the usual 0666 less the umask.
TEST_F (RenderToolTest, ReplacedOutputsKeepTheirPermissions)
{
    writeInput ("in.wav", 1, 1000);
    const auto modeOf = [&] (const char* name) {
        struct stat info
        {};
        EXPECT_EQ (::stat (folder.getChildFile (name).getFullPathName().toRawUTF8(), &info), 0) << name;
        // Drops the file type and keeps the permission bits with the set-id and sticky bits.
        return info.st_mode & 07777;
    };
    // A known mask makes the expected mode of a new file certain: 0666 less 022 is 0644.
    const auto previousMask = ::umask (022);
    // None of these is 0644, so an output merely created anew would be caught each time. 0664 also
    // has a group write bit that the mask would strip, and 0444 is why the run needs --force.
    for (const mode_t mode : { 0600, 0640, 0664, 0444 })
    {
        SCOPED_TRACE (std::to_string (mode));
        for (const char* name : { "out.wav", "out.state", "out.png" })
        {
            folder.getChildFile (name).replaceWithText ("an earlier file");
            ASSERT_EQ (::chmod (folder.getChildFile (name).getFullPathName().toRawUTF8(), mode), 0);
        }
        ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/out.wav", "--state-out", "{dir}/out.state", "--loop-png", "{dir}/out.png", "--force" }), 0)
            << err.str();
        for (const char* name : { "out.wav", "out.state", "out.png" })
        {
            EXPECT_EQ (modeOf (name), mode) << name;
            // "an earlier file" is 15 bytes long, so another size shows that the content was
            // replaced and the mode did not survive merely because nothing was written.
            EXPECT_NE (folder.getChildFile (name).getSize(), 15) << name; // replaced
        }
    }
    ASSERT_EQ (run ({ "{dir}/in.wav", "-o", "{dir}/new.wav" }), 0) << err.str();
    EXPECT_EQ (modeOf ("new.wav"), 0644u);
    ::umask (previousMask);
}

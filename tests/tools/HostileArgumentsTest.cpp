// File names that are not UTF-8 reach the render tool as raw bytes: each is
// refused with a message before JUCE builds a string of it.
#include "tests/support/HostileText.h"
#include "tests/tools/ChildProcess.h"
#include "tests/tools/RenderToolFixture.h"

#include <cstdio>
#include <sys/stat.h>

namespace
{
// How the message shows bytes that are no text: printable ASCII as it is, the rest as \xNN.
std::string shown (std::string_view bytes)
{
    std::string text;
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char> (c);
        char hex[5];
        std::snprintf (hex, sizeof (hex), "\\x%02x", byte);
        text += byte >= 0x20 && byte < 0x7f ? std::string (1, c) : std::string (hex);
    }
    return text;
}
} // namespace

TEST_F (RenderToolTest, ArgumentsThatAreNotUtf8AreRefusedWithAMessage)
{
    writeInput ("in.wav", 1, 1000);
    const std::string dir = folder.getFullPathName().toStdString(), in = dir + "/in.wav", errors = dir + "/errors.txt";
    // Each name in one of the places a file name goes, in turn.
    size_t turn = 0;
    for (const auto& hostile : testsupport::invalidUtf8Texts)
    {
        SCOPED_TRACE (hostile.what);
        const std::string name = dir + "/" + std::string (hostile.bytes);
        const std::vector<std::vector<std::string>> places { { name, "-o", dir + "/out.wav" },
                                                             { in, "-o", name },
                                                             { in, "-o", dir + "/out.wav", "--state-in", name },
                                                             { in, "-o", dir + "/out.wav", "--loop-png", name } };
        auto argv = places[turn++ % places.size()];
        argv.insert (argv.begin(), EMBERLINE_RENDER_PROGRAM);
        const auto run = runChild (argv, errors);
        ASSERT_TRUE (WIFEXITED (run.status)) << "ended by signal " << WTERMSIG (run.status);
        EXPECT_EQ (WEXITSTATUS (run.status), 2);
        EXPECT_NE (run.errors.find (shown (hostile.bytes) + "\") is not valid UTF-8"), std::string::npos) << run.errors;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }

    // Relative names are read against the working folder, whose name is text too.
    // (Removed before anything else: JUCE would list it when the test folder goes.)
    const auto latin1Folder = dir + "/r\xe9sum\xe9";
    ASSERT_EQ (::mkdir (latin1Folder.c_str(), 0700), 0);
    const auto run = runChild ({ EMBERLINE_RENDER_PROGRAM, in, "-o", "out.wav" }, errors, { latin1Folder });
    const bool wroteThere = ::rmdir (latin1Folder.c_str()) != 0;
    ASSERT_FALSE (wroteThere) << "the render wrote into the folder";
    ASSERT_TRUE (WIFEXITED (run.status)) << "ended by signal " << WTERMSIG (run.status);
    EXPECT_EQ (WEXITSTATUS (run.status), 2);
    EXPECT_NE (run.errors.find ("current folder's path"), std::string::npos) << run.errors;
}

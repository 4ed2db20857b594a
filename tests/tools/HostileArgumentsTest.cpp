// File names that are not UTF-8 reach the render tool as raw bytes: each is
// refused with a message before JUCE builds a string of it.
#include "tests/tools/ChildProcess.h"
#include "tests/tools/RenderToolFixture.h"

#include <sys/stat.h>

namespace
{
// Names a file system allows but UTF-8 does not.
const struct
{
    const char* what;
    std::string name;
    const char* shown; // as the message shows the bytes
} hostileNames[] {
    { "Latin-1", "caf\xe9.wav", "caf\\xe9.wav" },
    { "overlong slash", "a\xc0\xaf"
                        "b.wav",
      "a\\xc0\\xafb.wav" },
    { "lone surrogate", "\xed\xa0\x80.wav", "\\xed\\xa0\\x80.wav" },
    { "cut-off sequence", "x\xe2\x82", "x\\xe2\\x82" },
    { "past U+10FFFF", "\xf4\x90\x80\x80.wav", "\\xf4\\x90\\x80\\x80.wav" },
};
} // namespace

TEST_F (RenderToolTest, ArgumentsThatAreNotUtf8AreRefusedWithAMessage)
{
    writeInput ("in.wav", 1, 1000);
    const std::string dir = folder.getFullPathName().toStdString(), in = dir + "/in.wav", errors = dir + "/errors.txt";
    for (const auto& hostile : hostileNames)
    {
        SCOPED_TRACE (hostile.what);
        const std::string name = dir + "/" + hostile.name;
        for (const auto& args : std::vector<std::vector<std::string>> { { name, "-o", dir + "/out.wav" },
                                                                        { in, "-o", name },
                                                                        { in, "-o", dir + "/out.wav", "--state-in", name },
                                                                        { in, "-o", dir + "/out.wav", "--loop-png", name } })
        {
            auto argv = args;
            argv.insert (argv.begin(), EMBERLINE_RENDER_PROGRAM);
            const auto run = runChild (argv, errors);
            ASSERT_TRUE (WIFEXITED (run.status)) << "ended by signal " << WTERMSIG (run.status);
            EXPECT_EQ (WEXITSTATUS (run.status), 2);
            EXPECT_NE (run.errors.find ("is not valid UTF-8"), std::string::npos) << run.errors;
            EXPECT_NE (run.errors.find (hostile.shown), std::string::npos) << run.errors;
            EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
        }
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

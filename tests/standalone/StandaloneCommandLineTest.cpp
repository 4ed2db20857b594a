// `emberline` answers --help and --version and refuses anything else before
// the application starts; the real program does so without a display and
// without writing a settings file.
#include "standalone/CommandLine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
struct CommandLineCase
{
    std::vector<const char*> args; // after the program's name
    std::optional<int> status;
    const char* out; // the start of what is printed on standard output
    const char* err; // text standard error holds
};

TEST (StandaloneCommandLine, AnswersHelpAndVersionAndRefusesEverythingElse)
{
    const CommandLineCase cases[] = {
        { {}, std::nullopt, "", "" },
        { { "--help" }, 0, "Usage: emberline [--help | --version]\n", "" },
        { { "-h" }, 0, "Usage: emberline", "" },
        { { "song.wav", "--help" }, 0, "Usage: emberline", "" },
        { { "--version" }, 0, "CorvaneModel Emberline 9.8.7\n", "" },
        { { "--verbose" }, 2, "", "unknown option '--verbose' (see emberline --help)" },
        { { "song.wav" }, 2, "", "unexpected argument 'song.wav'" },
        { { "--version", "extra" }, 2, "", "unexpected argument 'extra'" },
        { { "-" }, 2, "", "unknown option '-'" },
    };
    for (const auto& c : cases)
    {
        std::vector<const char*> argv { "emberline" };
        argv.insert (argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE (argv.size() > 1 ? argv[1] : "no arguments");

        std::ostringstream out, err;
        EXPECT_EQ (emberline::answerCommandLine (static_cast<int> (argv.size()), argv.data(), "9.8.7", out, err), c.status);
        EXPECT_EQ (out.str().rfind (c.out, 0), 0u) << out.str();
        EXPECT_NE (err.str().find (c.err), std::string::npos) << err.str();
        if (c.status == 0 || ! c.status)
        {
            EXPECT_TRUE (err.str().empty()) << err.str();
        }
        else
        {
            EXPECT_TRUE (out.str().empty()) << out.str();
        }
    }
}

// The built program, without a display, in an empty home: its answers come
// before JUCE starts, so nothing is written there.
TEST (StandaloneCommandLine, TheProgramAnswersWithoutOpeningAnythingAndWritesNoSettings)
{
    char scratch[] = "/tmp/standalone-command-line-XXXXXX";
    ASSERT_NE (::mkdtemp (scratch), nullptr);
    const std::filesystem::path home (scratch);

    const auto run = [&] (const std::string& args, std::string& output) {
        const auto command = "env -u DISPLAY HOME='" + home.string() + "' XDG_CONFIG_HOME='" + (home / "config").string()
            + "' timeout 20 '" EMBERLINE_STANDALONE "' " + args + " 2>&1";
        output.clear();
        FILE* pipe = ::popen (command.c_str(), "r");
        if (pipe == nullptr)
            return -1;
        std::array<char, 512> buffer {};
        for (size_t n; (n = std::fread (buffer.data(), 1, buffer.size(), pipe)) > 0;)
            output.append (buffer.data(), n);
        const int status = ::pclose (pipe);
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    };

    std::string output;
    EXPECT_EQ (run ("--help", output), 0);
    EXPECT_EQ (output.rfind ("Usage: emberline", 0), 0u) << output;
    EXPECT_EQ (run ("--version", output), 0);
    EXPECT_EQ (output.rfind ("CorvaneModel Emberline ", 0), 0u) << output;
    EXPECT_EQ (run ("--no-such-option", output), 2);
    EXPECT_NE (output.find ("unknown option '--no-such-option'"), std::string::npos) << output;

    EXPECT_TRUE (std::filesystem::is_empty (home)) << "the program wrote into its home folder";
    std::filesystem::remove_all (home);
}
} // namespace

// The Standalone's window keeps the editor's limits (a square of 450 to 1200
// pixels, plus the window's title bar and border) when the window system
// resizes it, and gives a window manager those limits. The Standalone runs on
// a private Xvfb without a window manager, where nothing but the window itself
// holds it to its limits; standalone_window_probe does the resizing.
#include "tests/standalone/ProcessInHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int openingSide = 600; // the editor's size in a fresh home
constexpr int minimumSide = 450;
constexpr int maximumSide = 1200;

struct Size
{
    int width = 0;
    int height = 0;
};

struct ResizeCase
{
    const char* name;
    Size asked;
    int side; // the editor's side the window must settle at; 0: any within the limits
};

struct ProbeRun
{
    int status = -1;
    std::string output;
};

// Runs argv with HOME and XDG_CONFIG_HOME in home, collecting its output.
ProbeRun run (const std::vector<std::string>& argv, const std::filesystem::path& home)
{
    int pipeEnds[2];
    if (::pipe (pipeEnds) != 0)
        return {};
    ::fcntl (pipeEnds[0], F_SETFD, FD_CLOEXEC);
    const pid_t pid = startInHome (argv, home, pipeEnds[1]);
    ::close (pipeEnds[1]);

    ProbeRun result;
    char buffer[512];
    for (ssize_t n; (n = ::read (pipeEnds[0], buffer, sizeof (buffer))) > 0;)
        result.output.append (buffer, static_cast<size_t> (n));
    ::close (pipeEnds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid (pid, &status, 0) == pid && WIFEXITED (status))
        result.status = WEXITSTATUS (status);
    return result;
}

TEST (StandaloneWindow, ResizedFromOutsideItKeepsTheEditorsSquareLimitsAndGivesThemToTheWindowManager)
{
    const ResizeCase cases[] = {
        { "a window manager's 300 x 300", { 300, 300 }, minimumSide },
        { "larger than the editor may grow", { 5000, 5000 }, maximumSide },
        { "wide", { 900, 500 }, 0 },
        { "tall", { 480, 1000 }, 0 },
    };

    std::vector<std::string> command { "xvfb-run", "-a", "-s", "-screen 0 2560x2048x24", STANDALONE_WINDOW_PROBE,
                                       EMBERLINE_STANDALONE };
    for (const auto& c : cases)
        command.push_back (std::to_string (c.asked.width) + "x" + std::to_string (c.asked.height));

    char scratch[] = "/tmp/standalone-window-XXXXXX";
    ASSERT_NE (::mkdtemp (scratch), nullptr);
    const std::filesystem::path home (scratch);

    // xvfb-run's own failure (another display started at the same number at
    // the same moment) is no verdict on the window: tried again.
    ProbeRun probe;
    for (int attempt = 0; attempt < 3 && (probe.status < 0 || (probe.status != 0 && probe.status < 10)); ++attempt)
        probe = run (command, home);
    std::filesystem::remove_all (home);
    ASSERT_EQ (probe.status, 0) << "10: bad arguments, 11: no display, 12: no window at rest with its limits\n" << probe.output;

    std::istringstream lines (probe.output);
    std::string word;
    Size opened;
    lines >> word >> opened.width >> opened.height;
    ASSERT_EQ (word, "opened") << probe.output;
    // What the window adds to the editor: title bar and border.
    const Size frame { opened.width - openingSide, opened.height - openingSide };
    ASSERT_GT (frame.height, 0) << probe.output;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Size asked, got;
        std::string gotWord;
        lines >> word >> asked.width >> asked.height >> gotWord >> got.width >> got.height;
        ASSERT_EQ (word, "asked") << probe.output;
        const int side = got.width - frame.width;
        EXPECT_EQ (got.height - frame.height, side) << "the editor stays square";
        EXPECT_GE (side, minimumSide);
        EXPECT_LE (side, maximumSide);
        if (c.side > 0)
        {
            EXPECT_EQ (side, c.side);
        }
    }

    Size least, most;
    lines >> word >> least.width >> least.height >> most.width >> most.height;
    ASSERT_EQ (word, "hints") << probe.output;
    EXPECT_EQ (least.width, frame.width + minimumSide);
    EXPECT_EQ (least.height, frame.height + minimumSide);
    EXPECT_EQ (most.width, frame.width + maximumSide);
    EXPECT_EQ (most.height, frame.height + maximumSide);
}
} // namespace

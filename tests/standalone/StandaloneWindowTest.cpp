// The Standalone's window keeps the editor's limits (a square of 450 to 1200
// pixels, plus the window's title bar and border) when the window system
// resizes it, and gives a window manager those limits. The Standalone runs on
// a private Xvfb without a window manager, where nothing but the window itself
// holds it to its limits; standalone_window_probe does the resizing.
#include "tests/standalone/ProcessInHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    unsigned int at (int x, int y) const
    {
        const auto* p = &rgb[(static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)) * 3];
        return (static_cast<unsigned int> (p[0]) << 16) | (static_cast<unsigned int> (p[1]) << 8) | p[2];
    }
};

// A binary PPM as the probe writes it; empty when it is not one.
Picture readPicture (const std::filesystem::path& path)
{
    std::ifstream file (path, std::ios::binary);
    std::string magic;
    Picture picture;
    int depth = 0;
    file >> magic >> picture.width >> picture.height >> depth;
    file.get();
    if (! file || magic != "P6" || depth != 255 || picture.width <= 0 || picture.height <= 0 || picture.width > 4096
        || picture.height > 4096)
        return {};
    picture.rgb.resize (static_cast<size_t> (picture.width) * static_cast<size_t> (picture.height) * 3);
    file.read (reinterpret_cast<char*> (picture.rgb.data()), static_cast<std::streamsize> (picture.rgb.size()));
    return file ? picture : Picture {};
}

TEST (StandaloneWindow, GivenMoreThanTheEditorMayTakeItCentresTheEditorOnTheSkinsFaceplateColour)
{
    // A window manager that maximises the window gives it this size, however
    // often the window asks for its own.
    constexpr Size maximised { 1700, 1500 };
    struct SkinCase
    {
        const char* name;
        const char* preferences; // the skin choice in the home's preferences; null: none (Vintage)
        unsigned int faceplate;
    };
    const SkinCase cases[] = {
        { "Vintage", nullptr, 0x0a0a0a },
        { "Modern", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"vintageSkin\" val=\"0\"/>\n</PROPERTIES>\n",
          0x121110 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        char scratch[] = "/tmp/standalone-window-XXXXXX";
        ASSERT_NE (::mkdtemp (scratch), nullptr);
        const std::filesystem::path home (scratch);
        if (c.preferences != nullptr)
        {
            std::filesystem::create_directories (home / "config" / "Ashgrove Plugins");
            std::ofstream (home / "config" / "Ashgrove Plugins" / "CorvaneModel Emberline.settings") << c.preferences;
        }
        const auto picturePath = home / "window.ppm";
        const std::vector<std::string> command { "xvfb-run", "-a", "-s", "-screen 0 2560x2048x24", STANDALONE_WINDOW_PROBE,
                                                 EMBERLINE_STANDALONE, "--insist",
                                                 std::to_string (maximised.width) + "x" + std::to_string (maximised.height),
                                                 picturePath.string() };
        ProbeRun probe;
        for (int attempt = 0; attempt < 3 && (probe.status < 0 || (probe.status != 0 && probe.status < 10)); ++attempt)
            probe = run (command, home);
        const auto picture = readPicture (picturePath);
        std::filesystem::remove_all (home);
        ASSERT_EQ (probe.status, 0) << "10: bad arguments, 11: no display, 12: no window at rest, 13: no picture\n"
                                    << probe.output;

        std::istringstream lines (probe.output);
        std::string word;
        Size opened, insisted, got;
        lines >> word >> opened.width >> opened.height;
        ASSERT_EQ (word, "opened") << probe.output;
        lines >> word >> insisted.width >> insisted.height >> word >> got.width >> got.height;
        ASSERT_EQ (word, "got") << probe.output;
        EXPECT_EQ (got.width, maximised.width) << "the window takes the window manager's size";
        EXPECT_EQ (got.height, maximised.height);
        ASSERT_EQ (picture.width, got.width);
        ASSERT_EQ (picture.height, got.height);

        // The window's border is as wide on every side; below the title bar
        // the editor's surround starts.
        const int border = (opened.width - openingSide) / 2;
        int top = 0;
        while (top < picture.height && picture.at (border + 1, top) != c.faceplate)
            ++top;
        ASSERT_LT (top, opened.height - openingSide) << "no faceplate colour beside the editor";

        // Everything around the editor (and JUCE's bar above it that tells
        // of a muted input) is the faceplate colour: the rest lies inside
        // the bounds of what is not.
        int left = picture.width, right = 0, upper = picture.height, lower = 0;
        for (int y = top; y < picture.height - border; ++y)
            for (int x = border; x < picture.width - border; ++x)
                if (picture.at (x, y) != c.faceplate)
                {
                    left = std::min (left, x);
                    right = std::max (right, x + 1);
                    upper = std::min (upper, y);
                    lower = std::max (lower, y + 1);
                }
        ASSERT_LT (left, right);
        EXPECT_EQ (right - left, maximumSide) << "the editor at its largest";
        EXPECT_GE (lower - upper, maximumSide);
        EXPECT_LE (lower - upper, maximumSide + 40);
        EXPECT_NEAR (left - border, picture.width - border - right, 1) << "centred across";
        EXPECT_NEAR (upper - top, picture.height - border - lower, 1) << "centred down";

        // Let go and given a size the editor cannot fill, the window keeps
        // the editor's square again instead of surrounding it.
        Size restored;
        lines >> word >> restored.width >> restored.height >> word >> got.width >> got.height;
        ASSERT_EQ (word, "got") << probe.output;
        const Size frame { opened.width - openingSide, opened.height - openingSide };
        EXPECT_EQ (got.width - frame.width, got.height - frame.height) << probe.output;
    }
}
} // namespace

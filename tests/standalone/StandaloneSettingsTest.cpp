// The Standalone started on a settings file whose values JUCE would parse or
// decode into a hang, a stack overflow or an abort: it sets the file aside,
// starts from its defaults and quits when asked. It runs without a display
// (windowless, as it does on a headless machine), so no X server is needed.
#include "tests/standalone/ProcessInHome.h"
#include "tests/support/DamagedSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string bytesOf (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

// The file the settings were renamed to, once there is one.
fs::path setAsideIn (const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator (folder))
        if (entry.path().filename().string().rfind ("CorvaneModel Emberline.settings.unreadable-", 0) == 0)
            return entry.path();
    return {};
}

// Waits for the child to end; false when it has not within the bound.
bool ended (pid_t pid, int& status, std::chrono::seconds bound)
{
    for (const auto giveUpAt = std::chrono::steady_clock::now() + bound; std::chrono::steady_clock::now() < giveUpAt;)
    {
        if (::waitpid (pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for (20ms);
    }
    return false;
}

TEST (StandaloneSettings, DamagedValuesAreSetAsideAndTheStandaloneStartsAndQuits)
{
    for (const auto& damaged : testsupport::damagedSettings())
    {
        SCOPED_TRACE (damaged.name);
        char scratch[] = "/tmp/standalone-settings-XXXXXX";
        ASSERT_NE (::mkdtemp (scratch), nullptr);
        const fs::path home (scratch);
        const auto config = home / "config";
        fs::create_directories (config);
        std::ofstream (config / "CorvaneModel Emberline.settings", std::ios::binary) << damaged.bytes;

        const pid_t pid = startInHome ({ EMBERLINE_STANDALONE }, home, -1, { "DISPLAY", "WAYLAND_DISPLAY" });
        ASSERT_GT (pid, 0);

        // Set aside in the application's constructor, after JUCE has taken
        // over SIGINT; the settings are read right after.
        fs::path aside;
        for (const auto giveUpAt = std::chrono::steady_clock::now() + 30s; aside.empty() && std::chrono::steady_clock::now() < giveUpAt;)
        {
            std::this_thread::sleep_for (20ms);
            aside = setAsideIn (config);
        }
        std::this_thread::sleep_for (1s);
        ::kill (pid, SIGINT);
        int status = 0;
        const bool quit = ended (pid, status, 30s);
        if (! quit)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
        }

        EXPECT_TRUE (quit) << "the Standalone hung";
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "the Standalone crashed or failed (status " << status << ")";
        ASSERT_FALSE (aside.empty()) << "the settings were not set aside";
        EXPECT_EQ (bytesOf (aside), damaged.bytes);
        fs::remove_all (home);
    }
}
} // namespace

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// The main of every test program that uses JUCE: this thread becomes JUCE's
// message thread (headless, no display needed). The home folder points at an
// empty temporary one, and the configuration folder is the default one in it,
// so no test reads or writes the user's files (feedback folder, preferences)
// and a test host finds only the plug-ins just built,
// never ones installed in ~/.lv2. Loopback requests go straight to the
// tests' own servers.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    char home[] = "/tmp/emberline-test-home-XXXXXX";
    if (mkdtemp (home) == nullptr || setenv ("HOME", home, 1) != 0 || unsetenv ("XDG_CONFIG_HOME") != 0)
        return 1;
    setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv ("no_proxy", "127.0.0.1,localhost", 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all (home);
    return result;
}

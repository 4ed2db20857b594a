#include "tests/feedback/FeedbackTestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

// JUCE's message manager (needed by the processors) runs headless. The home
// folder is pointed at a temporary one, so no test can touch the user's real
// feedback folder.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const testsupport::TemporaryFolder home;
    ::setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);

    // Loopback requests must reach the test server directly.
    ::setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
    ::setenv ("no_proxy", "127.0.0.1,localhost", 1);

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}

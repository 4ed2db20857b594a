#include "SnapshotTool.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

int main (int argc, char** argv)
{
    // Opening an editor records a first run in the user's feedback folder and
    // starts the feedback sender; a snapshot is no such opening, so the tool
    // runs in an empty temporary home of its own.
    char home[] = "/tmp/emberline-snapshot-XXXXXX";
    if (mkdtemp (home) == nullptr || setenv ("HOME", home, 1) != 0 || unsetenv ("XDG_CONFIG_HOME") != 0)
    {
        std::cerr << "emberline-snapshot: cannot create a temporary folder in /tmp\n";
        return 1;
    }

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        std::vector<juce::String> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back (juce::CharPointer_UTF8 (argv[i]));
        result = runSnapshotTool (args, std::cout, std::cerr);
    }
    std::filesystem::remove_all (home);
    return result;
}

/*
 * Runs the snapshot tool as a process, turning a failed setup or unusable argument text into an
 * exit code before the tool starts.
 */
#include "CommandLineText.h"
#include "HeadlessEditor.h"
#include "SnapshotTool.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    const TemporaryHome home;
    if (! home.isReady())
    {
        std::cerr << "emberline-snapshot: cannot create a temporary folder in /tmp\n";
        return 1;
    }

    // Declared after the home, so JUCE shuts down before it is destroyed.
    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<juce::String> args;
    if (std::string error; ! commandLineText (argc, argv, args, error))
    {
        std::cerr << "emberline-snapshot: " << error << "\n";
        return 2;
    }
    return runSnapshotTool (args, std::cout, std::cerr);
}

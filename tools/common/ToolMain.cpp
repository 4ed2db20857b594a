/*
 * Readies the process before the tool runs: the file-size signal is ignored first, JUCE is
 * initialised by a local object that lives until the tool has returned, and a bad argument ends
 * the run before the tool is called.
 */
#include "ToolMain.h"

#include "CommandLineText.h"
#include "InterruptCleanup.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

int runToolMain (const char* name, int argc, char** argv,
                 const std::function<int (const std::vector<juce::String>& args, bool interactive)>& tool)
{
    std::signal (SIGXFSZ, SIG_IGN);
    const juce::ScopedJuceInitialiser_GUI juce;
    removeTemporariesOnInterrupt();
    std::vector<juce::String> args;
    if (std::string error; ! commandLineText (argc, argv, args, error))
    {
        std::cerr << name << ": " << error << "\n";
        return 2;
    }
    return tool (args, isatty (STDERR_FILENO) != 0);
}

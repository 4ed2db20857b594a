#include "InterruptCleanup.h"
#include "MeasureTool.h"
#include "ProcessorSystem.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

int main (int argc, char** argv)
{
    // Past a file-size limit a write then fails like one on a full disk, and
    // is reported and cleaned up, instead of the process being killed.
    std::signal (SIGXFSZ, SIG_IGN);
    // The processor's parameter machinery expects JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    removeTemporariesOnInterrupt();
    std::vector<juce::String> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back (juce::CharPointer_UTF8 (argv[i]));
    return runMeasureTool (args, std::cout, std::cerr, isatty (STDERR_FILENO) != 0, runProcessor);
}

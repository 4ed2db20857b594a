// The Standalone's entry point in place of JUCE's: the command line is answered
// before JUCE starts, so `emberline --help` connects to no display and opens no
// audio device.
#include "standalone/CommandLine.h"

#include <juce_events/juce_events.h>

#include <iostream>

juce::JUCEApplicationBase* juce_CreateApplication();

int main (int argc, char* argv[])
{
    if (const auto status = emberline::answerCommandLine (argc, argv, JucePlugin_VersionString, std::cout, std::cerr))
        return *status;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}

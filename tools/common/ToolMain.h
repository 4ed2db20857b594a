#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// The main of a command-line tool that drives the processor and writes files:
// a write past a file-size limit fails like one on a full disk instead of
// killing the process, JUCE's message manager exists (the processor's
// parameters expect it), an interrupted run removes its temporary files, and
// the tool gets its arguments as checked text (commandLineText; otherwise
// `name` reports the bad one and the exit code is 2) and whether a person
// watches stderr (for a progress line). Returns the tool's exit code.
int runToolMain (const char* name, int argc, char** argv,
                 const std::function<int (const std::vector<juce::String>& args, bool interactive)>& tool);

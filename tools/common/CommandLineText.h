#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// A tool's command line as text. Arguments are bytes, and JUCE's UTF-8
// constructors take invalid UTF-8 for granted (and corrupt the heap on it),
// so each argument is checked first, and so is the name of the working
// folder, which every relative path is read against.

// False, with a message naming the argument (its other bytes shown as \xNN),
// when an argument or the working folder's name is not valid UTF-8.
bool commandLineText (int argc, const char* const* argv, std::vector<juce::String>& args, std::string& error);

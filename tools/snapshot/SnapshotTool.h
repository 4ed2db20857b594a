#pragma once

#include <juce_core/juce_core.h>

#include <iosfwd>
#include <vector>

// emberline-snapshot as a function, so tests can run it in-process: returns
// the process exit code (0 success, 1 failure, 2 unusable arguments) and
// writes messages to `out` and `err`.
int runSnapshotTool (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err);

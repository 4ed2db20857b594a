#pragma once

#include "Measurements.h"

#include <juce_core/juce_core.h>

#include <iosfwd>
#include <vector>

// emberline-measure as a function, so tests can run it in-process: returns
// the process exit code (0 success, 1 failure, 2 unusable arguments) and
// writes messages to `out` and `err`. `interactive` enables the progress
// line. `system` is what is measured: the processor (runProcessor) for the
// tool itself.
int runMeasureTool (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err, bool interactive,
                    const SystemUnderTest& system);

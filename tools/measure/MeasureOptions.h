#pragma once

#include "Measurements.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the user asked emberline-measure to do.
struct MeasureOptions
{
    MeasurePlan plan;
    juce::String folderPath;
    bool json = false;
    bool replaceWriteProtected = false; // --force, as cp -f
    bool showHelp = false;
};

struct ParsedMeasureOptions
{
    MeasureOptions options;
    juce::String error; // non-empty: the arguments were unusable
};

ParsedMeasureOptions parseMeasureOptions (const std::vector<juce::String>& args);
juce::String measureUsage();

#pragma once

#include "Measurements.h"

#include <juce_core/juce_core.h>

// The measurements as text: CSV tables (one header line, with units), the
// summary as JSON or as lines for a person.

juce::String characterName (int character);

juce::String responseCsv (const MeasurePlan& plan, const MeasureResults& results);
juce::String thdCsv (const MeasurePlan& plan, const MeasureResults& results);
juce::String aliasingCsv (const MeasurePlan& plan, const MeasureResults& results);
juce::String latencyCsv (const MeasurePlan& plan, const MeasureResults& results);

// How long the run took.
struct RunCost
{
    double wallSeconds = 0.0, cpuSeconds = 0.0;
};

juce::String summaryJson (const MeasurePlan& plan, const MeasureResults& results, const RunCost& cost, const juce::StringArray& files);
juce::String summaryText (const MeasurePlan& plan, const MeasureResults& results, const RunCost& cost, const juce::StringArray& files);

#pragma once

#include "Measurements.h"

#include <juce_core/juce_core.h>

// The measurements drawn in the look of the render tool's B-H loop picture
// (PlotCanvas). Each returns false with a message when the file could not be
// written.

// Gain (or phase) against frequency: one colour per character, one dash per level.
bool writeResponsePlot (const MeasurePlan& plan, const MeasureResults& results, bool phase, const juce::File& file, juce::String& error);

// THD against level at one frequency: one colour per character, one dash per Hysteresis setting.
bool writeThdPlot (const MeasurePlan& plan, const MeasureResults& results, double frequency, const juce::File& file, juce::String& error);

// Harmonics 2 to 9 against level for one character and frequency, at the first Hysteresis setting.
bool writeHarmonicsPlot (const MeasurePlan& plan, const MeasureResults& results, int character, double frequency, const juce::File& file,
                         juce::String& error);

// The spectrum of the aliasing tone with oversampling off and 4x, for one character.
bool writeAliasingPlot (const MeasurePlan& plan, const MeasureResults& results, int character, const juce::File& file, juce::String& error);

#pragma once

#include "dsp/ScopeFifo.h"

#include <juce_core/juce_core.h>

#include <vector>

// Draws the core's B-H loop (flux density against field strength) as a PNG
// with labelled, ticked axes. Returns false with a message on failure.
bool writeLoopPng (const std::vector<corvane::ScopePair>& loop, const juce::String& title, const juce::File& file,
                   juce::String& error);

#pragma once

#include "LoopTrace.h"

#include <juce_core/juce_core.h>


// Draws the core's B-H loop (flux density against field strength) as a PNG
// with labelled, ticked axes. Returns false with a message on failure.
bool writeLoopPng (const LoopTrace& loop, const juce::String& title, const juce::File& file,
                   juce::String& error);

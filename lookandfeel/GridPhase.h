#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How far past a physical pixel corner of its window (0..1 each way) the
// origin of `component` lies when it is painted at physical pixel scale
// `scale`; the window's own origin lies on a corner. A component inside the
// scaled design space sits between pixels at most sizes.
juce::Point<float> gridPhase (const juce::Component& component, float scale);

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Both skins lay a knob out alike: the dial from 16 down to 40 above the
// bottom, an 88 x 21 value box centred under it.
juce::Slider::SliderLayout knobSliderLayout (const juce::Slider&);

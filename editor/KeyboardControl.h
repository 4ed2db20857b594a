#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keys the editor's controls answer beyond JUCE's own.
namespace KeyboardControl
{
// Space presses `button` while it holds the keyboard focus, as Return does.
void pressOnSpace (juce::Button& button);

// Return on a focused `slider` opens its value box for typing. The box itself
// is then no Tab stop of its own (JUCE makes an editable box one, and opens it
// when Tab lands there), so a knob is one stop; clicking the value still
// opens it. The box is made anew when the slider's look and feel, colours or
// text box style change: call again after those.
void typeValueOnReturn (juce::Slider& slider);
} // namespace KeyboardControl

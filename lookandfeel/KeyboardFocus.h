#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Focus outlines show only where the focus arrived by keyboard. The editor
// notes how the user last moved the focus (Tab, or a click); the painters ask
// here before outlining a focused control. One note serves the process, as a
// user has one keyboard and one mouse.
namespace KeyboardFocus
{
// Records the user's latest way of moving the focus: true for Tab, false for
// a click. A change repaints the focused component, so its outline follows.
void noteMovedByKeyboard (bool byKeyboard);

// Whether `component` (or, with includeChildren, a child of it) holds the
// keyboard focus and it came there by keyboard.
bool showsOutline (const juce::Component& component, bool includeChildren = true);
} // namespace KeyboardFocus

/*
 * One process-wide flag gates the focus outlines, and flipping it repaints the focused component.
 */
#include "lookandfeel/KeyboardFocus.h"

namespace KeyboardFocus
{
namespace
{
bool movedByKeyboard = false;
} // namespace

void noteMovedByKeyboard (bool byKeyboard)
{
    // Without this, each further click would repaint the focused component for nothing.
    if (movedByKeyboard == byKeyboard)
        return;

    movedByKeyboard = byKeyboard;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->repaint();
}

bool showsOutline (const juce::Component& component, bool includeChildren)
{
    return movedByKeyboard && component.hasKeyboardFocus (includeChildren);
}
} // namespace KeyboardFocus

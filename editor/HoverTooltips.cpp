/*
 * The window is made when the pointer enters the watched component or a child, and dropped by a
 * deferred check after it leaves.
 */
#include "editor/HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& editorToWatch, int delay)
    : editor (editorToWatch),
      delayMs (delay)
{
    editor.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    cancelPendingUpdate();
    editor.removeMouseListener (this);
    window.reset();
}

void HoverTooltips::setLookAndFeel (juce::LookAndFeel* look)
{
    // Remembered even without a window, so the next one made gets it too.
    lookAndFeel = look;
    if (window != nullptr)
        window->setLookAndFeel (lookAndFeel);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    // Entering a neighbouring control overrides the check its predecessor's exit queued.
    cancelPendingUpdate();
    if (window != nullptr)
        return;
    window = std::make_unique<juce::TooltipWindow> (&editor, delayMs);
    window->setLookAndFeel (lookAndFeel);
}

void HoverTooltips::mouseExit (const juce::MouseEvent&)
{
    triggerAsyncUpdate();
}

void HoverTooltips::handleAsyncUpdate()
{
    if (! editor.isMouseOverOrDragging (true))
        window.reset();
}

/*
 * Collects the rectangles JUCE reports as invalidated in a component, then repaints just those
 * into an image, adding to the totals before the list is emptied.
 */
#include "RepaintLog.h"

RepaintLog& RepaintLog::attachTo (juce::Component& component)
{
    component.setVisible (true);
    auto* log = new RepaintLog (component);
    component.setCachedComponentImage (log);
    return *log;
}

bool RepaintLog::invalidateAll()
{
    dirty.add (component.getLocalBounds());
    return true;
}

bool RepaintLog::invalidate (const juce::Rectangle<int>& area)
{
    // Clipped to the bounds, so that pixels outside the component never reach the totals or the
    // renderer's clip.
    dirty.add (area.getIntersection (component.getLocalBounds()));
    return true;
}

void RepaintLog::paintInvalidated (juce::Image& frame)
{
    if (! dirty.isEmpty())
    {
        // The list keeps its rectangles apart, so their areas add up.
        ++painted.paints;
        for (const auto& area : dirty)
            painted.pixels += static_cast<juce::int64> (area.getWidth()) * area.getHeight();
        juce::LowLevelGraphicsSoftwareRenderer renderer (frame, {}, dirty);
        juce::Graphics g (renderer);
        component.paintEntireComponent (g, true);
    }
    dirty.clear();
}

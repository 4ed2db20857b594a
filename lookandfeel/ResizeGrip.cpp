/*
 * Draws the grip with one lambda run once or twice, so shadow and strokes share the same three
 * diagonals.
 */
#include "lookandfeel/ResizeGrip.h"

void drawResizeGrip (juce::Graphics& g, float right, float bottom, juce::Colour stroke, juce::Colour shadow)
{
    constexpr float reaches[] { 3.0f, 6.5f, 10.0f };
    constexpr float shadowOffset = 0.75f;

    const auto strokes = [&] (juce::Colour colour, float offset)
    {
        g.setColour (colour);
        // d = 10 joins (right - 10, bottom) to (right, bottom - 10).
        for (const float d : reaches)
            g.drawLine (right - d + offset, bottom + offset, right + offset, bottom - d + offset, 1.0f);
    };
    if (! shadow.isTransparent())
        strokes (shadow, shadowOffset);
    strokes (stroke, 0.0f);
}

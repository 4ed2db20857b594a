#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's resize grip as both skins draw it: three short diagonal
// strokes in the last ten units before the corner (right, bottom), where
// neither the Vintage faceplate's screw nor the Modern scope reaches. A
// shadow, when not transparent, is drawn first, offset down and right, so the
// strokes read as engraved.
void drawResizeGrip (juce::Graphics& g, float right, float bottom, juce::Colour stroke, juce::Colour shadow);

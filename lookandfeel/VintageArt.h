#pragma once

#include "images/FilmStrip.h"

#include <juce_graphics/juce_graphics.h>

// The Vintage skin's ink colours and its photographic pictures, each in a
// normal and a double resolution.
namespace VintageArt
{
inline const juce::Colour ink { 0xffe1d2b5 };
inline const juce::Colour mutedInk { 0xffa99b83 };
// The black of the front panel, which the faceplate's picture lies on.
inline const juce::Colour panelFill { 0xff0a0a0a };

// Whether a painter should use the double-resolution pictures: only when one
// unit covers more than two physical pixels; at 2 and below the normal ones,
// resampled, look the same and cost a quarter of the memory.
bool wantsDoubleResolution (float physicalScale);

// The faceplate's width and height in its normal resolution; the double one
// is twice that.
constexpr int faceplatePixels = 1254;

// The knob strip, decoded anew on each call (it is large: its owner keeps
// the one resolution it draws); invalid when it does not decode.
FilmStrip knobStrip (bool doubleResolution);

// The frames the normal-resolution knob strip declares, known without
// decoding it; the double one holds as many.
int knobFrameCount();

// The other pictures: the toggle strip decoded once through JUCE's image
// cache, the bypass patches decoded on each call (the editor reduces them
// once per size and keeps only that); an invalid image when a resource does
// not decode.
juce::Image toggleStrip (bool doubleResolution);
juce::Image bypassPatch (bool bypassed, bool doubleResolution);

// The faceplate area-averaged to `pixels` square (see areaAverage), made
// while it is decoded row by row so the full-size picture is never held;
// invalid when it does not decode or is not the size the bypass patch was
// cut for.
juce::Image reducedFaceplate (bool doubleResolution, int pixels);
} // namespace VintageArt

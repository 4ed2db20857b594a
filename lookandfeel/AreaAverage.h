#pragma once

#include <juce_graphics/juce_graphics.h>

// A picture resampled to `width` x `height` pixels from `sourceArea` (in the
// source's pixels, fractions allowed): each new pixel is the mean of the
// source area it covers, weighted by how much of each source pixel lies
// inside, so a reduction carries no detail finer than its own pixels and
// shows no moire. Parts of the area beyond the source count as transparent
// when the source has alpha, else as its nearest edge. Same format as the
// source (premultiplied where it has alpha); an invalid image for an empty
// area or size.
juce::Image areaAverage (const juce::Image& source, juce::Rectangle<float> sourceArea, int width, int height);

#pragma once

#include <juce_graphics/juce_graphics.h>

// Art prepared for one physical pixel scale: a picture whose pixels are the
// display's pixels, so drawing it is a copy. It is made once per size or
// scale (area-averaged from its source) and drawn as often as painting needs.
struct PixelPicture
{
    juce::Image image;
    // Its top-left, in physical pixels from the drawing component's origin:
    // whole pixels of the window's grid.
    juce::Point<float> origin;

    bool isValid() const noexcept { return image.isValid(); }
};

// How many physical pixels one unit of `g` covers.
float physicalScale (const juce::Graphics& g);

// `source` drawn onto `target`, a rectangle in physical pixels from the
// drawing component's origin, which lies `gridPhase` (0..1 each way) past a
// pixel corner of the window. Area-averaged: the picture covers the whole
// pixels around `target`, and those that `target` covers only in part keep
// that part's share of the source (transparent for the rest when the source
// has alpha).
PixelPicture pixelPicture (const juce::Image& source, juce::Rectangle<float> target, juce::Point<float> gridPhase = {});

// Copies `picture` into `g`, whose physical pixel scale is `scale`, pixel for
// pixel at its origin (blended by its alpha).
void drawPixelPicture (juce::Graphics& g, const PixelPicture& picture, float scale);

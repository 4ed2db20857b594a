#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Small drawing helpers both skins' looks and feels use.

// The colour with an alpha given as a byte (0 to 255), as the artwork states it.
inline juce::Colour withAlphaByte (juce::Colour colour, int alpha)
{
    return colour.withAlpha (static_cast<juce::uint8> (alpha));
}

// The point at `angle` (clockwise from twelve o'clock) on radius r about (cx, cy).
inline juce::Point<float> onCircle (float cx, float cy, float r, float angle)
{
    return { cx + r * std::sin (angle), cy - r * std::cos (angle) };
}

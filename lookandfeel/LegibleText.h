#pragma once

#include <juce_graphics/juce_graphics.h>

// The smallest text the editor draws, in physical pixels, where its box lets it.
inline constexpr float minimumTextPixels = 9.0f;

// The font to draw `text` in a box `boxWidth` units wide with: `font` itself,
// unless the context's physical scale (a small window) would draw it below
// minimumTextPixels; then as near that as the box allows, never smaller than
// `font` and never so wide that the text would be cut short. From a physical
// scale of 1 up, every text of the editor already reaches it unchanged.
juce::Font legibleFont (const juce::Graphics& g, const juce::Font& font, const juce::String& text, float boxWidth);

// The font for a paragraph drawn with drawFittedText into `box` in at most
// `maximumLines` lines: as legibleFont, but growing only as far as the whole
// text still wraps into the box at full width, so nothing is squeezed.
juce::Font legibleParagraphFont (const juce::Graphics& g, const juce::Font& font, const juce::String& text,
                                 juce::Rectangle<float> box, int maximumLines);

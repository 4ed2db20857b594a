#pragma once

#include <juce_graphics/juce_graphics.h>

// Width of the bounding box of the glyphs of `text` set in `font`: what the
// panel's centred rows are measured with, so they centre on the ink rather
// than on the advance widths.
float glyphWidth (const juce::Font& font, const juce::String& text);

#include "lookandfeel/LegibleText.h"

juce::Font legibleFont (const juce::Graphics& g, const juce::Font& font, const juce::String& text, float boxWidth)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const float height = font.getHeight();
    if (scale <= 0.0f || height * scale >= minimumTextPixels)
        return font;

    // Widths grow with the height; the second pass absorbs what rounding and
    // kerning leave over.
    float grown = minimumTextPixels / scale;
    for (int pass = 0; pass < 2; ++pass)
    {
        const float width = juce::GlyphArrangement::getStringWidth (font.withHeight (grown), text);
        if (width > boxWidth)
            grown *= boxWidth / width;
    }
    return grown > height ? font.withHeight (grown) : font;
}

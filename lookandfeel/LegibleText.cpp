#include "lookandfeel/LegibleText.h"

#include <set>

namespace
{
// The height below minimumTextPixels that `font` is drawn at, or 0 when it
// already reaches it (or the context has no physical scale).
float neededHeight (const juce::Graphics& g, const juce::Font& font)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return scale <= 0.0f || font.getHeight() * scale >= minimumTextPixels ? 0.0f : minimumTextPixels / scale;
}

// Whether text wraps, word by word, into box in at most maximumLines lines.
bool wrapsInto (const juce::Font& font, const juce::String& text, juce::Rectangle<float> box, int maximumLines)
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (font, text, 0.0f, 0.0f, box.getWidth(), juce::Justification::left);
    std::set<float> baselines;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        if (glyphs.getGlyph (i).getRight() > box.getWidth() + 0.01f)
            return false;
        baselines.insert (glyphs.getGlyph (i).getBaselineY());
    }
    const int lines = static_cast<int> (baselines.size());
    return lines <= maximumLines && static_cast<float> (lines) * font.getHeight() <= box.getHeight();
}
} // namespace

juce::Font legibleFont (const juce::Graphics& g, const juce::Font& font, const juce::String& text, float boxWidth)
{
    const float height = font.getHeight();
    float grown = neededHeight (g, font);
    if (grown <= 0.0f)
        return font;

    // Widths grow with the height; the second pass absorbs what rounding and
    // kerning leave over.
    for (int pass = 0; pass < 2; ++pass)
    {
        const float width = juce::GlyphArrangement::getStringWidth (font.withHeight (grown), text);
        if (width > boxWidth)
            grown *= boxWidth / width;
    }
    return grown > height ? font.withHeight (grown) : font;
}

juce::Font legibleParagraphFont (const juce::Graphics& g, const juce::Font& font, const juce::String& text,
                                 juce::Rectangle<float> box, int maximumLines)
{
    const float wanted = neededHeight (g, font);
    if (wanted <= 0.0f)
        return font;
    if (wrapsInto (font.withHeight (wanted), text, box, maximumLines))
        return font.withHeight (wanted);

    // Line breaks jump as the height changes, so the largest height that
    // still fits is searched for between the two.
    float fits = font.getHeight();
    float fails = wanted;
    for (int step = 0; step < 8; ++step)
    {
        const float middle = (fits + fails) * 0.5f;
        (wrapsInto (font.withHeight (middle), text, box, maximumLines) ? fits : fails) = middle;
    }
    return font.withHeight (fits);
}

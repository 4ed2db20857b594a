/*
 * Lays out the skin switch from the measured widths of its two captions and draws those captions.
 * Drawing calls the layout again instead of storing it, so captions and track agree at whatever
 * size the component has.
 */
#include "lookandfeel/SkinToggleGeometry.h"

#include "lookandfeel/GlyphWidth.h"
#include "lookandfeel/LegibleText.h"
#include "lookandfeel/VintageFont.h"

juce::Font skinToggleFont()
{
    return vintageFont (10.5f, true).withExtraKerningFactor (0.06f);
}

SkinToggleGeometry skinToggleGeometry (const juce::Component& switchComponent)
{
    const auto font = skinToggleFont();
    const float wV = glyphWidth (font, "VINTAGE");
    const float wM = glyphWidth (font, "MODERN");
    const float cy = (float) switchComponent.getHeight() * 0.5f;
    // The row is both captions, the 42-unit track and two gaps of 5; hence MODERN starts 5 + 42 +
    // 5 = 52 units after VINTAGE ends.
    const float x0 = ((float) switchComponent.getWidth() - (wV + wM + 42.0f + 10.0f)) * 0.5f;
    return { { x0, cy - 8.0f, wV, 16.0f },
             { x0 + wV + 5.0f, cy - 7.0f, 42.0f, 14.0f },
             { x0 + wV + 52.0f, cy - 8.0f, wM, 16.0f } };
}

void drawSkinToggleCaptions (juce::Graphics& g, const juce::Component& switchComponent,
                             juce::Colour vintageColour, juce::Colour modernColour)
{
    const auto geometry = skinToggleGeometry (switchComponent);
    const auto font = skinToggleFont();
    // Only the outer edge moves; the justification towards the track keeps each caption beside it.
    const auto vintageArea = geometry.vintageLabel.withLeft (0.0f);
    const auto modernArea = geometry.modernLabel.withRight (static_cast<float> (switchComponent.getWidth()));

    g.setFont (legibleFont (g, font, "VINTAGE", vintageArea.getWidth()));
    g.setColour (vintageColour);
    g.drawText ("VINTAGE", vintageArea, juce::Justification::centredRight, true);
    g.setFont (legibleFont (g, font, "MODERN", modernArea.getWidth()));
    g.setColour (modernColour);
    g.drawText ("MODERN", modernArea, juce::Justification::centredLeft, true);
}

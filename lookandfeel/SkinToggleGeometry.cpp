#include "lookandfeel/SkinToggleGeometry.h"

#include "lookandfeel/GlyphWidth.h"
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
    const float x0 = ((float) switchComponent.getWidth() - (wV + wM + 42.0f + 10.0f)) * 0.5f;
    return { { x0, cy - 8.0f, wV, 16.0f },
             { x0 + wV + 5.0f, cy - 7.0f, 42.0f, 14.0f },
             { x0 + wV + 52.0f, cy - 8.0f, wM, 16.0f } };
}

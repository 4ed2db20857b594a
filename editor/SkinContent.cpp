#include "editor/PluginEditor.h"

#include "editor/PanelLayout.h"
#include "editor/UiColours.h"
#include "lookandfeel/GlyphWidth.h"
#include "lookandfeel/VintageFont.h"

namespace
{
const juce::String wordMark { "CORVANEMODEL" };
const juce::String wordMarkPrefix { "CORVANE" };

juce::Font wordMarkFont()
{
    return vintageFont (18.0f, true).withExtraKerningFactor (0.21f);
}

void drawWordMark (juce::Graphics& g)
{
    g.setFont (wordMarkFont());
    g.drawText (wordMark, PanelLayout::title.toFloat(), juce::Justification::centredLeft, true);
}
} // namespace

void PluginEditor::SkinContent::paint (juce::Graphics& g)
{
    if (owner.vintageActive)
        paintVintage (g);
    else
        paintModern (g);
}

void PluginEditor::SkinContent::paintModern (juce::Graphics& g)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());

    g.setGradientFill (juce::ColourGradient (UiColours::bgTop, 0.0f, 0.0f, UiColours::bgBottom, 0.0f, 600.0f, false));
    g.fillRect (0.0f, 0.0f, W, H);

    // The lower well under the knobs and the scope.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff151412), W * 0.5f, 57.0f + (H - 57.0f) * 0.5f,
                                             juce::Colour (0xff11100f), 0.0f, 57.0f, true));
    g.fillRect (0.0f, 57.0f, W, std::max (0.0f, H - 57.0f));

    g.setColour (UiColours::panelBorder.withAlpha (static_cast<juce::uint8> (0xcc)));
    g.fillRect (20.0f, 56.0f, 560.0f, 1.0f);

    drawLogo (g, owner.logoModern.get(), 0.85f);

    // Two tones from one text layout: the accent copy is clipped to the part
    // after "CORVANE", so both parts keep their exact spacing.
    g.setColour (UiColours::titleColour);
    drawWordMark (g);

    const auto title = PanelLayout::title;
    const auto font = wordMarkFont();
    const float full = glyphWidth (font, wordMark);
    const float prefix = glyphWidth (font, wordMarkPrefix);
    const float squeeze = full > 0.0f ? std::min (1.0f, static_cast<float> (title.getWidth()) / full) : 1.0f;
    const int split = title.getX() + juce::roundToInt (squeeze * prefix);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (split, title.getY(), std::max (0, title.getRight() - split), title.getHeight());
    g.setColour (UiColours::accent);
    drawWordMark (g);
}

// The photographic faceplate and its bypass patch join this when the
// Vintage skin's pictures are painted.
void PluginEditor::SkinContent::paintVintage (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0a0a0a));
    drawLogo (g, owner.logoVintage.get(), 1.0f);
    g.setColour (juce::Colour (0xffddd0b6));
    drawWordMark (g);
}

void PluginEditor::SkinContent::drawLogo (juce::Graphics& g, const juce::Drawable* logo, float opacity) const
{
    if (logo == nullptr)
        return;

    const auto b = logo->getDrawableBounds();
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
    {
        logo->draw (g, opacity);
        return;
    }

    // Left-aligned and centred vertically in the logo's rectangle.
    const auto r = PanelLayout::logo.toFloat();
    const float scale = std::min (r.getWidth() / b.getWidth(), r.getHeight() / b.getHeight());
    const auto placement = juce::AffineTransform::scale (scale).translated (
        r.getX() - b.getX() * scale, r.getY() + (r.getHeight() - b.getHeight() * scale) * 0.5f - b.getY() * scale);
    logo->draw (g, opacity, placement);
}

void PluginEditor::SkinContent::paintOverChildren (juce::Graphics& g)
{
    const float fade = owner.skinFade;
    if (fade > 0.0f)
    {
        const int alpha = fade >= 1.0f ? 255 : juce::roundToInt (fade * 255.0f);
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (alpha)));
        g.fillRect (getLocalBounds());
    }
    // The Vintage glow and vignette layers join here with the Vintage skin's
    // pictures.
}

#include "editor/PluginEditor.h"

#include "editor/LayerFocusTraverser.h"
#include "editor/PanelLayout.h"
#include "editor/UiColours.h"
#include "lookandfeel/GlyphWidth.h"
#include "lookandfeel/VintageArt.h"
#include "lookandfeel/VintageFont.h"

namespace
{
const juce::String wordMark { "CORVANEMODEL" };
const juce::String wordMarkPrefix { "CORVANE" };

// Where the bypass patch sits on the faceplate, in the faceplate's pixels.
const juce::Point<float> patchOrigin { 1088.0f, 158.0f };
constexpr float patchInset = 8.0f;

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

void PluginEditor::SkinContent::paintVintage (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0a0a0a));

    // The double-resolution pictures only where they add detail.
    const bool hi = VintageArt::wantsDoubleResolution (g);
    owner.faceplateImage = VintageArt::faceplate (hi);
    owner.patchActiveImage = VintageArt::bypassPatch (false, hi);
    owner.patchBypassedImage = VintageArt::bypassPatch (true, hi);

    if (owner.faceplateImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f); // images take the current colour's alpha
        const float k = hi ? 2.0f : 1.0f;
        const auto f = juce::AffineTransform::scale (600.0f / (static_cast<float> (VintageArt::faceplatePixels) * k));
        g.drawImageTransformed (owner.faceplateImage, f);

        // The patch is the faceplate's own bypass area with the lamp and the
        // lever in the switch's state; its outer margin is left out so no
        // seam can show where it meets the faceplate.
        const auto& patch = owner.vintageBypassButton.getToggleState() ? owner.patchBypassedImage : owner.patchActiveImage;
        if (patch.isValid())
        {
            const auto p = patchOrigin * k;
            const float d = patchInset * k;
            juce::Path visible;
            visible.addRectangle (p.x + d, p.y + d, std::max (0.0f, static_cast<float> (patch.getWidth()) - 2.0f * d),
                                  std::max (0.0f, static_cast<float> (patch.getHeight()) - 2.0f * d));
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (visible, f);
            g.drawImageTransformed (patch, juce::AffineTransform::translation (p).followedBy (f));
        }
    }

    // Logo and word mark stand even without the faceplate.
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

    if (fade > 0.0f || coveringLayer() != nullptr || ! owner.vintageActive)
        return;
    paintVintageLight (g);
}

// A warm glow from above the panel, a shade toward the floor and darkened
// sides, over the controls so the knobs sit in the same light as the
// faceplate.
void PluginEditor::SkinContent::paintVintageLight (juce::Graphics& g)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const auto black = [] (int alpha) { return juce::Colours::black.withAlpha (static_cast<juce::uint8> (alpha)); };

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x29ffe2b8), W * 0.5f, -0.08f * H,
                                             juce::Colour (0x00ffe2b8), W * 0.5f, 0.55f * H, true));
    g.fillRect (0.0f, 0.0f, W, H);

    g.setGradientFill (juce::ColourGradient (black (0), 0.0f, 0.4f * H, black (0x4c), 0.0f, H, false));
    g.fillRect (0.0f, 0.0f, W, H);

    juce::ColourGradient sides (black (0x2e), 0.0f, 0.0f, black (0x2e), W, 0.0f, false);
    sides.addColour (0.22, black (0));
    sides.addColour (0.78, black (0));
    g.setGradientFill (sides);
    g.fillRect (0.0f, 0.0f, W, H);
}

juce::Component* PluginEditor::SkinContent::coveringLayer() const
{
    for (auto* child : getChildren())
        if (child->isVisible() && child->getBounds().contains (getLocalBounds()))
            return child;
    return nullptr;
}

void PluginEditor::SkinContent::childrenChanged()
{
    auto* layer = coveringLayer();

    // As its own focus container the covered content keeps the window's
    // search for a default focus (on activation, say) away from the controls.
    setFocusContainerType (layer != nullptr ? FocusContainerType::keyboardFocusContainer : FocusContainerType::none);

    if (layer != nullptr && hasKeyboardFocus (true) && ! layer->hasKeyboardFocus (true))
    {
        getCurrentlyFocusedComponent()->giveAwayKeyboardFocus();
        grabKeyboardFocus(); // finds the layer's first stop, if it has one
    }
}

std::unique_ptr<juce::ComponentTraverser> PluginEditor::SkinContent::createKeyboardFocusTraverser()
{
    if (auto* layer = coveringLayer())
        return std::make_unique<LayerFocusTraverser> (*layer);
    return Component::createKeyboardFocusTraverser();
}

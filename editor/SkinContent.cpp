/*
 * Draws the panel behind the controls and, over them, the resize grip, the black fade cover and,
 * in the faceplate skin, a layer of light. Both paint passes take the context's physical scale;
 * where they need panel pictures they call prepareArt, which keeps what makeArt built until the
 * skin or the scale changes. The setters only store what the next paint reads. A visible child as
 * large as the whole content counts as a covering layer: while it is there, grip and light are
 * left out and keyboard focus is confined to it.
 */
#include "editor/SkinContent.h"

#include "BinaryData.h"

#include "editor/LayerFocusTraverser.h"
#include "editor/PanelLayout.h"
#include "images/AreaAverage.h"
#include "lookandfeel/GlyphWidth.h"
#include "lookandfeel/SharedArt.h"
#include "lookandfeel/UiColours.h"
#include "lookandfeel/VintageArt.h"
#include "lookandfeel/VintageFont.h"

namespace
{
const juce::String wordMark { "CORVANEMODEL" };
const juce::String wordMarkPrefix { "CORVANE" };

// Where the bypass patch sits on the faceplate, in the faceplate's pixels
// (normal resolution), and how large it is.
const juce::Point<float> patchOrigin { 1088.0f, 158.0f };
const juce::Point<float> patchSize { 136.0f, 294.0f };
// Trimmed from each side of the patch, in normal-resolution pixels: a 136 x 294 patch shows 120 x
// 278 of itself.
constexpr float patchInset = 8.0f;

// Drawing and measuring share this font, because paintModern places its colour split from measured
// widths.
juce::Font wordMarkFont()
{
    return vintageFont (18.0f, true).withExtraKerningFactor (0.21f);
}

void drawWordMark (juce::Graphics& g)
{
    g.setFont (wordMarkFont());
    g.drawText (wordMark, PanelLayout::title.toFloat(), juce::Justification::centredLeft, true);
}

// The part of a bypass patch that shows, on the panel's pixel grid at
// `scale`: the whole pixels inside its area less the outer margin, so no
// seam can show where it meets the faceplate, from the same grid as the
// faceplate's picture.
PixelPicture patchPicture (const juce::Image& patch, float scale, bool doubleResolution)
{
    if (! patch.isValid())
        return {};
    const float k = doubleResolution ? 2.0f : 1.0f;
    // Panel pixels per patch pixel. With double-resolution art, k doubles the origin and inset and
    // halves this factor, so the patch lands on the same place in the panel.
    const float pixelsPerSource = 600.0f * scale / (static_cast<float> (VintageArt::faceplatePixels) * k);
    const auto origin = patchOrigin * k;
    const auto shown = juce::Rectangle<float> (static_cast<float> (patch.getWidth()), static_cast<float> (patch.getHeight()))
                           .reduced (patchInset * k)
                           .translated (origin.x, origin.y)
                       * pixelsPerSource;
    // Rounding goes inward, so no pixel is only partly covered by the patch: an area from 10.3 to
    // 20.7 gives left 11 and right 20, nine whole pixels.
    const int left = static_cast<int> (std::ceil (shown.getX())), top = static_cast<int> (std::ceil (shown.getY()));
    const int right = static_cast<int> (std::floor (shown.getRight())), bottom = static_cast<int> (std::floor (shown.getBottom()));
    if (right <= left || bottom <= top)
        return {};
    // The whole-pixel area taken back into the patch's own pixels. Averaging exactly this part,
    // and not the unrounded one, keeps the patch's details in line with the faceplate around it.
    const juce::Rectangle<float> source (static_cast<float> (left) / pixelsPerSource - origin.x,
                                         static_cast<float> (top) / pixelsPerSource - origin.y,
                                         static_cast<float> (right - left) / pixelsPerSource,
                                         static_cast<float> (bottom - top) / pixelsPerSource);
    return { areaAverage (patch, source, right - left, bottom - top), { static_cast<float> (left), static_cast<float> (top) } };
}
} // namespace

SkinContent::SkinContent()
{
    // Data that can't be read as a drawable leaves both logos null, and drawLogo then draws
    // nothing. Each skin has its own copy because replaceColour changes the drawable in place.
    if (const auto logo = juce::Drawable::createFromImageData (BinaryData::ag_mark_svg, BinaryData::ag_mark_svgSize))
    {
        logoModern = logo->createCopy();
        logoModern->replaceColour (juce::Colours::black, UiColours::titleColour);
        logoVintage = logo->createCopy();
        logoVintage->replaceColour (juce::Colours::black, juce::Colour (0xffddd0b6));
    }
}

SkinContent::~SkinContent() = default;

// The look is kept as a pointer, so it must outlive its use here. Nothing is repainted by this
// call.
void SkinContent::showSkin (SkinId skinToShow, juce::LookAndFeel& look)
{
    skin = skinToShow;
    skinLook = &look;
}

void SkinContent::showBypassOf (const juce::Button& bypass)
{
    bypassSwitch = &bypass;
}

void SkinContent::setCover (float opacity)
{
    cover = opacity;
}

bool SkinContent::showsFaceplate() const
{
    return skinFor (skin).panel == PanelKind::faceplate;
}

// prepareArt must run before panelArt is read. Both patch states are already in the art, so
// toggling the bypass needs a repaint but no new pictures; with no switch set, the active patch
// shows.
void SkinContent::paint (juce::Graphics& g)
{
    const float scale = physicalScale (g);
    prepareArt (scale);
    const auto& art = *panelArt;
    drawPixelPicture (g, art.panel, scale);
    if (showsFaceplate())
        drawPixelPicture (g, bypassSwitch != nullptr && bypassSwitch->getToggleState() ? art.patchBypassed : art.patchActive, scale);
}

// In design units, rounded outward and without taking off the inset, so it encloses all that
// patchPicture shows.
juce::Rectangle<int> SkinContent::bypassPatchArea()
{
    constexpr float unitsPerPixel = 600.0f / static_cast<float> (VintageArt::faceplatePixels);
    return juce::Rectangle<float> (patchOrigin, patchOrigin + patchSize).transformedBy (juce::AffineTransform::scale (unitsPerPixel))
        .getSmallestIntegerContainer();
}

void SkinContent::prepareArt (float scale)
{
    if (panelArt != nullptr && panelArt->scale == scale && panelArt->skin == skin)
        return;

    // One store for all instances, keyed by skin and scale alone. Whatever makeArt draws must
    // therefore depend on nothing else that can differ between instances; this is why it makes
    // both bypass patches instead of asking for the switch's state.
    static SharedArt<std::pair<SkinId, float>, PanelArt> shared;
    panelArt = nullptr; // the old pictures go before the new ones are made
    panelArt = shared.get ({ skin, scale }, [this, scale] { return makeArt (skin, scale); });
}

SkinContent::PanelArt SkinContent::makeArt (SkinId skinToPaint, float scale)
{
    PanelArt art;
    art.scale = scale;
    art.skin = skinToPaint;
    const bool faceplate = skinFor (skinToPaint).panel == PanelKind::faceplate;
    const float side = 600.0f * scale;
    // The small deduction absorbs float noise: a side of 450.00003 still gives 450 pixels, not
    // 451, while a real fraction such as 450.5 rounds up to 451 and leaves no uncovered edge.
    const int pixels = std::max (1, static_cast<int> (std::ceil (side - 0.001f)));

    // The faceplate, reduced straight into the panel's picture.
    const bool hi = VintageArt::wantsDoubleResolution (scale);
    juce::Image panel;
    if (faceplate)
    {
        // The logo and word mark are painted into this image afterwards, so it must not be one
        // that is shown elsewhere.
        panel = VintageArt::reducedFaceplate (hi, pixels);
        if (panel.isValid())
        {
            art.patchActive = patchPicture (VintageArt::bypassPatch (false, hi), scale, hi);
            art.patchBypassed = patchPicture (VintageArt::bypassPatch (true, hi), scale, hi);
        }
    }
    // Noted before the blank image replaces a missing faceplate; after that, panel would be valid
    // in either case and paintVintage would leave out its plain fill.
    const bool overFaceplate = panel.isValid();
    if (! overFaceplate)
        panel = juce::Image (juce::Image::RGB, pixels, pixels, true, juce::SoftwareImageType());
    {
        juce::Graphics g (panel);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (faceplate)
            paintVintage (g, overFaceplate);
        else
            paintModern (g);
    }
    art.panel = { panel, {} };

    if (faceplate)
    {
        // Above a scale of 2 the light is made at half size, as it holds only soft gradients: at
        // scale 3 it is 900 pixels wide instead of 1800, a quarter of the pixels.
        // paintOverChildren enlarges it again.
        art.lightScale = scale > 2.0f ? 0.5f * scale : scale;
        const int lightPixels = std::max (1, static_cast<int> (std::ceil (600.0f * art.lightScale - 0.001f)));
        art.light = juce::Image (juce::Image::ARGB, lightPixels, lightPixels, true, juce::SoftwareImageType());
        juce::Graphics g (art.light);
        g.addTransform (juce::AffineTransform::scale (art.lightScale));
        paintVintageLight (g);
    }
    return art;
}

void SkinContent::paintModern (juce::Graphics& g)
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

    drawLogo (g, logoModern.get(), 0.85f);

    // Two tones from one text layout: the accent copy is clipped to the part
    // after "CORVANE", so both parts keep their exact spacing.
    g.setColour (UiColours::titleColour);
    drawWordMark (g);

    const auto title = PanelLayout::title;
    const auto font = wordMarkFont();
    const float full = glyphWidth (font, wordMark);
    const float prefix = glyphWidth (font, wordMarkPrefix);
    // Stays 1 while the word mark fits its rectangle, so the split is simply the prefix's width
    // from the left edge. The test for zero avoids a division by an empty width.
    const float squeeze = full > 0.0f ? std::min (1.0f, static_cast<float> (title.getWidth()) / full) : 1.0f;
    const int split = title.getX() + juce::roundToInt (squeeze * prefix);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (split, title.getY(), std::max (0, title.getRight() - split), title.getHeight());
    g.setColour (UiColours::accent);
    drawWordMark (g);
}

void SkinContent::paintVintage (juce::Graphics& g, bool overFaceplate)
{
    if (! overFaceplate)
        g.fillAll (VintageArt::panelFill);

    // Logo and word mark stand even without the faceplate.
    drawLogo (g, logoVintage.get(), 1.0f);
    g.setColour (juce::Colour (0xffddd0b6));
    drawWordMark (g);
}

// The window's corner handle, a sibling, stays the handle but draws nothing
// (see PluginEditor::applySkin); its picture is the skin's, drawn here under
// the skin fade.
void SkinContent::paintResizeGrip (juce::Graphics& g)
{
    const juce::Component* corner = nullptr;
    if (auto* window = getParentComponent())
        for (auto* sibling : window->getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*> (sibling) != nullptr)
                corner = sibling;
    if (corner == nullptr || skinLook == nullptr)
        return;

    // The corner's bounds in design units, which are seldom whole. In a window scaled by 0.75, a
    // 16-pixel corner measures 21.33 units and is drawn 22 wide; the translation holds its right
    // and bottom edges, so the excess goes inward.
    const auto area = getLocalArea (corner, corner->getLocalBounds().toFloat());
    const int w = juce::roundToInt (std::ceil (area.getWidth()));
    const int h = juce::roundToInt (std::ceil (area.getHeight()));

    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation (area.getRight() - static_cast<float> (w), area.getBottom() - static_cast<float> (h)));
    skinLook->drawCornerResizer (g, w, h, false, false);
}

void SkinContent::drawLogo (juce::Graphics& g, const juce::Drawable* logo, float opacity) const
{
    if (logo == nullptr)
        return;

    const auto b = logo->getDrawableBounds();
    // Empty bounds would mean dividing by zero below, so such a drawable is drawn unplaced.
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
    {
        logo->draw (g, opacity);
        return;
    }

    // Left-aligned and centred vertically in the logo's rectangle.
    const auto r = PanelLayout::logo.toFloat();
    const float scale = std::min (r.getWidth() / b.getWidth(), r.getHeight() / b.getHeight());
    // The bounds need not start at zero, so their scaled origin is subtracted. A 100 x 50 logo in
    // a 40 x 40 rectangle gets scale 0.4 and sits 10 units below the top.
    const auto placement = juce::AffineTransform::scale (scale).translated (
        r.getX() - b.getX() * scale, r.getY() + (r.getHeight() - b.getHeight() * scale) * 0.5f - b.getY() * scale);
    logo->draw (g, opacity, placement);
}

void SkinContent::paintOverChildren (juce::Graphics& g)
{
    // The grip comes before the cover so that it fades with the rest.
    if (coveringLayer() == nullptr)
        paintResizeGrip (g);

    if (cover > 0.0f)
    {
        // Clamped before the cast: an opacity of 1.01 would give 258, which wraps to 2 in eight
        // bits and leaves the cover almost clear.
        const int alpha = cover >= 1.0f ? 255 : juce::roundToInt (cover * 255.0f);
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (alpha)));
        g.fillRect (getLocalBounds());
    }

    if (cover > 0.0f || coveringLayer() != nullptr || ! showsFaceplate())
        return;
    const float scale = physicalScale (g);
    prepareArt (scale);
    const auto& art = *panelArt;
    // Equal unless makeArt halved the light; then the picture matches the pixel grid and needs no
    // resampling.
    if (art.lightScale == scale)
    {
        drawPixelPicture (g, { art.light, {} }, scale);
        return;
    }
    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.drawImageTransformed (art.light, juce::AffineTransform::scale (1.0f / art.lightScale));
}

// A warm glow from above the panel, a shade toward the floor and darkened
// sides, over the controls so the knobs sit in the same light as the
// faceplate.
void SkinContent::paintVintageLight (juce::Graphics& g)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const auto black = [] (int alpha) { return juce::Colours::black.withAlpha (static_cast<juce::uint8> (alpha)); };

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x29ffe2b8), W * 0.5f, -0.08f * H,
                                             juce::Colour (0x00ffe2b8), W * 0.5f, 0.55f * H, true));
    g.fillRect (0.0f, 0.0f, W, H);

    // Clear down to 0.4 of the height, 240 of 600 units, then darkening steadily to the floor.
    g.setGradientFill (juce::ColourGradient (black (0), 0.0f, 0.4f * H, black (0x4c), 0.0f, H, false));
    g.fillRect (0.0f, 0.0f, W, H);

    // The middle stays clear, from 132 to 468 units at a width of 600.
    juce::ColourGradient sides (black (0x2e), 0.0f, 0.0f, black (0x2e), W, 0.0f, false);
    sides.addColour (0.22, black (0));
    sides.addColour (0.78, black (0));
    g.setGradientFill (sides);
    g.fillRect (0.0f, 0.0f, W, H);
}

juce::Component* SkinContent::coveringLayer() const
{
    for (auto* child : getChildren())
        if (child->isVisible() && child->getBounds().contains (getLocalBounds()))
            return child;
    return nullptr;
}

// JUCE calls this when children are added, removed or reordered, not when one is shown or resized,
// so a layer needs its visibility and bounds before it is added.
void SkinContent::childrenChanged()
{
    auto* layer = coveringLayer();

    // As its own focus container the covered content keeps the window's
    // search for a default focus (on activation, say) away from the controls.
    setFocusContainerType (layer != nullptr ? FocusContainerType::keyboardFocusContainer : FocusContainerType::none);

    if (layer != nullptr && hasKeyboardFocus (true) && ! layer->hasKeyboardFocus (true))
    {
        // Focus must be given up first: JUCE's grabKeyboardFocus leaves it alone while a showing
        // child of this component holds it, and it would stay on a covered control.
        getCurrentlyFocusedComponent()->giveAwayKeyboardFocus();
        grabKeyboardFocus(); // finds the layer's first stop, if it has one
    }
}

// Looked up at each request, so the focus order returns to JUCE's default as soon as the layer is
// gone.
std::unique_ptr<juce::ComponentTraverser> SkinContent::createKeyboardFocusTraverser()
{
    if (auto* layer = coveringLayer())
        return std::make_unique<LayerFocusTraverser> (*layer);
    return Component::createKeyboardFocusTraverser();
}

/*
 * Paints the modern skin's controls and sets its default colours in the constructor. Markers on
 * the components choose the drawing: the ID "skin" selects the skin toggle, the property
 * "modernReadout", set in createSliderTextBox, selects the readout in drawLabel, and the
 * properties "zeroAtTop" and "arcColour" steer drawRotarySlider. Unmarked labels and enabled text
 * buttons go on to JUCE's own drawing. JUCE asks for a button's background and text in separate
 * calls, so drawButtonBackground and drawButtonText make the same tests in the same order and have
 * to change together.
 */
#include "lookandfeel/ModernLookAndFeel.h"

#include "lookandfeel/KeyboardFocus.h"
#include "lookandfeel/KnobSliderLayout.h"
#include "lookandfeel/LegibleText.h"
#include "lookandfeel/PaintShorthands.h"
#include "lookandfeel/ResizeGrip.h"
#include "lookandfeel/UiColours.h"
#include "lookandfeel/VintageFont.h"

#include <cmath>

namespace
{
using juce::Colour;

// JUCE measures rotary angles clockwise from the top, so 2 pi is straight up again. A sweep from
// 1.2 pi to 2.8 pi has it in the middle.
constexpr float twoPi = juce::MathConstants<float>::twoPi;
const Colour trackFill { 0xff040302 };
const Colour idleOutline { 0xff4c4946 };
const Colour readoutBox { 0xff2b2926 };
// A disabled text button (the feedback card's SEND): brass on this is about
// 7:1, legible however small the window.
const Colour disabledButtonFill { 0xff1c1a18 };
constexpr float buttonCorner = 6.0f; // JUCE's

// Hover, press and keyboard focus share one look, so a control reached by Tab lights up as it does
// under the pointer.
bool isActive (const juce::Button& button, bool highlighted, bool down)
{
    return highlighted || down || KeyboardFocus::showsOutline (button);
}

// The rounded ends reach half the stroke width beyond the path.
juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Where the pointer stands. A gain knob maps its lower part onto the left of
// the sweep and its upper part onto the right, so 0 dB is always straight up.
float pointerAngle (juce::Slider& slider, bool zeroAtTop, float sliderPos, float start, float end)
{
    if (! zeroAtTop)
        return start + sliderPos * (end - start);

    // Where the value 0 falls along the slider's travel, skew included. For an unskewed range of
    // -40 to +20 that is 2/3: position 1/3 then points halfway between start and the top, position
    // 5/6 halfway between the top and end.
    const auto p0 = static_cast<float> (slider.valueToProportionOfLength (0.0));
    // When 0 is the lowest value, p0 is 0 and the lower part has no length; the inner test keeps
    // the division off zero.
    if (sliderPos <= p0)
        return p0 > 0.0f ? start + sliderPos * (twoPi - start) / p0 : twoPi;
    // Reached only with sliderPos above p0, so for positions up to 1 the divisor stays positive.
    return twoPi + (sliderPos - p0) * (end - twoPi) / (1.0f - p0);
}
} // namespace

ModernLookAndFeel::ModernLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, UiColours::textBoxText);
    // Alpha 0: no permanent outline, as drawLabel draws the readout's box itself when it is
    // wanted.
    setColour (juce::Slider::textBoxOutlineColourId, Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, UiColours::textBoxBg);
    setColour (juce::Label::textColourId, UiColours::labelColour);
    setColour (juce::ComboBox::backgroundColourId, UiColours::textBoxBg);
    setColour (juce::ComboBox::outlineColourId, UiColours::panelBorder);
    setColour (juce::ComboBox::textColourId, UiColours::textBoxText);
    setColour (juce::ComboBox::arrowColourId, UiColours::accent);
    setColour (juce::PopupMenu::backgroundColourId, Colour (0xff121110));
    setColour (juce::PopupMenu::textColourId, UiColours::textBoxText);
    // 0x2e is 46 of 255, a tint of about 18 %.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, withAlphaByte (UiColours::accent, 0x2e));
    setColour (juce::PopupMenu::highlightedTextColourId, UiColours::cream);
    setColour (juce::TooltipWindow::backgroundColourId, Colour (0xff121110));
    setColour (juce::TooltipWindow::textColourId, UiColours::textBoxText);
    setColour (juce::TooltipWindow::outlineColourId, UiColours::panelBorder);
    // What a window larger than the editor shows around it: the panel's
    // colour at its edges.
    setColour (juce::ResizableWindow::backgroundColourId, UiColours::bgBottom);
}

ModernLookAndFeel::~ModernLookAndFeel() = default;

void ModernLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The skin toggle is left out here and in the next test, so it keeps its look when disabled
    // and is all that remains after both.
    if (button.getComponentID() != "skin" && ! button.isEnabled())
    {
        // JUCE halves a disabled button's colours, which leaves its text
        // hardly readable on the dark panel; this one is a dark well
        // outlined in its colour, its text drawn in drawButtonText.
        const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);
        g.setColour (disabledButtonFill);
        g.fillRoundedRectangle (bounds, buttonCorner);
        // The cast picks the overload that takes a byte; a plain int would be ambiguous between
        // that and the float one. 0x99 is 60 % opaque.
        g.setColour (backgroundColour.withAlpha (static_cast<juce::uint8> (0x99)));
        g.drawRoundedRectangle (bounds, buttonCorner, 1.0f);
        return;
    }
    if (button.getComponentID() != "skin")
    {
        LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const auto t = skinToggleGeometry (button).track;
    const bool active = isActive (button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    // Half the height as the corner radius makes the ends full half circles.
    const float corner = t.getHeight() * 0.5f;

    g.setColour (trackFill);
    g.fillRoundedRectangle (t, corner);
    g.setColour (active ? withAlphaByte (UiColours::arcInput, 0xd9) : idleOutline);
    // At rest the 0.8 stroke, inset by half its width, ends exactly on the track's edge; the
    // active 1.2 stroke reaches 0.2 beyond.
    g.drawRoundedRectangle (t.reduced (0.4f), corner, active ? 1.2f : 0.8f);

    // In this skin the thumb always rests on the "MODERN" side.
    const float d = t.getHeight() - 5.0f;
    g.setColour (UiColours::arcInput);
    // The thumb keeps a gap of 2.5 on three sides: in a track 16 high it is 11 across, from 13.5
    // to 2.5 short of the right end.
    g.fillEllipse (t.getRight() - t.getHeight() + 2.5f, t.getY() + 2.5f, d, d);
}

void ModernLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (button.getComponentID() != "skin" && ! button.isEnabled())
    {
        g.setFont (getTextButtonFont (button, button.getHeight()));
        g.setColour (UiColours::brass);
        // One line at a minimum scale of 1.0: text too wide for the button is shortened, not
        // squeezed.
        g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
        return;
    }
    if (button.getComponentID() != "skin")
    {
        // JUCE's version asks getTextButtonFont for its font, so the text still comes in the
        // skin's typeface.
        LookAndFeel_V2::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    drawSkinToggleCaptions (g, button, shouldDrawButtonAsHighlighted ? UiColours::cream : UiColours::brass, UiColours::cream);
}

// The toggle state means bypassed, so the lamp is lit while it is off. Heights are fixed units
// from the top: lamp 0 to 28, ON 35 to 50, switch 65 to 101, BYPASS 108 to 124. A button lower
// than 124 cuts into the last caption; only the centre line follows the width.
void ModernLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = static_cast<float> (button.getWidth());
    const float cx = w * 0.5f;
    const bool bypassed = button.getToggleState();

    // Lamp: lit while the processor runs.
    if (! bypassed)
    {
        // The glow fades to nothing at radius 14, the rim of the ellipse it fills, so no edge
        // shows.
        g.setGradientFill (juce::ColourGradient (withAlphaByte (UiColours::accent, 0x73), cx, 14.0f,
                                                 withAlphaByte (UiColours::accent, 0), cx + 14.0f, 14.0f, true));
        g.fillEllipse (cx - 14.0f, 0.0f, 28.0f, 28.0f);
    }
    g.setColour (Colour (0xff4a4744));
    g.drawEllipse (cx - 10.0f, 4.0f, 20.0f, 20.0f, 0.8f);
    g.setColour (bypassed ? Colour (0xff141210) : UiColours::accent);
    g.fillEllipse (cx - 7.5f, 6.5f, 15.0f, 15.0f);

    const auto captionFont = vintageFont (10.5f, true).withExtraKerningFactor (0.04f);
    g.setFont (legibleFont (g, captionFont, "ON", w));
    g.setColour (bypassed ? UiColours::brass : UiColours::cream);
    g.drawText ("ON", juce::Rectangle<float> (0.0f, 35.0f, w, 15.0f), juce::Justification::centred, true);
    // Fitted separately from "ON": in a narrow button the longer word may grow less.
    g.setFont (legibleFont (g, captionFont, "BYPASS", w));
    g.setColour (bypassed ? UiColours::cream : UiColours::brass);
    g.drawText ("BYPASS", juce::Rectangle<float> (0.0f, 108.0f, w, 16.0f), juce::Justification::centred, true);

    // A horizontal slide switch turned upright: its left end becomes the top.
    const juce::Graphics::ScopedSaveState saved (g);
    // A quarter turn clockwise about the track's centre, (cx, 83): its left end at cx - 18 lands
    // at y = 65. The saved state undoes the turn on return, so whatever is painted next stays
    // upright.
    g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, cx, 83.0f));
    const float p = bypassed ? 1.0f : 0.0f;
    const auto thumb = bypassed ? UiColours::bypassThumb : UiColours::arcInput;
    const bool active = isActive (button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    g.setColour (trackFill);
    g.fillRoundedRectangle (cx - 18.0f, 75.0f, 36.0f, 16.0f, 8.0f);
    g.setColour (active ? withAlphaByte (thumb, 0xd9) : idleOutline);
    g.drawRoundedRectangle (cx - 17.6f, 75.4f, 35.2f, 15.2f, 8.0f, active ? 1.2f : 0.8f);
    g.setColour (thumb);
    // Before the turn the thumb's centre lies at cx - 10, or at cx + 10 when bypassed. Turned,
    // that is y = 73, towards "ON", or y = 93, towards "BYPASS".
    g.fillEllipse (cx - 15.5f + 20.0f * p, 77.5f, 11.0f, 11.0f);
}

void ModernLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (UiColours::panelBorder);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height)), 1.0f);
}

void ModernLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto W = static_cast<float> (width);
    const auto H = static_cast<float> (height);

    g.setGradientFill (juce::ColourGradient (Colour (0xff181716), 0.0f, 0.0f, Colour (0xff121110), 0.0f, H, false));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 4.0f);
    g.setColour (UiColours::panelBorder);
    // Inset by half the stroke so the whole line stays inside the box; max keeps the size from
    // going negative in a box under one unit.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (W - 1.0f, 0.0f), std::max (H - 1.0f, 0.0f), 4.0f, 1.0f);

    // True above a width of 8, where the highlight between the rounded corners has a positive
    // length.
    if (W - 4.0f > 4.0f)
    {
        g.setColour (withAlphaByte (juce::Colours::white, 0x12));
        g.fillRect (juce::Rectangle<float> (4.0f, 1.0f, W - 8.0f, 1.0f));
    }

    // The arrow sits in a square of side s at the right end; the button area JUCE passes is
    // ignored. In a 120 x 24 box the divider is at x = 96 and the arrow spans 103.68 to 112.32
    // across and 9.6 to 14.4 down.
    const float s = std::min (W, H);
    if (H - 4.0f > 4.0f)
    {
        g.setColour (withAlphaByte (UiColours::panelBorder, 0xb2));
        g.fillRect (juce::Rectangle<float> (static_cast<float> (static_cast<int> (W - s)), 4.0f, 1.0f, H - 8.0f));
    }

    const float x0 = W - s + 0.32f * s;
    const float y0 = 0.4f * H;
    const float aw = std::max (0.36f * s, 0.0f);
    const float ah = std::max (0.2f * H, 0.0f);
    juce::Path arrow;
    arrow.startNewSubPath (x0, y0);
    arrow.lineTo (x0 + aw * 0.5f, y0 + ah);
    arrow.lineTo (x0 + aw, y0);
    // Asked of the box, not of this look and feel, so a colour set on one box counts.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.strokePath (arrow, roundStroke (1.8f));
}

// The slider takes ownership of the returned label.
juce::Label* ModernLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    // The text editor gets this font through getLabelFont, while drawLabel sets its own. Both are
    // 15.5, and the side borders of 5 match the text area there, so the text holds its size when
    // typing starts.
    label->setFont (vintageFont (15.5f, false));
    label->setJustificationType (juce::Justification::centred);
    label->setBorderSize (juce::BorderSize<int> (0, 5, 0, 5));
    // drawLabel shows the box on hover, so entering and leaving must cause a repaint.
    label->setRepaintsOnMouseActivity (true);
    label->setColour (juce::TextEditor::backgroundColourId, readoutBox);
    label->setColour (juce::TextEditor::textColourId, UiColours::textBoxText);
    label->setColour (juce::TextEditor::highlightColourId, withAlphaByte (UiColours::arcInput, 0x4c));
    label->setColour (juce::TextEditor::focusedOutlineColourId, withAlphaByte (UiColours::arcInput, 0x99));
    label->getProperties().set ("modernReadout", true);
    return label;
}

void ModernLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A missing property converts to false, which sends every unmarked label to JUCE's drawing.
    if (! static_cast<bool> (label.getProperties()["modernReadout"]))
    {
        LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    const auto w = static_cast<float> (label.getWidth());
    const auto h = static_cast<float> (label.getHeight());
    const bool editing = label.isBeingEdited();

    // The box shows only while the readout invites typing.
    if (editing || label.isMouseOverOrDragging() || KeyboardFocus::showsOutline (label))
    {
        const juce::Rectangle<float> r (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));
        g.setColour (readoutBox);
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (withAlphaByte (UiColours::arcInput, 0x8c));
        g.drawRoundedRectangle (r, 4.0f, 0.8f);
    }

    // While editing, the text editor lying over the label shows the text; drawing it here as well
    // would double it.
    if (! editing)
    {
        g.setColour (UiColours::textBoxText);
        g.setFont (vintageFont (15.5f, false));
        g.drawText (label.getText(), juce::Rectangle<float> (5.0f, 0.0f, std::max (w - 10.0f, 0.0f), std::max (h, 0.0f)),
                    juce::Justification::centred, true);
    }
}

juce::Slider::SliderLayout ModernLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return knobSliderLayout (slider);
}

void ModernLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    drawResizeGrip (g, static_cast<float> (w), static_cast<float> (h), withAlphaByte (UiColours::brass, 0x80), juce::Colours::transparentBlack);
}

// Paints from back to front: scale and captions, shadow and body, track, value arc with its dot,
// pointer, focus ring. Each layer covers part of those before it, so the order matters. The arc
// and the pointer share theta and cannot disagree.
void ModernLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Designed in a 146 x 117 box; k scales it to the bounds.
    const float k = std::min (static_cast<float> (width) / 146.0f, static_cast<float> (height) / 117.0f);
    // The smaller ratio sets k, so the dial stays round: 219 x 117 still gives k = 1, centred with
    // room at the sides.
    const float cx = static_cast<float> (x) + static_cast<float> (width) * 0.5f;
    const float cy = static_cast<float> (y) + static_cast<float> (height) * 0.5f;
    const float start = rotaryStartAngle;
    const float end = rotaryEndAngle;

    const auto& properties = slider.getProperties();
    const bool zeroAtTop = static_cast<bool> (properties["zeroAtTop"]);
    // An opaque ARGB value exceeds a signed 32-bit int. Going through 64 bits keeps its bits, even
    // if it was stored as a negative int. A missing property gives 0, a fully transparent arc.
    const Colour arc (static_cast<juce::uint32> (static_cast<juce::int64> (properties["arcColour"])));
    // Disabled, an alpha of 255 becomes 115. Only the core of the value arc dims; the halo, dot
    // and rim glow keep their own fixed alphas.
    const int arcAlpha = slider.isEnabled() ? arc.getAlpha()
                                            : std::min (255, juce::roundToInt (arc.getAlpha() * 0.45f));
    const float theta = pointerAngle (slider, zeroAtTop, sliderPos, start, end);

    // Scale: 13 ticks, majors at both ends and the middle.
    for (int i = 0; i <= 12; ++i)
    {
        // Even steps in angle, not in value: a sweep of 1.6 pi puts the ticks 24 degrees apart,
        // with i = 6 at its middle.
        const float a = start + static_cast<float> (i) * (end - start) / 12.0f;
        const bool major = i % 6 == 0;
        const auto inner = onCircle (cx, cy, 49.0f * k, a);
        const auto outer = onCircle (cx, cy, (major ? 55.0f : 51.0f) * k, a);
        g.setColour (major ? Colour (0xffaba6a0) : Colour (0xff4a4744));
        g.drawLine ({ inner, outer }, major ? 1.2f : 0.8f);
    }

    const auto captionFont = vintageFont (11.0f * k, false);
    g.setColour (UiColours::brass.brighter (0.12f));
    // A caption grown for legibility grows away from the dial (outward = -1
    // to the left, +1 to the right), so it keeps its distance to the ticks.
    const auto caption = [&] (const juce::String& text, float left, float top, float outward)
    {
        const auto font = legibleFont (g, captionFont, text, 40.0f);
        // Centred text that grows by 6 gains 3 on each side; moving its box outward by 3 puts the
        // inner edge back where it was.
        const float growth = juce::GlyphArrangement::getStringWidth (font, text) - juce::GlyphArrangement::getStringWidth (captionFont, text);
        g.setFont (font);
        g.drawText (text, juce::Rectangle<float> (left + outward * growth * 0.5f, top, 40.0f, 13.0f), juce::Justification::centred, false);
    };
    // Fixed texts, not read from the slider: they are right only for ranges of -40 to +20 and 0 to
    // 100. Subtracting 20 and 6.5, half the caption box, centres each text on its point.
    caption (zeroAtTop ? "-40" : "0", cx - 42.0f * k - 20.0f, cy + 48.5f * k - 6.5f, -1.0f);
    caption (zeroAtTop ? "0 dB" : "50", cx - 20.0f, cy - 61.0f * k - 6.5f, 0.0f);
    caption (zeroAtTop ? "+20" : "100", cx + 42.0f * k - 20.0f, cy + 48.5f * k - 6.5f, 1.0f);

    // Body: shadow, body, cap, rim and a glow ring in the arc colour.
    const float r1 = 43.0f * k;
    const float r2 = 41.0f * k;
    const juce::Rectangle<float> body (cx - r1, cy - r1, 2.0f * r1, 2.0f * r1);
    const juce::Rectangle<float> cap (cx - r2, cy - r2, 2.0f * r2, 2.0f * r2);
    g.setColour (withAlphaByte (juce::Colours::black, 0x80));
    // Drawn first and 2.5 k lower, so only a crescent below the body stays visible.
    g.fillEllipse (body.translated (0.0f, 2.5f * k));
    g.setGradientFill (juce::ColourGradient (Colour (0xff565351), cx, cy - r1, Colour (0xff050403), cx, cy + r1, false));
    g.fillEllipse (body);
    g.setGradientFill (juce::ColourGradient (Colour (0xff262321), cx, cy - r2, Colour (0xff0f0d0b), cx, cy + r2, false));
    // The cap is 2 k smaller in radius, leaving a ring of the body's stronger gradient as a bevel.
    g.fillEllipse (cap);
    g.setColour (withAlphaByte (juce::Colours::white, 0x1a));
    g.drawEllipse (cap, 0.6f);
    // The gradient runs out at the centre and stays transparent below it, so only the upper half
    // of the ring glows.
    g.setGradientFill (juce::ColourGradient (withAlphaByte (arc, 0x73), cx, cy - r1, withAlphaByte (arc, 0), cx, cy, false));
    g.drawEllipse (body, 1.2f);

    const float arcRadius = 44.5f * k;
    juce::Path track;
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, start, end, true);
    g.setColour (trackFill);
    g.strokePath (track, roundStroke (2.4f * k));

    // A gain knob's arc grows from straight up, to either side; any other grows from the start of
    // the sweep.
    const float a0 = zeroAtTop ? twoPi : start;
    // At its starting angle a knob shows neither arc nor dot.
    if (std::abs (theta - a0) > 0.0001f)
    {
        juce::Path value;
        // Below 0 dB theta is less than 2 pi, so the two ends swap; min and max keep them in
        // rising order.
        value.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, std::min (theta, a0), std::max (theta, a0), true);
        g.setColour (withAlphaByte (arc, 0x38));
        // The faint halo goes under the core: 6 k against 2.4 k leaves 1.8 k of glow on each side.
        g.strokePath (value, roundStroke (6.0f * k));
        g.setColour (withAlphaByte (arc, arcAlpha));
        g.strokePath (value, roundStroke (2.4f * k));

        const auto dot = onCircle (cx, cy, arcRadius, theta);
        g.setGradientFill (juce::ColourGradient (withAlphaByte (arc, 0x99), dot.x, dot.y,
                                                 withAlphaByte (arc, 0), dot.x + 6.0f * k, dot.y, true));
        // The radius equals the gradient's reach, so the dot fades out before its edge.
        g.fillEllipse (dot.x - 6.0f * k, dot.y - 6.0f * k, 12.0f * k, 12.0f * k);
    }

    juce::Path pointer;
    pointer.startNewSubPath (onCircle (cx, cy, 22.0f * k, theta));
    pointer.lineTo (onCircle (cx, cy, 33.0f * k, theta));
    g.setColour (UiColours::cream);
    g.strokePath (pointer, roundStroke (2.0f * k));

    // Children are left out: the value box outlines itself in drawLabel, so the ring means the
    // dial itself has the focus. Its radius of 46.5 k lies between the arc's outer edge at 45.7 k
    // and the ticks, which begin at 49 k.
    if (KeyboardFocus::showsOutline (slider, false))
    {
        g.setColour (withAlphaByte (arc, 0xcc));
        g.drawEllipse (cx - 46.5f * k, cy - 46.5f * k, 93.0f * k, 93.0f * k, 1.0f);
    }
}

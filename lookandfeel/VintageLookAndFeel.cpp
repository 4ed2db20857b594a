/*
 * Paints the controls of the faceplate skin: buttons, captions, knobs, the resize grip and the
 * photographic toggle. A knob comes from a film strip that drawRotarySlider fetches when the
 * needed resolution changes; stripPosition turns the slider position into a place on the strip,
 * and knobFrames supplies that frame for the physical pixels it will cover. The skin switch is
 * split between two methods, the background drawing the lever and the text method the captions,
 * both placed by skinToggleGeometry. Toggle frames are kept in JUCE's image cache, so
 * drawVintageToggle is a free function that needs no look and feel.
 */
#include "lookandfeel/VintageLookAndFeel.h"

#include "lookandfeel/GridPhase.h"
#include "lookandfeel/KeyboardFocus.h"
#include "lookandfeel/KnobSliderLayout.h"
#include "lookandfeel/LegibleText.h"
#include "lookandfeel/PaintShorthands.h"
#include "images/PixelPicture.h"
#include "lookandfeel/ResizeGrip.h"
#include "lookandfeel/SharedArt.h"
#include "lookandfeel/SkinToggleGeometry.h"
#include "lookandfeel/VintageArt.h"
#include "lookandfeel/VintageFont.h"

#include <cmath>

namespace
{
using juce::Colour;
using VintageArt::ink;
using VintageArt::mutedInk;

juce::Font captionFont()
{
    return vintageFont (11.0f, true).withExtraKerningFactor (0.08f);
}

// Where along the strip a knob stands, 0..1. A gain knob maps its lower part
// onto the first half and its upper part onto the second, so 0 dB always
// shows the middle frame whatever the range.
float stripPosition (juce::Slider& slider, float sliderPos)
{
    // A slider without the property yields a void var, which converts to false, so its position is
    // used unchanged.
    if (! static_cast<bool> (slider.getProperties()["zeroAtTop"]))
        return sliderPos;

    // If 0 sits at two thirds of the travel, a position of 1/3 gives 0.25, 2/3 gives 0.5 and 5/6
    // gives 0.75. The tests on p0 prevent a division by zero when 0 lies at an end of the range.
    const auto p0 = static_cast<float> (slider.valueToProportionOfLength (0.0));
    if (sliderPos <= p0)
        return p0 > 0.0f ? 0.5f * sliderPos / p0 : 0.5f;
    return p0 < 1.0f ? 0.5f + 0.5f * (sliderPos - p0) / (1.0f - p0) : 0.5f;
}
} // namespace

// Only the frame count is read here. The strip itself waits for drawRotarySlider, because its
// resolution depends on the scale of the Graphics being drawn into.
VintageLookAndFeel::VintageLookAndFeel()
    : knobFrameCount (VintageArt::knobFrameCount())
{
    setColour (juce::Slider::textBoxTextColourId, ink);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::backgroundColourId, Colour (0xff161513));
    setColour (juce::TextEditor::textColourId, ink);
    setColour (juce::TextEditor::highlightColourId, Colour (0xff665039));
    setColour (juce::TextEditor::focusedOutlineColourId, mutedInk);
    setColour (juce::TooltipWindow::backgroundColourId, Colour (0xff161513));
    setColour (juce::TooltipWindow::textColourId, ink);
    setColour (juce::TooltipWindow::outlineColourId, withAlphaByte (mutedInk, 0xb3));
    // What a window larger than the editor shows around it.
    setColour (juce::ResizableWindow::backgroundColourId, VintageArt::panelFill);
}

VintageLookAndFeel::~VintageLookAndFeel()
{
    // The prepared frames go first, then this object's share of the strip they were made from; the
    // strip lives on while another holder keeps it.
    knobFrames.clear();
    knobStrip = nullptr;
}

void VintageLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool focused = KeyboardFocus::showsOutline (button);

    if (button.getComponentID() != "skin")
    {
        // The half-unit inset keeps the 1-unit outline inside the button: a width of 80 gives
        // edges at 0.5 and 79.5, and the stroke covers 0 to 80. The lower limit of 0 stops a tiny
        // button from giving a negative size.
        const juce::Rectangle<float> r (0.5f, 0.5f, std::max (static_cast<float> (button.getWidth()) - 1.0f, 0.0f),
                                        std::max (static_cast<float> (button.getHeight()) - 1.0f, 0.0f));
        // Pressed is tested first, since a pressed button is usually highlighted too.
        g.setColour (shouldDrawButtonAsDown ? Colour (0xff10100f)
                     : shouldDrawButtonAsHighlighted ? Colour (0xff34312c)
                                                     : Colour (0xff25231f));
        g.fillRoundedRectangle (r, 2.5f);
        g.setColour (withAlphaByte (mutedInk, shouldDrawButtonAsHighlighted || focused ? 0xe6 : 0x73));
        g.drawRoundedRectangle (r, 2.5f, 1.0f);
        return;
    }

    // In this skin the lever always points at "VINTAGE".
    const auto t = skinToggleGeometry (button).track;
    drawVintageToggle (g, t, 0, gridPhase (button, physicalScale (g)));

    if (focused)
        drawVintageToggleFocus (g, t, withAlphaByte (ink, 0x80));
}

void VintageLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                         bool shouldDrawButtonAsHighlighted, bool)
{
    if (button.getComponentID() != "skin")
    {
        g.setFont (captionFont());
        g.setColour (ink);
        g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, true);
        return;
    }

    drawSkinToggleCaptions (g, button, ink,
                            shouldDrawButtonAsHighlighted ? withAlphaByte (ink, 0xe6) : withAlphaByte (mutedInk, 0xcc));
}

void VintageLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The lamp and lever are the faceplate's bypass patch; this draws only
    // the captions and a glow over the lever.
    const auto w = static_cast<float> (button.getWidth());
    const float cx = w * 0.5f;
    const bool bypassed = button.getToggleState();

    g.setFont (legibleFont (g, captionFont(), "ON", w));
    // The brighter ink marks the state that is in force, so the two captions always swap colours
    // together.
    g.setColour (bypassed ? mutedInk : ink);
    g.drawText ("ON", juce::Rectangle<float> (0.0f, 35.0f, w, 15.0f), juce::Justification::centred, true);
    g.setFont (legibleFont (g, captionFont(), "BYPASS", w));
    g.setColour (bypassed ? ink : mutedInk);
    g.drawText ("BYPASS", juce::Rectangle<float> (0.0f, 108.0f, w, 16.0f), juce::Justification::centred, true);

    const bool focused = KeyboardFocus::showsOutline (button);
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown || focused)
    {
        // Pressed outranks focused, and focused outranks plain hover, so the strongest glow that
        // applies is used.
        const int alpha = shouldDrawButtonAsDown ? 0x29 : focused ? 0x1f : 0x14;
        g.setGradientFill (juce::ColourGradient (withAlphaByte (ink, alpha), cx, 83.0f,
                                                 juce::Colours::transparentBlack, cx + 26.0f, 83.0f, true));
        // The circle has the gradient's centre and radius: 57 + 26 = 83, and the colour reaches
        // full transparency at 26 units. Moving one without the other would show a hard rim.
        g.fillEllipse (cx - 26.0f, 57.0f, 52.0f, 52.0f);
    }
}

void VintageLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const float scale = physicalScale (g);
    if (const bool hi = VintageArt::wantsDoubleResolution (scale); knobStripDoubleResolution != hi)
    {
        // The other resolution's decode goes before this one is made.
        knobFrames.clear();
        knobStrip = nullptr;
        // Static, so every instance of this look and feel can find a strip that another one
        // already holds.
        static SharedArt<bool, FilmStrip> strips;
        knobStrip = strips.get (hi, [hi] { return VintageArt::knobStrip (hi); });
        // Recorded even if the strip turned out invalid, so a failed decode is not repeated on
        // every paint.
        knobStripDoubleResolution = hi;
    }

    // Designed in a 146 x 117 box, like the Modern knob; k scales it to the bounds.
    const float k = std::min (static_cast<float> (width) / 146.0f, static_cast<float> (height) / 117.0f);
    // k is the smaller of the two ratios, so a 292 x 117 box gives min (2, 1) = 1 and the spare
    // width is split evenly on both sides.
    const float cx = static_cast<float> (x) + static_cast<float> (width) * 0.5f;
    const float cy = static_cast<float> (y) + static_cast<float> (height) * 0.5f;
    const float start = rotaryStartAngle;
    const float end = rotaryEndAngle;
    const bool zeroAtTop = static_cast<bool> (slider.getProperties()["zeroAtTop"]);

    // The scale follows the slider's own sweep: 33 ticks, majors at both
    // ends and the middle.
    for (int i = 0; i <= 32; ++i)
    {
        // Dividing by 32, one less than the number of ticks, puts tick 16 on the middle of the
        // sweep and tick 32 exactly on its end.
        const float a = start + static_cast<float> (i) * (end - start) / 32.0f;
        const bool major = i % 16 == 0;
        g.setColour (withAlphaByte (ink, major ? 0xf2 : 0x73));
        g.drawLine ({ onCircle (cx, cy, 49.0f * k, a), onCircle (cx, cy, (major ? 56.0f : 52.0f) * k, a) }, major ? 1.4f : 0.8f);
    }

    g.setColour (withAlphaByte (ink, 0xf2));
    // This local font hides the captionFont() function for the rest of the method. It grows with
    // k, while the caption boxes below stay 44 x 15.
    const auto captionFont = vintageFont (11.5f * k, false);
    const auto caption = [&] (const juce::String& text, float angle, float radius)
    {
        const auto centre = onCircle (cx, cy, radius * k, angle);
        g.setFont (legibleFont (g, captionFont, text, 44.0f));
        g.drawText (text, juce::Rectangle<float> (44.0f, 15.0f).withCentre (centre), juce::Justification::centred, false);
    };
    // These texts are fixed and do not follow the slider's range, so a changed range needs new
    // captions here. The middle one stands where stripPosition gives 0.5.
    caption (zeroAtTop ? "-40" : "0", start, 66.0f);
    caption (zeroAtTop ? "0 dB" : "50", (start + end) * 0.5f, 62.0f);
    caption (zeroAtTop ? "+20" : "100", end, 66.0f);

    // Without a usable strip only the picture is left out; the ticks, captions and focus ring are
    // still drawn.
    if (knobFrameCount >= 2 && knobStrip != nullptr && knobStrip->isValid())
    {
        // The frames carry a margin around the knob: a 87-unit knob needs a
        // frame 87 / 0.7 units across.
        const float d = 87.0f * k / 0.7f;
        // At k = 1, d is about 124.3, so the square is 124 units and reaches beyond the 117-unit
        // design height; the overhang is frame margin, not knob.
        const juce::Rectangle<int> square (juce::roundToInt (cx - d * 0.5f), juce::roundToInt (cy - d * 0.5f),
                                           juce::roundToInt (d), juce::roundToInt (d));
        // Skips preparing a frame when the knob lies outside the region being repainted.
        if (g.clipRegionIntersects (square))
        {
            const float q = juce::jlimit (0.0f, 1.0f, stripPosition (slider, sliderPos));
            // A replacement strip with fewer frames than the first one must
            // not be read past its end.
            const int frames = std::min (knobFrameCount, knobStrip->frameCount());
            // Using frames - 1 makes q = 1 land on the last frame. With 65 frames, q = 0.5 gives
            // 64 * 0.5 = frame 32, the middle one.
            const int frame = juce::roundToInt (static_cast<float> (frames - 1) * q);
            drawPixelPicture (g, knobFrames.get (*knobStrip, frame, square.toFloat() * scale, gridPhase (slider, scale)), scale);
        }
    }

    if (KeyboardFocus::showsOutline (slider))
    {
        g.setColour (withAlphaByte (ink, 0x8c));
        // The ring's radius of 46 lies between the knob's edge at 87 / 2 = 43.5 and the ticks,
        // which begin at 49.
        g.drawEllipse (cx - 46.0f * k, cy - 46.0f * k, 92.0f * k, 92.0f * k, 1.0f);
    }
}

juce::Label* VintageLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class builds the label with the text box colours set in the constructor; only font,
    // justification and border are changed here. The slider takes ownership of it.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (vintageFont (15.5f, false));
    label->setJustificationType (juce::Justification::centred);
    label->setBorderSize (juce::BorderSize<int> (0));
    return label;
}

juce::Slider::SliderLayout VintageLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return knobSliderLayout (slider);
}

void VintageLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    drawResizeGrip (g, static_cast<float> (w), static_cast<float> (h), withAlphaByte (ink, 0x66), withAlphaByte (juce::Colours::black, 0x99));
}

// Looks for a prepared frame in the image cache and cuts one from the strip only on a miss. The
// picture is wider than the track: an area 42 units wide gives 53.2 x 26.6 units, centred on it
// and then multiplied into physical pixels.
void drawVintageToggle (juce::Graphics& g, juce::Rectangle<float> area, int frame, juce::Point<float> phase)
{
    const float scale = physicalScale (g);
    const bool hi = VintageArt::wantsDoubleResolution (scale);
    // The strip holds three frames, so a number outside 0 to 2 is brought to the nearest end
    // instead of cutting outside the picture.
    frame = juce::jlimit (0, 2, frame);

    // A 2:1 box like the frames, sized from the area's width.
    const auto target = juce::Rectangle<float> (area.getWidth() * 19.0f / 15.0f, area.getWidth() * 19.0f / 30.0f)
                            .withCentre (area.getCentre())
                        * scale;

    // Prepared frames live in JUCE's image cache, which lets go of those no
    // longer drawn; the key is everything the picture depends on.
    const auto key = juce::String::formatted ("vintageToggle %d %d %.4f %.4f %.4f %.4f %.4f %.4f", hi ? 1 : 0, frame, target.getX(),
                                              target.getY(), target.getWidth(), target.getHeight(), phase.x, phase.y)
                         .hashCode64();
    PixelPicture picture { juce::ImageCache::getFromHashCode (key), {} };
    // The cache keeps pixels but no position, so the origin is worked out again from target and
    // phase. It has to agree with the one pixelPicture gives, or the toggle would shift between
    // its first and later paints.
    const auto box = (target + phase).getSmallestIntegerContainer();
    picture.origin = box.getPosition().toFloat() - phase;
    if (! picture.isValid())
    {
        const auto strip = VintageArt::toggleStrip (hi);
        if (! strip.isValid())
            return;
        // The frames are stacked from top to bottom: in a strip 300 pixels high, frame 2 starts at
        // 200.
        const int fh = strip.getHeight() / 3;
        picture = pixelPicture (strip.getClippedImage ({ 0, frame * fh, strip.getWidth(), fh }), target, phase);
        if (! picture.isValid())
            return;
        // Reached only with a valid picture, so a failure is never cached and the next paint tries
        // again.
        juce::ImageCache::addImageToCache (picture.image, key);
    }
    drawPixelPicture (g, picture, scale);
}

void drawVintageToggleFocus (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // The plate reaches about one unit past the track; the outline keeps a
    // clear gap around it.
    constexpr float clearance = 3.5f;
    g.setColour (colour);
    // Adding the clearance to the radius keeps the ends fully round: a height of 14 expands to 21,
    // and 7 + 3.5 = 10.5 is half of that.
    g.drawRoundedRectangle (area.expanded (clearance), area.getHeight() * 0.5f + clearance, 1.0f);
}

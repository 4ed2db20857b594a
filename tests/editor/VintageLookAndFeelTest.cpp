#include "lookandfeel/VintageArt.h"
#include "lookandfeel/VintageLookAndFeel.h"
#include "tests/editor/PictureDifference.h"
#include "tests/editor/ReferenceAreaAverage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Physical pixel scales on either side of the resolution rule.
constexpr float exactlyTwo = 2.0f;
constexpr float justAboveTwo = 2.002f;

// A knob drawn at (20, 20) in its 146 x 117 design box (k = 1): centre
// (93, 78.5), film frame in the square (31, 16, 124, 124).
constexpr int canvasWidth = 186;
constexpr int canvasHeight = 157;
const juce::Point<float> knobCentre { 93.0f, 78.5f };
const juce::Rectangle<int> frameSquare { 31, 16, 124, 124 };

struct KnobSetup
{
    double minimum;
    double maximum;
    bool zeroAtTop;
};

const KnobSetup gainKnob { -40.0, 20.0, true };
const KnobSetup hysteresisKnob { 0.0, 100.0, false };

class VintageLookAndFeelTest : public testing::Test
{
protected:
    juce::Image drawKnob (const KnobSetup& setup, double value, float scale, float start = 1.2f * pi, float end = 2.8f * pi)
    {
        slider.setRange (setup.minimum, setup.maximum);
        slider.getProperties().set ("zeroAtTop", setup.zeroAtTop);
        slider.setValue (value, juce::dontSendNotification);
        const auto sliderPos = static_cast<float> (slider.valueToProportionOfLength (value));
        return drawScaled (canvasWidth, canvasHeight, scale, [&] (juce::Graphics& g)
                           { lookAndFeel.drawRotarySlider (g, 20, 20, 146, 117, sliderPos, start, end, slider); });
    }

    // Frame `frame` of the chosen strip alone, where the knob belongs,
    // area-averaged to the pixels of `scale`.
    static juce::Image expectedKnob (int frame, bool doubleResolution, float scale)
    {
        return referenceAreaAverage (VintageArt::knobStrip (doubleResolution).frame (frame), frameSquare.toDouble() * scale,
                                     static_cast<int> (std::ceil (canvasWidth * scale)), static_cast<int> (std::ceil (canvasHeight * scale)));
    }

    // Difference inside the knob's body, clear of the scale around it.
    static double bodyDifference (const juce::Image& a, const juce::Image& b, float scale)
    {
        const auto centre = knobCentre * scale;
        const float radius = 40.0f * scale;
        return meanDifference (a, b, [&] (int x, int y)
                               { return centre.getDistanceFrom ({ static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f }) < radius; });
    }

    VintageLookAndFeel lookAndFeel;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
};

struct KnobFrameCase
{
    const char* name;
    const KnobSetup& setup;
    double value;
    int frame;
};

TEST_F (VintageLookAndFeelTest, AKnobShowsTheFilmFrameOfItsValue)
{
    const KnobFrameCase cases[] = {
        { "gain at its minimum", gainKnob, -40.0, 0 },
        { "gain half way down", gainKnob, -20.0, 32 },
        { "gain at 0 dB", gainKnob, 0.0, 64 },
        { "gain half way up", gainKnob, 10.0, 96 },
        { "gain at its maximum", gainKnob, 20.0, 128 },
        { "hysteresis at half travel", hysteresisKnob, 50.0, 64 },
    };

    for (const auto& c : cases)
    {
        const auto drawn = drawKnob (c.setup, c.value, 1.0f);

        // The frame it shows is the one it matches best among its neighbours.
        int best = -1;
        double bestDifference = 1.0e9;
        for (int frame = std::max (0, c.frame - 2); frame <= std::min (128, c.frame + 2); ++frame)
            if (const auto d = bodyDifference (drawn, expectedKnob (frame, false, 1.0f), 1.0f); d < bestDifference)
            {
                best = frame;
                bestDifference = d;
            }

        EXPECT_EQ (best, c.frame) << c.name;
        EXPECT_LT (bestDifference, 0.5) << c.name;
    }
}

struct KnobResolutionCase
{
    float scale;
    bool doubleResolution;
};

const KnobResolutionCase resolutionCases[] = { { 1.0f, false }, { exactlyTwo, false }, { justAboveTwo, true }, { 3.0f, true } };

TEST_F (VintageLookAndFeelTest, KnobsUseTheDoubleResolutionStripOnlyAboveAPixelScaleOfTwo)
{
    for (const auto& c : resolutionCases)
    {
        const auto drawn = drawKnob (hysteresisKnob, 50.0, c.scale);
        const double fromExpected = bodyDifference (drawn, expectedKnob (64, c.doubleResolution, c.scale), c.scale);
        const double fromOther = bodyDifference (drawn, expectedKnob (64, ! c.doubleResolution, c.scale), c.scale);

        // Area-averaged, the two resolutions differ only in the finest detail.
        EXPECT_LT (fromExpected, 0.5) << "scale " << c.scale;
        EXPECT_GT (fromOther, fromExpected + 0.15) << "scale " << c.scale;
    }
}

// Pixels in warm ink (the captions' colour) within `radius` of `at`.
int inkPixelsNear (const juce::Image& image, juce::Point<float> at, float radius)
{
    int count = 0;
    for (int y = juce::roundToInt (at.y - radius); y <= juce::roundToInt (at.y + radius); ++y)
        for (int x = juce::roundToInt (at.x - radius); x <= juce::roundToInt (at.x + radius); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() > 0x60 && c.getRed() > 150 && c.getRed() > c.getBlue() + 20)
                ++count;
        }
    return count;
}

juce::Point<float> pointAt (float angle, float radius)
{
    return { knobCentre.x + radius * std::sin (angle), knobCentre.y - radius * std::cos (angle) };
}

TEST_F (VintageLookAndFeelTest, ScaleCaptionsFollowTheSlidersOwnSweep)
{
    struct Sweep
    {
        const char* name;
        float start;
        float end;
    };
    const Sweep sweeps[] = { { "the editor's 288 degrees", 1.2f * pi, 2.8f * pi }, { "the upper half", 1.5f * pi, 2.5f * pi } };

    for (const auto& sweep : sweeps)
    {
        const auto drawn = drawKnob (hysteresisKnob, 50.0, 1.0f, sweep.start, sweep.end);
        for (const auto& other : sweeps)
        {
            // "0" at the start of the sweep and "100" at its end, on radius 66.
            const bool own = &other == &sweep;
            for (const float angle : { other.start, other.end })
            {
                const int ink = inkPixelsNear (drawn, pointAt (angle, 66.0f), 5.0f);
                if (own)
                    EXPECT_GT (ink, 4) << sweep.name << ": caption at " << angle;
                else
                    EXPECT_EQ (ink, 0) << sweep.name << ": stray caption at " << angle;
            }
        }
    }
}

// The toggle for a 42 x 14 area at (10, 20), centre (31, 27).
const juce::Rectangle<float> toggleArea { 10.0f, 20.0f, 42.0f, 14.0f };

juce::Image expectedToggle (int frame, juce::Rectangle<float> target, bool doubleResolution, float scale)
{
    const auto strip = VintageArt::toggleStrip (doubleResolution);
    const int fh = strip.getHeight() / 3;
    const auto picture = strip.getClippedImage ({ 0, frame * fh, strip.getWidth(), fh });
    return referenceAreaAverage (picture, target.toDouble() * scale, static_cast<int> (std::ceil (72.0f * scale)),
                                 static_cast<int> (std::ceil (48.0f * scale)));
}

TEST_F (VintageLookAndFeelTest, TheToggleForA42WideAreaIs53By27CentredOnIt)
{
    const auto drawn = drawScaled (72, 48, 2.0f, [] (juce::Graphics& g) { drawVintageToggle (g, toggleArea, 2); });
    const auto target = juce::Rectangle<float> (53.2f, 26.6f).withCentre ({ 31.0f, 27.0f });

    EXPECT_LT (meanDifference (drawn, expectedToggle (2, target, false, 2.0f)), 0.2);

    // Neither another frame nor the art squeezed into the area itself.
    for (const int frame : { 0, 1 })
        EXPECT_GT (meanDifference (drawn, expectedToggle (frame, target, false, 2.0f)), 1.0) << "frame " << frame;
    EXPECT_GT (meanDifference (drawn, expectedToggle (2, toggleArea, false, 2.0f)), 1.0);
    EXPECT_GT (meanDifference (drawn, expectedToggle (2, target.withSizeKeepingCentre (53.0f, 26.5f), false, 2.0f)), 0.1);
}

TEST_F (VintageLookAndFeelTest, TheToggleUsesTheDoubleResolutionStripOnlyAboveAPixelScaleOfTwo)
{
    const auto target = juce::Rectangle<float> (53.2f, 26.6f).withCentre ({ 31.0f, 27.0f });
    for (const auto& c : resolutionCases)
    {
        const auto drawn = drawScaled (72, 48, c.scale, [] (juce::Graphics& g) { drawVintageToggle (g, toggleArea, 1); });
        // The two strips are the same art, so they differ only in fine detail.
        const auto onToggle = [&] (int x, int y) { return target.contains (static_cast<float> (x) / c.scale, static_cast<float> (y) / c.scale); };
        const double fromExpected = meanDifference (drawn, expectedToggle (1, target, c.doubleResolution, c.scale), onToggle);
        const double fromOther = meanDifference (drawn, expectedToggle (1, target, ! c.doubleResolution, c.scale), onToggle);

        EXPECT_LT (fromExpected, 0.02) << "scale " << c.scale;
        EXPECT_GT (fromOther, fromExpected + 0.03) << "scale " << c.scale;
    }
}

TEST_F (VintageLookAndFeelTest, KnobsAreLaidOutLikeTheModernOnes)
{
    slider.setSize (200, 160);
    const auto layout = lookAndFeel.getSliderLayout (slider);
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 16, 200, 120));
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (56, 138, 88, 21));
}
} // namespace

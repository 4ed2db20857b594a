#include "editor/PanelLayout.h"
#include "lookandfeel/UiColours.h"
#include "tests/editor/EditorFixture.h"

#include <cmath>

namespace
{
using corvane::ParamID::InputGain;

// Pictures of the Modern skin at 600 pixels, where one design unit is one
// pixel, taken the way the snapshot tool takes them.
class ModernDrawingTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open (SkinId::modern);
        finishFade();
    }

    // Centre of a knob's dial: the Modern layout gives the dial the slider's
    // width and its height less 40, from 16 down.
    juce::Point<float> dialCentre (const juce::String& id) const
    {
        auto& slider = knob (id);
        const auto area = editor->getLocalArea (&slider, slider.getLocalBounds()).toFloat();
        return { area.getCentreX(), area.getY() + 16.0f + (area.getHeight() - 40.0f) * 0.5f };
    }

    // Brightest pixel around the point at `angle` (radians clockwise from
    // twelve o'clock) and `radius` from the knob's centre.
    static float brightnessAt (const juce::Image& image, juce::Point<float> centre, float angle, float radius)
    {
        const int x = juce::roundToInt (centre.x + radius * std::sin (angle));
        const int y = juce::roundToInt (centre.y - radius * std::cos (angle));
        float brightest = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                brightest = std::max (brightest, image.getPixelAt (x + dx, y + dy).getPerceivedBrightness());
        return brightest;
    }

    // The outer half of the arc's line, clear of the body's glow ring.
    static constexpr float arcRadius = 45.5f;
    static constexpr float pointerRadius = 27.5f;
};

struct GainDial
{
    float decibels;
    float pointer;                      // angle of the pointer
    std::initializer_list<float> lit;   // angles on the arc that carry the value arc
    std::initializer_list<float> dark;  // angles on the arc that show only the track
};

TEST_F (ModernDrawingTest, AGainKnobMeasuresItsArcFromTheTop)
{
    const GainDial table[] = {
        { 0.0f, 0.0f, {}, { -0.35f, -0.15f, 0.15f, 0.35f } },
        // +6 dB of 0..+20 dB on the right part of the sweep: 0.24 pi clockwise.
        { 6.0f, 0.24f * juce::MathConstants<float>::pi, { 0.15f, 0.35f, 0.6f }, { -0.35f, -0.15f, 1.1f } },
        // -6 dB of -40..0 dB on the left part: 0.12 pi counter-clockwise.
        { -6.0f, -0.12f * juce::MathConstants<float>::pi, { -0.25f, -0.1f }, { 0.15f, 0.35f, -0.6f } },
    };

    for (const auto& row : table)
    {
        harness.set (InputGain, row.decibels);
        const auto picture = snapshot();
        const auto centre = dialCentre (InputGain);
        const auto where = std::to_string (row.decibels) + " dB";

        EXPECT_GT (brightnessAt (picture, centre, row.pointer, pointerRadius), 0.8f) << where;
        EXPECT_LT (brightnessAt (picture, centre, row.pointer + 0.4f, pointerRadius), 0.3f) << where;
        EXPECT_LT (brightnessAt (picture, centre, row.pointer - 0.4f, pointerRadius), 0.3f) << where;
        for (const float angle : row.lit)
            EXPECT_GT (brightnessAt (picture, centre, angle, arcRadius), 0.8f) << where << " at " << angle;
        for (const float angle : row.dark)
            EXPECT_LT (brightnessAt (picture, centre, angle, arcRadius), 0.2f) << where << " at " << angle;
    }
}

TEST_F (ModernDrawingTest, ADisabledKnobDrawsADimmerArc)
{
    harness.set (InputGain, 6.0f);
    const auto centre = dialCentre (InputGain);
    const float enabled = brightnessAt (snapshot(), centre, 0.35f, arcRadius);

    knob (InputGain).setEnabled (false);
    const float disabled = brightnessAt (snapshot(), centre, 0.35f, arcRadius);

    EXPECT_GT (enabled, 0.8f);
    EXPECT_LT (disabled, enabled - 0.2f);
    EXPECT_GT (disabled, 0.2f);
}

bool isAccent (juce::Colour c)
{
    return c.getRed() > c.getBlue() + 50 && c.getRed() > 90;
}

bool isTitle (juce::Colour c)
{
    return std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) > 170;
}

TEST_F (ModernDrawingTest, TheWordMarkEndsInTheAccentColour)
{
    const auto picture = snapshot();
    const auto title = PanelLayout::title;

    int titleLeft = -1, titleRight = -1, accentLeft = -1, accentRight = -1;
    for (int x = title.getX(); x < title.getRight(); ++x)
        for (int y = title.getY() + 1; y < title.getBottom(); ++y)
        {
            const auto c = picture.getPixelAt (x, y);
            if (isTitle (c))
            {
                titleLeft = titleLeft < 0 ? x : titleLeft;
                titleRight = x;
            }
            if (isAccent (c))
            {
                accentLeft = accentLeft < 0 ? x : accentLeft;
                accentRight = x;
            }
        }

    ASSERT_GE (titleLeft, 0);
    ASSERT_GE (accentLeft, 0);
    // CORVANE, then MODEL: two tones that do not overlap, the second one
    // holding five of the twelve letters.
    EXPECT_LT (titleRight, accentLeft);
    const float accentShare = static_cast<float> (accentRight - accentLeft) / static_cast<float> (accentRight - titleLeft);
    EXPECT_GT (accentShare, 0.3f);
    EXPECT_LT (accentShare, 0.55f);
}
} // namespace

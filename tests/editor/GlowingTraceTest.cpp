// The scope's own trace drawing against JUCE's stroker doing the same thing
// the slow way: each stroke of the whole path into an opaque mask (round
// joins, flat ends), its colour filled through the mask.
#include "editor/GlowingTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int size = 160;
const juce::Colour panel (0xff2b2724);
const juce::Colour glowColour (0x4dc7734b);
const juce::Colour coreColour (0xffe0a176);

juce::Image blankPicture()
{
    juce::Image picture (juce::Image::RGB, size, size, false, juce::SoftwareImageType());
    picture.clear (picture.getBounds(), panel);
    return picture;
}

void strokeThroughMask (juce::Image& picture, const juce::Path& path, float width, juce::Colour colour)
{
    juce::Image mask (juce::Image::SingleChannel, size, size, true, juce::SoftwareImageType());
    {
        juce::Graphics m (mask);
        m.setColour (juce::Colours::white);
        m.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
    juce::Graphics g (picture);
    g.reduceClipRegion (mask, {});
    g.setColour (colour);
    g.fillAll();
}

juce::Image reference (const std::vector<juce::Point<float>>& points, float glowWidth, float coreWidth)
{
    juce::Path path;
    path.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    auto picture = blankPicture();
    strokeThroughMask (picture, path, glowWidth, glowColour);
    strokeThroughMask (picture, path, coreWidth, coreColour);
    return picture;
}

juce::Image drawn (const std::vector<juce::Point<float>>& points, float glowWidth, float coreWidth)
{
    auto picture = blankPicture();
    GlowingTrace().draw (picture, points, { glowWidth, glowColour }, { coreWidth, coreColour });
    return picture;
}

struct Difference
{
    double mean = 0.0; // per channel, over the whole picture
    int far = 0;       // pixels off by more than 48 levels in a channel
    int inked = 0;     // pixels the reference changed
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
            int worst = 0;
            for (const auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
            {
                const int diff = std::abs ((ca.*channel)() - (cb.*channel)());
                d.mean += diff;
                worst = std::max (worst, diff);
            }
            d.far += worst > 48 ? 1 : 0;
            d.inked += ca != panel ? 1 : 0;
        }
    d.mean /= 3.0 * size * size;
    return d;
}

// Once round a loop like a B-H curve's, in short steps as the scope hands
// them over. Where JUCE's stroke overlaps itself its edges' antialiasing adds
// up, brighter than one stroke's, so the reference is not asked to go round
// twice.
std::vector<juce::Point<float>> loop (float scale, juce::Point<float> shift)
{
    std::vector<juce::Point<float>> points;
    for (int i = 0; i <= 140; ++i)
    {
        const float t = 2.0f * juce::MathConstants<float>::pi * static_cast<float> (i) / 150.0f;
        points.push_back (juce::Point<float> (80.0f + 32.0f * std::sin (t), 80.0f + 30.0f * std::tanh (2.0f * std::sin (t + 0.6f)) + 3.0f * std::sin (3.0f * t)) * scale / 2.0f
                          + shift);
    }
    return points;
}
} // namespace

TEST (GlowingTraceTest, LooksLikeJucesStrokesThroughAMask)
{
    const struct
    {
        const char* name;
        std::vector<juce::Point<float>> points;
        float scale;
    } cases[] = {
        { "loop at scale 1", loop (1.0f, {}), 1.0f },
        { "loop at scale 2", loop (2.0f, {}), 2.0f },
        { "loop at scale 0.75", loop (0.75f, {}), 0.75f },
        { "diagonal line between pixels", { { 20.3f, 30.7f }, { 140.6f, 120.2f } }, 1.0f },
        { "zig-zag with sharp turns", { { 20.0f, 80.0f }, { 40.0f, 40.0f }, { 60.0f, 120.0f }, { 80.0f, 40.0f }, { 100.0f, 120.0f } }, 1.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto expected = reference (c.points, 6.0f * c.scale, 1.8f * c.scale);
        const auto d = compare (drawn (c.points, 6.0f * c.scale, 1.8f * c.scale), expected);
        ASSERT_GT (d.inked, 0);
        EXPECT_LT (d.mean, 0.2);
        EXPECT_LE (d.far, d.inked / 100);

        // A trace one pixel off is told apart.
        auto moved = c.points;
        for (auto& p : moved)
            p += { 1.0f, 0.0f };
        EXPECT_GT (compare (drawn (moved, 6.0f * c.scale, 1.8f * c.scale), expected).far, d.inked / 20);
    }
}

// One trace object draws every frame onto one picture, erasing the frame
// before; what it kept from that frame must not show in the next, whatever
// reached further then.
TEST (GlowingTraceTest, LeavesNothingOfTheTraceBefore)
{
    const std::vector<std::vector<juce::Point<float>>> frames {
        loop (2.0f, {}),
        { { 20.0f, 80.0f }, { 40.0f, 40.0f }, { 60.0f, 120.0f }, { 80.0f, 40.0f }, { 100.0f, 120.0f } },
        { { 20.3f, 30.7f }, { 140.6f, 120.2f } },
    };
    GlowingTrace trace;
    const auto clean = blankPicture();
    auto picture = clean.createCopy();
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE ("frame " + std::to_string (i));
        trace.erase (picture, clean);
        trace.draw (picture, frames[i], { 12.0f, glowColour }, { 3.6f, coreColour });
        const auto d = compare (picture, drawn (frames[i], 12.0f, 3.6f));
        ASSERT_GT (d.inked, 0);
        EXPECT_EQ (d.mean, 0.0);
    }
}

// The distance pass has a copy for each instruction set; each must draw the
// same pixels as the baseline's, pixel for pixel.
TEST (GlowingTraceTest, SameOnEveryInstructionSet)
{
    const auto points = loop (2.0f, { 0.3f, -0.2f });
    auto expected = blankPicture();
    GlowingTrace (corvane::InstructionSet::baseline).draw (expected, points, { 12.0f, glowColour }, { 3.6f, coreColour });
    for (const auto set : corvane::availableInstructionSets())
    {
        SCOPED_TRACE (corvane::instructionSetName (set));
        auto picture = blankPicture();
        GlowingTrace (set).draw (picture, points, { 12.0f, glowColour }, { 3.6f, coreColour });
        const auto d = compare (picture, expected);
        ASSERT_GT (d.inked, 0);
        EXPECT_EQ (d.mean, 0.0);
    }
}

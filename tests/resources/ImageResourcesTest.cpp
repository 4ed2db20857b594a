/*
 * Decodes the embedded pictures and checks the properties that drawing code would depend on. A
 * table drives one parameterised test for size and alpha, run once per picture. The film strip
 * tests then look inside the frames: their count and proportions, an opaque centre in each, and
 * the direction of the knob's pointer. Pictures are decoded afresh in each test through
 * decodeEmbedded, so no test relies on another.
 */
#include "tests/resources/EmbeddedImage.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>

namespace
{
enum class Kind
{
    opaque,      // RGB, no alpha channel
    transparent  // a film strip: alpha, clear around the object
};

// One row per picture. Width and height are those of the whole file, so a strip's height covers
// all its stacked frames: 129 frames of 256 pixels give 33024.
struct ImageCase
{
    const char* name;
    const char* data;
    int size;
    int width;
    int height;
    Kind kind;
};

const ImageCase imageCases[] = {
    { "faceplate 1x", BinaryData::faceplate_vintage_v2_png, BinaryData::faceplate_vintage_v2_pngSize, 1254, 1254, Kind::opaque },
    { "faceplate 2x", BinaryData::faceplate_vintage_v2_2x_png, BinaryData::faceplate_vintage_v2_2x_pngSize, 2508, 2508, Kind::opaque },
    { "knob strip 1x", BinaryData::knob_strip_vintage_v3_png, BinaryData::knob_strip_vintage_v3_pngSize, 256, 33024, Kind::transparent },
    { "knob strip 2x", BinaryData::knob_strip_vintage_v3_2x_png, BinaryData::knob_strip_vintage_v3_2x_pngSize, 512, 66048, Kind::transparent },
    { "active patch 1x", BinaryData::bypass_patch_active_png, BinaryData::bypass_patch_active_pngSize, 136, 294, Kind::opaque },
    { "bypassed patch 1x", BinaryData::bypass_patch_bypassed_png, BinaryData::bypass_patch_bypassed_pngSize, 136, 294, Kind::opaque },
    { "active patch 2x", BinaryData::bypass_patch_active_2x_png, BinaryData::bypass_patch_active_2x_pngSize, 272, 588, Kind::opaque },
    { "bypassed patch 2x", BinaryData::bypass_patch_bypassed_2x_png, BinaryData::bypass_patch_bypassed_2x_pngSize, 272, 588, Kind::opaque },
    { "toggle strip 1x", BinaryData::toggle_bronze_strip_png, BinaryData::toggle_bronze_strip_pngSize, 320, 480, Kind::transparent },
    { "toggle strip 2x", BinaryData::toggle_bronze_strip_2x_png, BinaryData::toggle_bronze_strip_2x_pngSize, 640, 960, Kind::transparent },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ImageCase's namespace. It
// makes failures show the name instead of the struct's raw bytes.
void PrintTo (const ImageCase& c, std::ostream* os)
{
    *os << c.name;
}

class EmbeddedImage : public testing::TestWithParam<ImageCase>
{
};

TEST_P (EmbeddedImage, DecodesWithItsTableSizeAndAlpha)
{
    const auto& c = GetParam();
    const auto image = decodeEmbedded (c.data, c.size);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), c.width);
    EXPECT_EQ (image.getHeight(), c.height);

    if (c.kind == Kind::opaque)
    {
        EXPECT_FALSE (image.hasAlphaChannel());
        return;
    }

    // Required before the corner check, because a picture without alpha reports every pixel as
    // opaque.
    ASSERT_TRUE (image.hasAlphaChannel());
    const auto last = image.getWidth() - 1;
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { last, 0 }, std::pair { 0, image.getHeight() - 1 } })
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "corner " << x << ", " << y;
}

// GoogleTest allows only letters, digits and underscores in these names, so "knob strip 1x"
// becomes "knob_strip_1x". Names must still differ after the replacement.
std::string caseName (const testing::TestParamInfo<ImageCase>& info)
{
    auto name = std::string (info.param.name);
    // The cast below is needed because isalnum is undefined for negative char values.
    for (auto& ch : name)
        if (! std::isalnum (static_cast<unsigned char> (ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P (Resources, EmbeddedImage, testing::ValuesIn (imageCases), caseName);

// Frame counts the look and feel derives from the strips' proportions.
struct StripCase
{
    const char* name;
    const char* data;
    int size;
    int frames;          // stacked vertically
    int frameAspect;     // frame width / frame height
};

TEST (FilmStrips, HoldTheirFramesExactly)
{
    const StripCase strips[] = {
        { "knob 1x", BinaryData::knob_strip_vintage_v3_png, BinaryData::knob_strip_vintage_v3_pngSize, 129, 1 },
        { "knob 2x", BinaryData::knob_strip_vintage_v3_2x_png, BinaryData::knob_strip_vintage_v3_2x_pngSize, 129, 1 },
        { "toggle 1x", BinaryData::toggle_bronze_strip_png, BinaryData::toggle_bronze_strip_pngSize, 3, 2 },
        { "toggle 2x", BinaryData::toggle_bronze_strip_2x_png, BinaryData::toggle_bronze_strip_2x_pngSize, 3, 2 },
    };

    for (const auto& s : strips)
    {
        SCOPED_TRACE (s.name);
        const auto image = decodeEmbedded (s.data, s.size);
        ASSERT_TRUE (image.isValid());
        // The aspect formula multiplied out, which avoids the rounding of integer division. For
        // the small toggle strip, 480 * 2 equals 320 * 3.
        EXPECT_EQ (image.getHeight() * s.frameAspect, image.getWidth() * s.frames);

        // Every frame shows the object: something opaque at its centre.
        const auto frameHeight = image.getHeight() / s.frames;
        // With 160-pixel toggle frames the centres lie at y = 80, 240 and 400.
        for (int f = 0; f < s.frames; ++f)
            EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, f * frameHeight + frameHeight / 2).getAlpha(), 255) << "frame " << f;
    }
}

TEST (FilmStrips, KnobPointerTurnsEvenlyFromLowerLeftThroughTopToLowerRight)
{
    // The white pointer dot is the brightest thing on the knob's top face
    // (the rim's highlights lie further out): find it in a frame and check
    // its direction from the centre.
    const auto strip = decodeEmbedded (BinaryData::knob_strip_vintage_v3_2x_png, BinaryData::knob_strip_vintage_v3_2x_pngSize);
    ASSERT_TRUE (strip.isValid());
    // Knob frames are square, so the strip's width serves as frame height too and frame f starts
    // at row f * w.
    const auto w = strip.getWidth();

    // Averages the positions of all bright opaque pixels within 0.22 * w of the centre, about 113
    // pixels at a width of 512, and returns the direction of that average.
    const auto pointerAngleDegrees = [&] (int frame)
    {
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x)
                if (const auto p = strip.getPixelAt (x, frame * w + y);
                    p.getAlpha() == 255 && p.getBrightness() > 0.8f && std::hypot (x - w / 2, y - w / 2) < 0.22 * w)
                {
                    sx += x;
                    sy += y;
                    n += 1;
                }
        // A fatal assertion cannot be used in a function that returns a value. With no pixels the
        // divisions below give NaN, which also fails the caller's comparison.
        EXPECT_GT (n, 0) << "no pointer dot in frame " << frame;
        const auto dx = sx / n - w / 2.0;
        const auto dy = sy / n - w / 2.0;
        // Image y grows downwards, hence -dy. A dot straight above the centre gives 0 and one to
        // the right gives 90. The expected angles stay within -144..144, clear of the jump at 180.
        return std::atan2 (dx, -dy) * 180.0 / juce::MathConstants<double>::pi; // clockwise from twelve o'clock
    };

    // Every frame, so the knob turns evenly: 288 degrees over 128 steps.
    for (int frame = 0; frame < 129; ++frame)
        EXPECT_NEAR (pointerAngleDegrees (frame), -144.0 + 288.0 * frame / 128.0, 3.0) << "frame " << frame;
}
} // namespace

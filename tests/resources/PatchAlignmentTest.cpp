#include "tests/resources/EmbeddedImage.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

namespace
{
// The editor draws a patch at (1088, 158) of the 1x faceplate ((2176, 316) of
// the 2x one), hiding an outer ring of 8 (16) pixels. That ring is the
// patch's copy of the faceplate under it, so comparing the two proves the
// patch was cut from the right place.
struct PatchCase
{
    const char* name;
    const char* faceplate;
    int faceplateSize;
    const char* patch;
    int patchSize;
    int scale;
};

const PatchCase patchCases[] = {
    { "active 1x", BinaryData::faceplate_vintage_v2_png, BinaryData::faceplate_vintage_v2_pngSize,
      BinaryData::bypass_patch_active_png, BinaryData::bypass_patch_active_pngSize, 1 },
    { "bypassed 1x", BinaryData::faceplate_vintage_v2_png, BinaryData::faceplate_vintage_v2_pngSize,
      BinaryData::bypass_patch_bypassed_png, BinaryData::bypass_patch_bypassed_pngSize, 1 },
    { "active 2x", BinaryData::faceplate_vintage_v2_2x_png, BinaryData::faceplate_vintage_v2_2x_pngSize,
      BinaryData::bypass_patch_active_2x_png, BinaryData::bypass_patch_active_2x_pngSize, 2 },
    { "bypassed 2x", BinaryData::faceplate_vintage_v2_2x_png, BinaryData::faceplate_vintage_v2_2x_pngSize,
      BinaryData::bypass_patch_bypassed_2x_png, BinaryData::bypass_patch_bypassed_2x_pngSize, 2 },
};

struct Difference
{
    int largest = 0;
    double mean = 0.0;
};

// Channel differences between the patch's outer ring and the faceplate with
// the patch's top-left corner at `at`.
Difference ringDifference (const juce::Image& faceplate, const juce::Image& patch, juce::Point<int> at, int ring)
{
    Difference d;
    long total = 0, count = 0;
    for (int y = 0; y < patch.getHeight(); ++y)
        for (int x = 0; x < patch.getWidth(); ++x)
        {
            const auto inside = x >= ring && y >= ring && x < patch.getWidth() - ring && y < patch.getHeight() - ring;
            if (inside)
                continue;
            const auto a = patch.getPixelAt (x, y);
            const auto b = faceplate.getPixelAt (at.x + x, at.y + y);
            for (const auto delta : { a.getRed() - b.getRed(), a.getGreen() - b.getGreen(), a.getBlue() - b.getBlue() })
            {
                d.largest = std::max (d.largest, std::abs (delta));
                total += std::abs (delta);
                ++count;
            }
        }
    d.mean = static_cast<double> (total) / static_cast<double> (count);
    return d;
}

void PrintTo (const PatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class BypassPatch : public testing::TestWithParam<PatchCase>
{
};

TEST_P (BypassPatch, OuterRingMatchesTheFaceplateUnderIt)
{
    const auto& c = GetParam();
    const auto faceplate = decodeEmbedded (c.faceplate, c.faceplateSize);
    const auto patch = decodeEmbedded (c.patch, c.patchSize);
    ASSERT_TRUE (faceplate.isValid() && patch.isValid());

    const juce::Point<int> at { 1088 * c.scale, 158 * c.scale };
    const auto ring = 8 * c.scale;
    const auto inPlace = ringDifference (faceplate, patch, at, ring);
    EXPECT_LE (inPlace.largest, 4);
    EXPECT_LT (inPlace.mean, 0.5);

    // The panel around the patch has enough structure that a patch moved by
    // a few pixels would not pass.
    const juce::Point<int> offsets[] = { { 3, 0 }, { -3, 0 }, { 0, 3 }, { 0, -3 } };
    for (const auto offset : offsets)
        EXPECT_GT (ringDifference (faceplate, patch, at + offset * c.scale, ring).mean, inPlace.mean + 0.5)
            << "offset " << offset.x << ", " << offset.y;
}

std::string patchCaseName (const testing::TestParamInfo<PatchCase>& info)
{
    return std::string (info.param.name[0] == 'a' ? "Active" : "Bypassed") + std::to_string (info.param.scale) + "x";
}

INSTANTIATE_TEST_SUITE_P (Resources, BypassPatch, testing::ValuesIn (patchCases), patchCaseName);

TEST (BypassPatches, ShowDifferentStatesInsideTheirVisibleArea)
{
    // Lit lamp with the lever up against dark lamp with the lever down: the
    // visible areas must differ clearly, or the switch would show no state.
    const auto active = decodeEmbedded (BinaryData::bypass_patch_active_png, BinaryData::bypass_patch_active_pngSize);
    const auto bypassed = decodeEmbedded (BinaryData::bypass_patch_bypassed_png, BinaryData::bypass_patch_bypassed_pngSize);
    ASSERT_TRUE (active.isValid() && bypassed.isValid());

    int changed = 0;
    for (int y = 8; y < active.getHeight() - 8; ++y)
        for (int x = 8; x < active.getWidth() - 8; ++x)
            changed += std::abs (active.getPixelAt (x, y).getBrightness() - bypassed.getPixelAt (x, y).getBrightness()) > 0.1f ? 1 : 0;
    EXPECT_GT (changed, 300);

    // The lamp's lens sits under the "ON" caption, at design (552, 108):
    // pixel (66, 68) of a 1x patch.
    const auto lensBrightness = [] (const juce::Image& patch)
    {
        float sum = 0.0f;
        int n = 0;
        for (int y = 62; y <= 74; ++y)
            for (int x = 60; x <= 72; ++x, ++n)
                sum += patch.getPixelAt (x, y).getPerceivedBrightness();
        return sum / static_cast<float> (n);
    };
    EXPECT_GT (lensBrightness (active), 0.8f) << "the lit lamp should glow";
    EXPECT_LT (lensBrightness (bypassed), 0.5f) << "the dark lamp should not";
}

} // namespace

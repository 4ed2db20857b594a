/*
 * Checks the generated BinaryData tables and the bytes behind them against one hand-kept list. The
 * list's order is compared with the name tables and with the source paths supplied by the build,
 * so adding or moving a resource means changing it in step. Lookups are tested for every listed
 * identifier and for names that nearly match. The last test goes beyond bytes and draws the logo
 * to confirm that it can be recoloured.
 */
#include "BinaryData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace
{
// Ties the names a resource is listed under to the symbols holding its bytes, so each lookup can
// be compared with direct access.
struct Resource
{
    const char* identifier;
    const char* originalFilename;
    const char* data;
    int size;
};

// The name tables' order is part of the interface.
const Resource resources[] = {
    { "faceplate_vintage_v2_png", "faceplate_vintage_v2.png", BinaryData::faceplate_vintage_v2_png, BinaryData::faceplate_vintage_v2_pngSize },
    { "faceplate_vintage_v2_2x_png", "faceplate_vintage_v2_2x.png", BinaryData::faceplate_vintage_v2_2x_png, BinaryData::faceplate_vintage_v2_2x_pngSize },
    { "knob_strip_vintage_v3_png", "knob_strip_vintage_v3.png", BinaryData::knob_strip_vintage_v3_png, BinaryData::knob_strip_vintage_v3_pngSize },
    { "knob_strip_vintage_v3_2x_png", "knob_strip_vintage_v3_2x.png", BinaryData::knob_strip_vintage_v3_2x_png, BinaryData::knob_strip_vintage_v3_2x_pngSize },
    { "bypass_patch_active_png", "bypass_patch_active.png", BinaryData::bypass_patch_active_png, BinaryData::bypass_patch_active_pngSize },
    { "bypass_patch_bypassed_png", "bypass_patch_bypassed.png", BinaryData::bypass_patch_bypassed_png, BinaryData::bypass_patch_bypassed_pngSize },
    { "bypass_patch_active_2x_png", "bypass_patch_active_2x.png", BinaryData::bypass_patch_active_2x_png, BinaryData::bypass_patch_active_2x_pngSize },
    { "bypass_patch_bypassed_2x_png", "bypass_patch_bypassed_2x.png", BinaryData::bypass_patch_bypassed_2x_png, BinaryData::bypass_patch_bypassed_2x_pngSize },
    { "toggle_bronze_strip_png", "toggle_bronze_strip.png", BinaryData::toggle_bronze_strip_png, BinaryData::toggle_bronze_strip_pngSize },
    { "toggle_bronze_strip_2x_png", "toggle_bronze_strip_2x.png", BinaryData::toggle_bronze_strip_2x_png, BinaryData::toggle_bronze_strip_2x_pngSize },
    { "FigtreeMedium_ttf", "Figtree-Medium.ttf", BinaryData::FigtreeMedium_ttf, BinaryData::FigtreeMedium_ttfSize },
    { "FigtreeSemiBold_ttf", "Figtree-SemiBold.ttf", BinaryData::FigtreeSemiBold_ttf, BinaryData::FigtreeSemiBold_ttfSize },
    { "ag_mark_svg", "ag_mark.svg", BinaryData::ag_mark_svg, BinaryData::ag_mark_svgSize },
};
// Taken from the array itself, so a new row is counted without further edits.
constexpr int resourceCount = static_cast<int> (std::size (resources));

TEST (NameTables, ListEveryResourceInOrder)
{
    // Has to be fatal: the loop indexes the generated tables up to this count.
    ASSERT_EQ (BinaryData::namedResourceListSize, resourceCount);
    for (int i = 0; i < resourceCount; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], resources[i].identifier) << "entry " << i;
        EXPECT_STREQ (BinaryData::originalFilenames[i], resources[i].originalFilename) << "entry " << i;
    }
}

TEST (NameTables, LookUpEveryResourceByIdentifier)
{
    for (const auto& r : resources)
    {
        SCOPED_TRACE (r.identifier);
        // Starts at an impossible size, so a lookup that never writes it is noticed.
        int size = -1;
        // Compares addresses, not contents: the lookup must return the very array that the symbol
        // names.
        EXPECT_EQ (BinaryData::getNamedResource (r.identifier, size), r.data);
        EXPECT_EQ (size, r.size);
        EXPECT_GT (size, 0);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (r.identifier), r.originalFilename);
    }
}

TEST (NameTables, UnknownNamesFindNothing)
{
    // Near misses too: a file name instead of an identifier, a prefix, a
    // different case, a trailing space.
    for (const auto* name : { "", "missing_png", "ag_mark.svg", "ag_mark", "AG_MARK_SVG", "ag_mark_svg ", "FigtreeMedium_ttfx" })
    {
        SCOPED_TRACE (name);
        // An arbitrary nonzero start value proves that a failed lookup resets the size to 0.
        int size = 1234;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
    }
}

TEST (EmbeddedBytes, EqualTheSourceFiles)
{
    // The build passes the source files in name-table order.
    const auto paths = juce::StringArray::fromTokens (EMBERLINE_RESOURCE_FILES, "|", "");
    // Both the paths and the list are indexed by the same i below, so differing counts must stop
    // the test.
    ASSERT_EQ (paths.size(), resourceCount);
    for (int i = 0; i < resourceCount; ++i)
    {
        const juce::File file (paths[i]);
        SCOPED_TRACE (file.getFullPathName().toStdString());
        // Checked by name first, so a list in the wrong order is reported as such and not just as
        // differing bytes.
        EXPECT_EQ (file.getFileName(), juce::String (resources[i].originalFilename));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        // Equal sizes are a precondition of the memcmp below, which reads that many bytes from
        // both sides.
        ASSERT_EQ (bytes.getSize(), static_cast<size_t> (resources[i].size));
        EXPECT_EQ (std::memcmp (bytes.getData(), resources[i].data, bytes.getSize()), 0);
    }
}

TEST (Logo, IsOneBlackPathInItsViewBox)
{
    // The embedded size is passed along, so the text's end does not depend on a terminator.
    const auto xml = juce::parseXML (juce::String::fromUTF8 (BinaryData::ag_mark_svg, BinaryData::ag_mark_svgSize));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("svg"));
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 182 100");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    const auto* path = xml->getChildElement (0);
    EXPECT_TRUE (path->hasTagName ("path"));
    EXPECT_EQ (path->getStringAttribute ("fill"), "#000000");
    EXPECT_TRUE (path->getStringAttribute ("d").isNotEmpty());

    // The editor recolours pure black: the drawable must be drawn in it.
    const auto drawable = juce::Drawable::createFromImageData (BinaryData::ag_mark_svg, static_cast<size_t> (BinaryData::ag_mark_svgSize));
    ASSERT_NE (drawable, nullptr);
    const auto bounds = drawable->getDrawableBounds();
    // The lower limits catch a path that parses but yields a tiny or empty shape. The upper ones
    // keep it inside the 182 by 100 view box.
    EXPECT_GT (bounds.getWidth(), 100.0f);
    EXPECT_GT (bounds.getHeight(), 50.0f);
    EXPECT_TRUE (drawable->getDrawableBounds().getRight() <= 182.0f && bounds.getBottom() <= 100.0f);

    // Works on a copy, which leaves the parsed drawable in its original colour.
    auto recoloured = drawable->createCopy();
    recoloured->replaceColour (juce::Colours::black, juce::Colours::red);
    // Has the view box's size, so one unit is one pixel, and starts fully transparent, so only
    // drawn pixels can count.
    juce::Image image (juce::Image::ARGB, 182, 100, true);
    {
        // The inner scope ends the drawing context before any pixel is read back.
        juce::Graphics g (image);
        recoloured->draw (g, 1.0f);
    }
    // Only fully opaque pixels are sorted into the two counts. Smoothed edge pixels are partly
    // transparent and fall out.
    int red = 0, other = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() == 255)
                (p.getRed() == 255 && p.getGreen() == 0 && p.getBlue() == 0 ? red : other) += 1;
    // At least a quarter of the area, 4550 of 18200 pixels, must be red, so an almost empty
    // drawing does not pass.
    EXPECT_GT (red, 182 * 100 / 4);
    // An opaque pixel in another colour would mean that part of the logo was not pure black and
    // escaped the replacement.
    EXPECT_EQ (other, 0);
}
} // namespace

/*
 * Checks readPngRows against JUCE's own image reader, using pictures built into the binary.
 * gatherRows passes it two callbacks: the first makes an image of the announced size and format,
 * the second copies each row into it and notes the row's number, so the size has to arrive before
 * any row. One test wants identical pixels and rows in order from the top; the other covers a stop
 * by either callback and data that cannot be decoded.
 */
#include "BinaryData.h"
#include "images/PngRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct Decoded
{
    bool ok = false;
    juce::Image image;
    std::vector<int> rowsSeen;
};

// The rows readPngRows hands over, gathered into a picture; `stopAfter`
// rows, then it asks to stop.
Decoded gatherRows (const void* data, size_t bytes, int stopAfter = -1)
{
    Decoded d;
    d.ok = readPngRows (
        data, bytes,
        [&] (int width, int height, juce::Image::PixelFormat format)
        {
            d.image = juce::Image (format, width, height, true, juce::SoftwareImageType());
            return true;
        },
        [&] (int y, const juce::uint8* pixels)
        {
            const juce::Image::BitmapData out (d.image, juce::Image::BitmapData::writeOnly);
            // A raw byte copy, which holds because the image was made in the announced format. The
            // length is the width times the pixel stride, as the image's own lines may be padded
            // beyond that.
            std::memcpy (out.getLinePointer (y), pixels, static_cast<size_t> (out.width * out.pixelStride));
            d.rowsSeen.push_back (y);
            // The row is kept before the answer is given: with stopAfter 5 the fifth row is stored
            // and then false is returned, so five are seen. The default of -1 never equals the
            // count, so the rows run to the end.
            return static_cast<int> (d.rowsSeen.size()) != stopAfter;
        });
    return d;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    // Compared line by line over the pixels alone, since padding at the ends of lines may differ.
    // The format check above makes one pixel stride valid for both pictures.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), static_cast<size_t> (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

struct PngCase
{
    const char* name;
    const char* data;
    int size;
};

// Opaque RGB, RGBA with soft edges, and a palette with transparency.
const PngCase pngCases[] = {
    { "faceplate", BinaryData::faceplate_vintage_v2_png, BinaryData::faceplate_vintage_v2_pngSize },
    { "bypass patch", BinaryData::bypass_patch_active_png, BinaryData::bypass_patch_active_pngSize },
    { "toggle strip", BinaryData::toggle_bronze_strip_png, BinaryData::toggle_bronze_strip_pngSize },
    { "knob strip", BinaryData::knob_strip_vintage_v3_png, BinaryData::knob_strip_vintage_v3_pngSize },
};
} // namespace

TEST (PngRows, GiveEveryRowAsJucesReaderDecodesIt)
{
    for (const auto& c : pngCases)
    {
        SCOPED_TRACE (c.name);
        const auto decoded = gatherRows (c.data, static_cast<size_t> (c.size));
        ASSERT_TRUE (decoded.ok);
        const auto reference = juce::ImageFileFormat::loadFrom (c.data, static_cast<size_t> (c.size));
        EXPECT_TRUE (samePixels (decoded.image, reference));
        // An assertion rather than an expectation, because the loop below indexes rowsSeen by the
        // reference's height.
        ASSERT_EQ (static_cast<int> (decoded.rowsSeen.size()), reference.getHeight());
        for (int y = 0; y < reference.getHeight(); ++y)
            ASSERT_EQ (decoded.rowsSeen[static_cast<size_t> (y)], y);
    }
}

TEST (PngRows, StopWhenAskedOrDeclinedAndFailOnBrokenData)
{
    const auto* data = BinaryData::bypass_patch_active_png;
    const auto size = static_cast<size_t> (BinaryData::bypass_patch_active_pngSize);

    const auto stopped = gatherRows (data, size, 5);
    // Stopping from the row callback still counts as success, unlike declining at the size
    // callback below, which returns false before any row is delivered.
    EXPECT_TRUE (stopped.ok);
    EXPECT_EQ (stopped.rowsSeen.size(), 5u);

    int rows = 0;
    EXPECT_FALSE (readPngRows (
        data, size, [] (int, int, juce::Image::PixelFormat) { return false; }, [&] (int, const juce::uint8*) { return ++rows > 0; }));
    EXPECT_EQ (rows, 0);

    // Cut off halfway through its pixels, or not a PNG at all.
    EXPECT_FALSE (gatherRows (data, size / 2).ok);
    // The built-in data is const, so a copy is spoilt: byte 1 is the P of the PNG signature.
    std::vector<char> notPng (data, data + size);
    notPng[1] = 'X';
    EXPECT_FALSE (gatherRows (notPng.data(), notPng.size()).ok);
}

/*
 * Compares FilmStrip, which hands out single knob frames from PNG data, with a full decode of the
 * same picture. Frames are square and stacked downwards, so the strip's width is also the side of
 * a frame. The tests ask out of order, past the end and from data that is cut short.
 */
#include "BinaryData.h"
#include "images/FilmStrip.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const char* const stripData = BinaryData::knob_strip_vintage_v3_png;
const auto stripSize = static_cast<size_t> (BinaryData::knob_strip_vintage_v3_pngSize);

bool sameFrame (const juce::Image& frame, const juce::Image& strip, int index)
{
    const int w = strip.getWidth();
    // The size is checked first so that the loop below compares pixels of equal squares. Frame 2
    // of a strip w wide starts at row 2 * w.
    if (! frame.isValid() || frame.getWidth() != w || frame.getHeight() != w)
        return false;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
            if (frame.getPixelAt (x, y).getARGB() != strip.getPixelAt (x, index * w + y).getARGB())
                return false;
    return true;
}
} // namespace

TEST (FilmStrip, GivesEachFrameAsTheWholeDecodeHoldsItInAnyOrderAsked)
{
    const auto whole = juce::ImageFileFormat::loadFrom (stripData, stripSize);
    ASSERT_TRUE (whole.isValid());
    const FilmStrip strip (stripData, stripSize);
    ASSERT_EQ (strip.frameCount(), whole.getHeight() / whole.getWidth());
    EXPECT_EQ (FilmStrip::declaredFrames (stripData, stripSize), strip.frameCount());

    // A later frame first, then earlier ones, then the last, then past it.
    for (const int index : { 64, 0, 63, 65, 128 })
        EXPECT_TRUE (sameFrame (strip.frame (index), whole, index)) << "frame " << index;
    // An index past the end gives the last frame, 128, as the strip holds 129.
    EXPECT_TRUE (sameFrame (strip.frame (500), whole, 128));
}

TEST (FilmStrip, DataThatBreaksOffKeepsTheFramesBeforeTheBreak)
{
    const auto whole = juce::ImageFileFormat::loadFrom (stripData, stripSize);
    const std::vector<char> firstHalf (stripData, stripData + stripSize / 2);
    const FilmStrip strip (firstHalf.data(), firstHalf.size());
    ASSERT_TRUE (strip.isValid()); // the header is whole

    EXPECT_TRUE (sameFrame (strip.frame (0), whole, 0));
    // A frame beyond the break comes back invalid, and asking for it must not spoil the earlier
    // ones.
    EXPECT_FALSE (strip.frame (strip.frameCount() - 1).isValid());
    EXPECT_TRUE (sameFrame (strip.frame (1), whole, 1)); // still there after the failure
}

TEST (FilmStrip, DeclaredFramesNeedAPngHeaderOfSquareFrames)
{
    EXPECT_EQ (FilmStrip::declaredFrames (BinaryData::toggle_bronze_strip_png, static_cast<size_t> (BinaryData::toggle_bronze_strip_pngSize)), 0); // 320 x 480
    // A PNG's height field starts at byte 20, so these bytes end just before it.
    EXPECT_EQ (FilmStrip::declaredFrames (stripData, 20), 0);
    std::vector<char> notPng (stripData, stripData + 64);
    // Breaks only the signature; the size fields stay intact.
    notPng[1] = 'X';
    EXPECT_EQ (FilmStrip::declaredFrames (notPng.data(), notPng.size()), 0);
}

/*
 * Checks the fonts vintageFont returns for a height and a weight flag at three levels: the
 * attributes they report, the identity of the typeface behind them, and the width of text laid out
 * with them.
 */
#include "lookandfeel/VintageFont.h"

#include <gtest/gtest.h>

namespace
{
TEST (VintageFont, GivesTheEmbeddedFigtreeAtTheRequestedHeight)
{
    const struct
    {
        float height;
        bool semiBold;
        const char* style;
    } cases[] = {
        { 18.0f, true, "SemiBold" },
        { 10.5f, true, "SemiBold" },
        { 15.5f, false, "Medium" },
        { 11.5f, false, "Medium" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.height) + (c.semiBold ? " semibold" : " medium"));
        const auto font = vintageFont (c.height, c.semiBold);
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
        EXPECT_EQ (font.getTypefaceName(), "Figtree");
        EXPECT_EQ (font.getTypefaceStyle(), c.style);
        // The weight is carried by the style name alone, so even the semibold cases must not
        // report bold.
        EXPECT_FALSE (font.isBold() || font.isItalic() || font.isUnderlined());
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f);
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f);
    }
}

TEST (VintageFont, SharesOneTypefacePerWeight)
{
    // Holding both pointers keeps the typefaces alive, so a matching address below cannot be a
    // reused one.
    const auto semiBold = vintageFont (12.0f, true).getTypefacePtr();
    const auto medium = vintageFont (12.0f, false).getTypefacePtr();
    ASSERT_NE (semiBold, nullptr);
    ASSERT_NE (medium, nullptr);
    EXPECT_NE (semiBold.get(), medium.get());
    EXPECT_EQ (vintageFont (30.0f, true).getTypefacePtr().get(), semiBold.get());
    EXPECT_EQ (vintageFont (7.0f, false).getTypefacePtr().get(), medium.get());
}

TEST (VintageFont, WeightsSetTextDifferently)
{
    // SemiBold strokes are heavier, so the same text is wider than in Medium;
    // equal widths would mean one typeface stands in for both.
    const auto width = [] (const juce::Font& f)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (f, "CORVANEMODEL", 0.0f, 0.0f);
        // A count of -1 takes in every glyph from index 0.
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    };
    EXPECT_GT (width (vintageFont (18.0f, true)), width (vintageFont (18.0f, false)));
    // Doubling the height should about double the width: 100 at 18 must exceed 190 at 36.
    EXPECT_GT (width (vintageFont (36.0f, false)), 1.9f * width (vintageFont (18.0f, false)));
}
} // namespace

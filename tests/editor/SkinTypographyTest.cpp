/*
 * Checks the fonts handed out by both skins, the wrapping of tooltips and the growth of small text
 * in small windows. The growth functions get the font, the text and its box as arguments but the
 * pixel scale only through the graphics context, so the tests call them inside a drawing at a
 * chosen scale and keep the font they return. Expected heights are in units: nine pixels at 0.75
 * pixels per unit are 12 units.
 */
#include "lookandfeel/LegibleText.h"
#include "lookandfeel/ModernLookAndFeel.h"
#include "lookandfeel/VintageFont.h"
#include "lookandfeel/VintageLookAndFeel.h"
#include "tests/editor/PictureDifference.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST (SkinTypography, EveryFontBothSkinsHandOutIsFigtree)
{
    ModernLookAndFeel modern;
    VintageLookAndFeel vintage;
    juce::TextButton button ("SEND");
    // Left in JUCE's default font on purpose: the look and feel has to replace it, unlike the
    // caption label further down.
    juce::Label plainLabel ("plain", "JUCE's default font");
    juce::ComboBox box;
    box.setSize (80, 20);
    juce::Slider slider;
    juce::MenuBarComponent menuBar;
    menuBar.setSize (200, 20);
    // The reference name comes from the font factory itself, so the comparison holds for whatever
    // name the typeface reports.
    const auto figtree = vintageFont (12.0f, false).getTypefaceName();

    // The casts give both pointers the one type that a braced list needs.
    for (FigtreeLookAndFeel* look : { static_cast<FigtreeLookAndFeel*> (&modern), static_cast<FigtreeLookAndFeel*> (&vintage) })
    {
        SCOPED_TRACE (look == &modern ? "Modern" : "Vintage");
        const std::pair<const char*, juce::Font> fonts[] = {
            { "text button", look->getTextButtonFont (button, 34) },
            { "popup menu", look->getPopupMenuFont() },
            { "label and its text editor", look->getLabelFont (plainLabel) },
            { "combo box", look->getComboBoxFont (box) },
            { "slider popup", look->getSliderPopupFont (slider) },
            { "alert window title", look->getAlertWindowTitleFont() },
            { "alert window message", look->getAlertWindowMessageFont() },
            { "alert window", look->getAlertWindowFont() },
            { "menu bar", look->getMenuBarFont (menuBar, 0, "File") },
        };
        for (const auto& [what, font] : fonts)
            EXPECT_EQ (font.getTypefaceName(), figtree) << what;

        const auto tooltip = FigtreeLookAndFeel::tooltipLayout ("Bypass the processor (dry passthrough).", juce::Colours::white);
        ASSERT_GT (tooltip.getNumLines(), 0);
        EXPECT_EQ (tooltip.getLine (0).runs.getFirst()->font.getTypefaceName(), figtree) << "tooltip";
    }

    // A label already in Figtree keeps its own size, weight and kerning.
    const auto caption = vintageFont (18.0f, true).withExtraKerningFactor (0.06f);
    juce::Label captionLabel ("caption", "INPUT");
    captionLabel.setFont (caption);
    // Compares the whole font, not just the typeface name, so a substitute of another size or
    // kerning would fail.
    EXPECT_EQ (vintage.getLabelFont (captionLabel), caption);
}

// Balancing may narrow the lines but not add any: the tooltip is compared with a plain layout of
// the same text at the full 400 units, which shows how many lines are needed.
TEST (SkinTypography, LongTooltipsWrapIntoLinesOfAboutEqualLength)
{
    const char* const tips[] = {
        "Hysteresis (0 to 100%). Drag to adjust; double-click to reset; click the value to type.",
        "Input (-40 to +20 dB). Drag to adjust; double-click to reset; click the value to type.",
        "Oversampling.  4x: best quality, 39 samples of latency (0.8 ms at 48 kHz), highest CPU.  "
        "OFF: zero latency and about 4x less CPU, for tracking and monitoring; hot, bright material can alias.",
    };
    for (const auto* tip : tips)
    {
        SCOPED_TRACE (tip);
        const auto wide = FigtreeLookAndFeel::tooltipLayout (tip, juce::Colours::white);
        juce::TextLayout unbalanced;
        juce::AttributedString s;
        // Takes the font from the tooltip's own layout, so the two line counts differ only through
        // the wrapping.
        s.append (tip, wide.getLine (0).runs.getFirst()->font);
        unbalanced.createLayout (s, 400.0f);
        // On a single line the shortest and longest would be equal and the balance check would
        // prove nothing.
        ASSERT_GE (wide.getNumLines(), 2);
        EXPECT_EQ (wide.getNumLines(), unbalanced.getNumLines()) << "no more lines than 400 units need";

        // The starting values lie beyond any real line, so the first line replaces both.
        float shortest = 1.0e9f, longest = 0.0f;
        for (int i = 0; i < wide.getNumLines(); ++i)
        {
            const auto length = wide.getLine (i).getLineBoundsX().getLength();
            shortest = std::min (shortest, length);
            longest = std::max (longest, length);
        }
        // With a longest line of 380 units, for example, the shortest has to exceed 228.
        EXPECT_GT (shortest, 0.6f * longest) << "no orphan on the last line";
        EXPECT_LE (longest, 400.0f);
    }
}

// Heights and widths are in units; height times scale gives the pixels that are held against the
// nine-pixel minimum.
struct LegibleCase
{
    const char* name;
    float scale;      // physical pixels per unit
    float height;     // the font's height in units
    const char* text;
    float boxWidth;   // units
    float expected;   // the height drawn, in units
};

TEST (SkinTypography, SmallTextGrowsToNinePixelsWhereItsBoxAllowsAndOnlyBelowASixHundredPixelWindow)
{
    // 10 units at 0.75 are 7.5 pixels, so the text grows to 9 / 0.75 = 12 units. At scale 1 they
    // are already 10 pixels and at 1.5 they are 15, so nothing changes. The last case is below
    // nine pixels too, but its box leaves no room to grow.
    const LegibleCase cases[] = {
        { "a caption at 450 px reaches 9 pixels", 0.75f, 10.0f, "CHARACTER", 84.0f, 12.0f },
        { "a scale number at 450 px", 0.75f, 11.0f, "-40", 40.0f, 12.0f },
        { "at 600 px nothing changes", 1.0f, 10.0f, "CHARACTER", 84.0f, 10.0f },
        { "nor on a double-scale display", 1.5f, 10.0f, "CHARACTER", 84.0f, 10.0f },
        { "a box too narrow even for the text as set keeps it", 0.75f, 10.5f, "BYPASS", 20.0f, 10.5f },
    };

    for (const auto& c : cases)
    {
        const auto font = vintageFont (c.height, false).withExtraKerningFactor (0.07f);
        juce::Font drawn = font;
        // The small picture is only a carrier for the scale; nothing is drawn into it.
        drawScaled (10, 10, c.scale, [&] (juce::Graphics& g) { drawn = legibleFont (g, font, c.text, c.boxWidth); });
        EXPECT_NEAR (drawn.getHeight(), c.expected, 0.01f) << c.name;
    }

    // Where 9 pixels would not fit, the text grows only as far as its box.
    const auto font = vintageFont (10.0f, false).withExtraKerningFactor (0.14f);
    juce::Font drawn = font;
    // Width grows in step with height, kerning included, so a box 10% wider than the text allows
    // about 11 units, short of the 12 that nine pixels would need.
    const float box = juce::GlyphArrangement::getStringWidth (font, "OVERSAMPLING") * 1.1f;
    drawScaled (10, 10, 0.75f, [&] (juce::Graphics& g) { drawn = legibleFont (g, font, "OVERSAMPLING", box); });
    EXPECT_GT (drawn.getHeight(), 10.5f);
    EXPECT_LT (drawn.getHeight(), 12.0f);
    EXPECT_LE (juce::GlyphArrangement::getStringWidth (drawn, "OVERSAMPLING"), box) << "no box narrower than its text";
}

// The lines text wraps into, word by word, in a box `width` units wide.
int wrappedLines (const juce::Font& font, const juce::String& text, float width)
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (font, text, 0.0f, 0.0f, width, juce::Justification::left);
    // Glyphs on one line share a baseline, so the number of distinct baselines is the number of
    // lines; text without glyphs gives 0.
    std::set<float> baselines;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        baselines.insert (glyphs.getGlyph (i).getBaselineY());
    return static_cast<int> (baselines.size());
}

TEST (SkinTypography, AParagraphGrowsOnlyAsFarAsItStillWrapsIntoItsBox)
{
    const juce::String text = "A few words are enough. Sent with a message ID, an installation ID, the question asked, "
                              "your words and the time of sending.";
    const auto font = vintageFont (11.0f, false);
    const auto grown = [&] (float scale, juce::Rectangle<float> box)
    {
        juce::Font drawn = font;
        // The last argument is the number of lines the paragraph may take.
        drawScaled (10, 10, scale, [&] (juce::Graphics& g) { drawn = legibleParagraphFont (g, font, text, box, 3); });
        return drawn;
    };

    // 11 units at 0.75 are 8.25 pixels, so the font grows to 12 units when the box has room.
    EXPECT_NEAR (grown (0.75f, { 0.0f, 0.0f, 400.0f, 60.0f }).getHeight(), 12.0f, 0.01f) << "room to reach 9 pixels";
    EXPECT_NEAR (grown (1.0f, { 0.0f, 0.0f, 400.0f, 60.0f }).getHeight(), 11.0f, 0.01f) << "at 600 px nothing changes";

    // A box whose three lines are full at 11 units: it grows only as far as
    // the text still takes three lines.
    float width = 400.0f;
    // Narrows the box until one unit less would push the text onto a fourth line, which leaves
    // hardly any slack at 11 units.
    while (wrappedLines (font, text, width - 1.0f) <= 3)
        width -= 1.0f;
    // Three lines of 12 units need about 36 of the 60 units in height, so the width alone limits
    // the growth here.
    const auto tight = grown (0.75f, { 0.0f, 0.0f, width, 60.0f });
    EXPECT_GE (tight.getHeight(), 11.0f);
    EXPECT_LT (tight.getHeight(), 12.0f);
    EXPECT_LE (wrappedLines (tight, text, width), 3);

    // Three lines of 11 units need about 33 units, more than the 30 available, so the font keeps
    // its size and isn't shrunk to fit.
    EXPECT_NEAR (grown (0.75f, { 0.0f, 0.0f, width, 30.0f }).getHeight(), 11.0f, 0.01f) << "too low even for the text as set";
}
} // namespace

/*
 * Drives the segmented selector as the editor binds it to the preset and oversampling parameters,
 * and checks the chain from a click point or key to a position, from there to a parameter value,
 * and back to the shown index. A position is an index into labels and values, which differs from
 * the parameter value for the character selector, so the cases state values and leave the mapping
 * to the control. Click points are computed from the selector's own geometry, so they follow its
 * layout. Input goes straight to mouseDown and keyPressed, without an event loop. The last tests
 * check measured label widths and compare the painted track with the toggle frames.
 */
#include "editor/SegmentedSelector.h"
#include "lookandfeel/GlyphWidth.h"
#include "lookandfeel/VintageFont.h"
#include "lookandfeel/VintageLookAndFeel.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/PictureDifference.h"

namespace
{
using corvane::ParamID::Oversampling;
using corvane::ParamID::Preset;

// The position is in the component's own coordinates. The event is a single click without drag or
// modifiers, and its press position and time equal its current ones.
juce::MouseEvent mouseDownAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1, false };
}

// The editor's two selectors, as it binds and lays them out.
class SegmentedSelectorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before an editor is opened on it.
        EditorFixture::SetUp();
        open (SkinId::modern);
    }

    SegmentedSelector& selector (bool characterSelector) const
    {
        // The character selector drives Preset and the other one Oversampling; the tests pair them
        // in the same way.
        auto* found = find<SegmentedSelector> (characterSelector ? "character" : "oversampling");
        EXPECT_NE (found, nullptr);
        return *found;
    }
};

enum class Spot
{
    firstLabel,
    middleLabel,
    lastLabel,
    trackMiddle,
    trackAnywhere,
    // The columns run from the edges, full height below the caption...
    leftEdgeLow,
    rightEdgeLow,
    // ...and over 20 pixels wide in a 450-pixel window (27 units) even where
    // the track starts nearer the edge.
    insideFirstColumn,
    pastFirstColumn,
    caption,
};

// Points are derived from the live geometry, in units local to the selector, so they stay on their
// targets if labels or fonts change width.
juce::Point<float> where (const SegmentedSelector& selector, Spot spot)
{
    const auto g = selector.toggleGeometry();
    const auto t = g.track;
    const auto w = static_cast<float> (selector.getWidth());
    const auto h = static_cast<float> (selector.getHeight());
    // 20 pixels at 0.75 pixels per unit are 26.7 units, rounded up to 27.
    const float column = 27.0f;
    switch (spot)
    {
        case Spot::firstLabel: return g.firstLabel.getCentre();
        case Spot::middleLabel: return g.middleLabel.getCentre();
        case Spot::lastLabel: return g.lastLabel.getCentre();
        case Spot::trackMiddle: return t.getCentre();
        // Three units below the track's bottom edge: the clickable area has to reach past the
        // drawn track for this point to count.
        case Spot::trackAnywhere: return { t.getX() + 3.0f, t.getBottom() + 3.0f };
        case Spot::leftEdgeLow: return { 0.5f, h - 0.5f };
        case Spot::rightEdgeLow: return { w - 0.5f, h - 0.5f };
        // The column ends at the track's left edge or at 27 units, whichever is further right.
        // With a track starting at 20, the two probes would lie at 26.75 and 27.25, a quarter unit
        // either side of the border.
        case Spot::insideFirstColumn: return { std::max (t.getX(), column) - 0.25f, t.getCentreY() };
        case Spot::pastFirstColumn: return { std::max (t.getX(), column) + 0.25f, t.getCentreY() };
        case Spot::caption: return { w * 0.5f, 4.0f };
    }
    // The switch returns for each Spot; this covers a value outside the enum and keeps the
    // compiler content.
    return {};
}

// Values here are parameter values, not positions: preset 1 is the character selector's position
// 0.
struct ClickCase
{
    const char* name;
    bool characterSelector;
    float before;     // parameter value before the click
    Spot spot;
    float after;      // parameter value after it
};

// The panel's order is not the parameter's: bloomier, tighter, cleaner.
TEST_F (SegmentedSelectorTest, CharacterPositionsKeepThePanelOrder)
{
    auto& character = selector (true);
    EXPECT_EQ (character.labels, (juce::StringArray { "B", "T", "C" }));
    // Indexed by position: position 0 writes preset 1, position 1 writes preset 0 and position 2
    // writes preset 2.
    EXPECT_EQ (character.values, (juce::Array<int> { 1, 0, 2 }));
    EXPECT_EQ (character.getTooltip(), "B = bloomier (N-style).  T = tighter (J-style).  C = cleaner (nanocrystalline).");
}

// The tooltip's latency is the one the host is told in 4x, in samples and
// in milliseconds at 48 kHz.
TEST_F (SegmentedSelectorTest, TheOversamplingTooltipStatesTheLatencyTheHostIsTold)
{
    // Value 0 is 4x. It is set before prepare so that the latency read afterwards belongs to that
    // mode.
    harness.set (Oversampling, 0.0f);
    harness.prepare (48000.0, 512);
    const int latency = harness.processor->getLatencySamples();
    // With a latency of zero the comparison below would no longer concern the 4x mode, so the test
    // stops here.
    ASSERT_GT (latency, 0);

    const auto tooltip = selector (false).getTooltip();
    // 48 samples last one millisecond at 48 kHz, so 39 samples, for example, would read as 0.8 ms
    // with one decimal.
    const auto expected = juce::String (latency) + " samples of latency (" + juce::String (latency / 48.0, 1) + " ms at 48 kHz)";
    EXPECT_TRUE (tooltip.contains (expected)) << tooltip << "\nlacks: " << expected;
}

// Two rules are checked together: which value a point selects, and that a change is wrapped in
// exactly one begin and one end, while a click that changes nothing opens no gesture at all. On
// the two-position selector the same track point flips either value, whereas on the three-position
// one the point decides the value.
TEST_F (SegmentedSelectorTest, ClicksSelectAsOneGestureEach)
{
    const ClickCase cases[] = {
        { "B sets preset 1", true, 0.0f, Spot::firstLabel, 1.0f },
        { "T above the track sets preset 0", true, 2.0f, Spot::middleLabel, 0.0f },
        { "C sets preset 2", true, 0.0f, Spot::lastLabel, 2.0f },
        { "the track's middle is T's", true, 1.0f, Spot::trackMiddle, 0.0f },
        { "B's column from the edge", true, 0.0f, Spot::leftEdgeLow, 1.0f },
        { "C's column to the edge", true, 0.0f, Spot::rightEdgeLow, 2.0f },
        { "B's column is wide enough", true, 0.0f, Spot::insideFirstColumn, 1.0f },
        { "and T's begins after it", true, 2.0f, Spot::pastFirstColumn, 0.0f },
        { "the caption selects nothing", true, 0.0f, Spot::caption, 0.0f },
        { "the selected label does nothing", true, 1.0f, Spot::firstLabel, 1.0f },
        { "4x to OFF on the track", false, 0.0f, Spot::trackAnywhere, 1.0f },
        { "OFF to 4x on the track", false, 1.0f, Spot::trackAnywhere, 0.0f },
        { "OFF by its label", false, 0.0f, Spot::lastLabel, 1.0f },
        { "4x by its column", false, 1.0f, Spot::insideFirstColumn, 0.0f },
        { "4x while 4x does nothing", false, 0.0f, Spot::firstLabel, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto id = c.characterSelector ? Preset : Oversampling;
        auto& selector = this->selector (c.characterSelector);
        harness.set (id, c.before);
        // Read after the starting value is set, so it is the index that a click without effect
        // must leave alone.
        const int shownBefore = selector.selectedIndex;

        // Created after the starting value is set, so that only the click's own gestures are
        // counted.
        GestureCountingParameter gestures (harness.parameter (id));
        // No mouse-up follows, so the selection and the end of its gesture both have to happen
        // within mouseDown.
        selector.mouseDown (mouseDownAt (selector, where (selector, c.spot)));

        EXPECT_EQ (parameterValue (id), c.after) << c.name;
        const int expectedGestures = c.after != c.before ? 1 : 0;
        EXPECT_EQ (gestures.begins, expectedGestures) << c.name;
        EXPECT_EQ (gestures.ends, expectedGestures) << c.name;
        if (c.after == c.before)
        {
            EXPECT_EQ (selector.selectedIndex, shownBefore) << c.name;
        }
    }
}

TEST_F (SegmentedSelectorTest, EveryPositionIsAtLeastTwentyPixelsWideInTheSmallestWindow)
{
    // The smallest window is 450 pixels for 600 units, so 20 pixels need about 26.7 units.
    constexpr float pixelsPerUnit = 450.0f / 600.0f;
    for (const bool characterSelector : { true, false })
    {
        const auto& s = selector (characterSelector);
        // The scan runs at the height of the track's centre, clear of the caption, which selects
        // nothing.
        const float y = s.toggleGeometry().track.getCentreY();
        std::vector<float> widths (static_cast<size_t> (s.labels.size()), 0.0f);
        // Samples the middle of successive 0.1-unit steps and credits each hit to its position, so
        // a position needs about 267 hits to pass. A negative result means that no position lies
        // there.
        for (float x = 0.05f; x < static_cast<float> (s.getWidth()); x += 0.1f)
            if (const int position = s.positionAt ({ x, y }); position >= 0)
                widths[static_cast<size_t> (position)] += 0.1f;

        for (size_t position = 0; position < widths.size(); ++position)
            EXPECT_GE (widths[position] * pixelsPerUnit, 20.0f)
                << (characterSelector ? "character " : "oversampling ") << position;
    }
}

TEST_F (SegmentedSelectorTest, TheShownPositionFollowsTheParameter)
{
    // Preset values 1, 0, 2 sit at positions 0, 1, 2.
    for (const auto& [preset, position] : { std::pair { 1.0f, 0 }, std::pair { 0.0f, 1 }, std::pair { 2.0f, 2 } })
    {
        // The index is read straight after the set, so the selector must have followed by the time
        // the call returns.
        harness.set (Preset, preset);
        EXPECT_EQ (selector (true).selectedIndex, position) << "preset " << preset;
    }
}

TEST_F (SegmentedSelectorTest, AValueOfNoPositionShowsTheNearestEnd)
{
    SegmentedSelector twoOfThree;
    // Only values 0 and 1 have positions here, so preset 2 matches none and has to show the last
    // one, index 1.
    twoOfThree.attachTo (harness.parameter (Preset), { "A", "B" }, { 0, 1 });

    harness.set (Preset, 2.0f);

    EXPECT_EQ (twoOfThree.selectedIndex, 1);
}

// Handled and changed are separate results: an arrow at the end of the row changes nothing but
// still counts as handled, because JUCE offers an unhandled key to the parent components next.
struct KeyCase
{
    const char* name;
    float before;
    juce::KeyPress key;
    bool handled;
    float after;
};

// Steps go by position and not by value: Right from B moves from position 0 to 1, which takes the
// preset from 1 down to 0. Up acts like Right and Down like Left, and the row doesn't wrap around
// at its ends.
TEST_F (SegmentedSelectorTest, ArrowsStepAndAreHandledAtTheEndsButNotWithModifiers)
{
    using juce::KeyPress;
    const juce::ModifierKeys none;
    const KeyCase cases[] = {
        // Positions B (1), T (0), C (2): Right steps toward C.
        { "Right from B", 1.0f, KeyPress (KeyPress::rightKey, none, 0), true, 0.0f },
        { "Up from T", 0.0f, KeyPress (KeyPress::upKey, none, 0), true, 2.0f },
        { "Left from C", 2.0f, KeyPress (KeyPress::leftKey, none, 0), true, 0.0f },
        { "Down from T", 0.0f, KeyPress (KeyPress::downKey, none, 0), true, 1.0f },
        { "Right at the end", 2.0f, KeyPress (KeyPress::rightKey, none, 0), true, 2.0f },
        { "Left at the start", 1.0f, KeyPress (KeyPress::leftKey, none, 0), true, 1.0f },
        { "Shift+Right", 0.0f, KeyPress (KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0), false, 0.0f },
        { "Ctrl+Left", 0.0f, KeyPress (KeyPress::leftKey, juce::ModifierKeys::ctrlModifier, 0), false, 0.0f },
        { "Alt+Up", 0.0f, KeyPress (KeyPress::upKey, juce::ModifierKeys::altModifier, 0), false, 0.0f },
        { "another key", 0.0f, KeyPress ('c', none, 'c'), false, 0.0f },
    };

    for (const auto& c : cases)
    {
        harness.set (Preset, c.before);
        GestureCountingParameter gestures (harness.parameter (Preset));

        EXPECT_EQ (selector (true).keyPressed (c.key), c.handled) << c.name;

        EXPECT_EQ (parameterValue (Preset), c.after) << c.name;
        // Being handled is not enough for a gesture; the value has to change, so Right at C
        // expects true and no gesture.
        const int expectedGestures = c.after != c.before ? 1 : 0;
        EXPECT_EQ (gestures.begins, expectedGestures) << c.name;
        EXPECT_EQ (gestures.ends, expectedGestures) << c.name;
    }
}

TEST_F (SegmentedSelectorTest, BeforeAttachingClicksAndKeysDoNothing)
{
    SegmentedSelector unbound;
    // Size and labels are given by hand so that the last label has a real place and the click
    // would select position 2 if a parameter were attached.
    unbound.setSize (84, 44);
    unbound.labels = { "B", "T", "C" };

    unbound.mouseDown (mouseDownAt (unbound, where (unbound, Spot::lastLabel)));
    // Even without a parameter an arrow key is reported as handled.
    EXPECT_TRUE (unbound.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));

    EXPECT_EQ (unbound.selectedIndex, 0);
}

TEST_F (SegmentedSelectorTest, ARowIsMeasuredWithItsLabelsRealWidthsAndStaysCentredEvenWhenTooLong)
{
    // Has to match the font the selector measures its labels with, or the width comparisons below
    // fail.
    const auto font = vintageFont (11.0f, true).withExtraKerningFactor (0.04f);
    // The long label makes the row wider than the selector: it overhangs
    // both sides alike instead of pushing the track off centre.
    for (const juce::String last : { "OFF", "A VERY LONG LABEL INDEED" })
    {
        SegmentedSelector selector;
        selector.setSize (100, 44);
        selector.labels = { "4x", last };
        const auto g = selector.toggleGeometry();

        EXPECT_FLOAT_EQ (g.firstLabel.getWidth(), glyphWidth (font, "4x"));
        EXPECT_FLOAT_EQ (g.lastLabel.getWidth(), glyphWidth (font, last));
        EXPECT_FLOAT_EQ (g.track.getX(), g.firstLabel.getRight() + 5.0f);
        EXPECT_FLOAT_EQ (g.lastLabel.getX(), g.track.getRight() + 5.0f);
        // Equal margins make the two outer edges add up to the selector's width: a row from 10 to
        // 90 gives 100, and so does an overhanging one from -20 to 120.
        EXPECT_NEAR (g.firstLabel.getX() + g.lastLabel.getRight(), 100.0f, 1.0e-4f) << last;
        // The middle label's rectangle stays centred on the track even with only two labels.
        EXPECT_FLOAT_EQ (g.middleLabel.getCentreX(), g.track.getCentreX());
    }
}
// The frame is the lever's picture, not the position: a two-position selector uses frames 0 and 2
// and skips the upright one.
struct FrameCase
{
    bool characterSelector;
    float value;
    int frame;
};

TEST_F (SegmentedSelectorTest, InTheVintageSkinTheTrackIsTheToggleFrameOfThePosition)
{
    const FrameCase cases[] = {
        { true, 1.0f, 0 }, // B
        { true, 0.0f, 1 }, // T, the lever upright
        { true, 2.0f, 2 }, // C
        { false, 0.0f, 0 }, // 4x
        { false, 1.0f, 2 }, // OFF: two positions throw the lever fully
    };

    for (const auto& c : cases)
    {
        auto& selector = this->selector (c.characterSelector);
        harness.set (c.characterSelector ? Preset : Oversampling, c.value);
        // The editor was opened in the modern skin; only this selector is switched, before its
        // geometry is read and painted.
        selector.skin = SkinId::vintage;
        const auto track = selector.toggleGeometry().track;
        // Tests pixel centres, and at scale 1 a pixel is one unit. Labels and caption outside the
        // track stay out of the comparison.
        const auto onTrack = [track] (int x, int y) { return track.contains (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f); };

        const auto drawn = drawScaled (selector.getWidth(), selector.getHeight(), 1.0f, [&] (juce::Graphics& g) { selector.paint (g); });
        for (int frame = 0; frame < 3; ++frame)
        {
            // Drawn in a picture of the same size at the same rectangle, so the two can be
            // compared pixel by pixel.
            const auto toggle = drawScaled (selector.getWidth(), selector.getHeight(), 1.0f,
                                            [&] (juce::Graphics& g) { drawVintageToggle (g, track, frame); });
            const double difference = meanDifference (drawn, toggle, onTrack);
            // The wide gap between the limits also proves that the frames differ visibly, so a
            // match can't come from frames that look alike.
            if (frame == c.frame)
                EXPECT_LT (difference, 0.05) << "value " << c.value << ", frame " << frame;
            else
                EXPECT_GT (difference, 1.0) << "value " << c.value << ", frame " << frame;
        }
    }
}
} // namespace

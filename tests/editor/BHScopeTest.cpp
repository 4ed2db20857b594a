// The B-H scope, driven tick by tick with a stepped clock and read back from
// what it paints: the trace is the only orange in the picture (red well above
// blue), the axes, grid and letters are grey.
#include "RepaintLog.h"
#include "editor/BHScopeComponent.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The size the editor gives the scope, and the plot inside it.
constexpr int scopeWidth = 588, scopeHeight = 350;
constexpr int plotLeft = 36, plotTop = 34;
constexpr int plotRight = scopeWidth - 36, plotBottom = scopeHeight - 34;
constexpr int centreX = plotLeft + (plotRight - plotLeft) / 2;
constexpr int centreY = plotTop + (plotBottom - plotTop) / 2;

struct Trace
{
    juce::Rectangle<int> bounds; // empty: no trace at all
    int strength = 0;            // the most orange pixel's red minus blue
};

Trace findTrace (const juce::Image& image)
{
    Trace trace;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            const int orange = c.getRed() - c.getBlue();
            if (orange > 20)
            {
                trace.bounds = trace.bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                      : trace.bounds.getUnion ({ x, y, 1, 1 });
                trace.strength = std::max (trace.strength, orange);
            }
        }
    return trace;
}

class BHScopeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        scope.stopTimer(); // ticks come from the test only
        scope.setSize (scopeWidth, scopeHeight);
    }

    // A block with signal sets the processor's stamp; the pairs that block
    // published are skipped so each test feeds exactly its own points.
    void hearSignal()
    {
        processor.prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> block (2, 64);
        for (int i = 0; i < 64; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, 0.5f * std::sin (0.3f * static_cast<float> (i)));
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        ASSERT_NE (processor.getLastSignalMs(), 0u);
        fifo().reset();
        now = processor.getLastSignalMs();
    }

    void silenceFor (juce::uint32 ms) { now = processor.getLastSignalMs() + ms; }

    corvane::ScopeFifo& fifo() { return processor.getScope(); }

    void push (std::initializer_list<corvane::ScopePair> points)
    {
        for (const auto& p : points)
            ASSERT_TRUE (fifo().push (p.h, p.b));
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::RGB, scopeWidth, scopeHeight, true);
        juce::Graphics g (image);
        scope.paintEntireComponent (g, false);
        return image;
    }

    PluginProcessor processor;
    juce::uint32 now = 1000;
    BHScopeComponent scope { processor.getScope(), processor, [this] { return now; } };
};

TEST_F (BHScopeTest, BeforeAnySignalDrawsOnlyAxesGridAndLetters)
{
    // Pairs may arrive while the stamp says "never": they are dropped.
    for (int i = 0; i < 300; ++i)
        fifo().push (std::sin (0.1f * static_cast<float> (i)), std::cos (0.1f * static_cast<float> (i)));
    for (int tick = 0; tick < 4; ++tick)
        scope.timerCallback();

    const auto image = paint();
    EXPECT_TRUE (findTrace (image).bounds.isEmpty());
    EXPECT_EQ (image.getPixelAt (centreX, plotTop + 5), juce::Colour (0xff403d3b)); // vertical axis
    EXPECT_EQ (image.getPixelAt (plotLeft + 5, centreY), juce::Colour (0xff403d3b)); // horizontal axis

    const auto lettersInk = [&] (juce::Rectangle<int> box)
    {
        int lit = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        return lit;
    };
    EXPECT_GT (lettersInk ({ plotRight + 6, centreY - 7, 12, 14 }), 5); // "H" right of the H axis
    EXPECT_GT (lettersInk ({ centreX - 6, 14, 12, 14 }), 5);            // "B" above the B axis

    // Signal now: the dropped pairs stay dropped.
    hearSignal();
    scope.timerCallback();
    EXPECT_TRUE (findTrace (paint()).bounds.isEmpty());
}

TEST_F (BHScopeTest, OnePointDrawsNothingTwoDrawOneSegment)
{
    hearSignal();
    push ({ { -0.5f, 0.0f } });
    scope.timerCallback();
    EXPECT_TRUE (findTrace (paint()).bounds.isEmpty());

    push ({ { 0.5f, 0.0f } });
    scope.timerCallback();
    const auto trace = findTrace (paint());

    // The first paint with a trace moves the H scale from 1 to 0.9 + 0.1 * 0.5;
    // the segment lies along the H axis, symmetric about the centre.
    const float halfLength = 0.5f / 0.95f * static_cast<float> (plotRight - plotLeft) / 2.0f;
    EXPECT_NEAR (trace.bounds.getX(), centreX - halfLength, 1.5);
    EXPECT_NEAR (trace.bounds.getRight(), centreX + halfLength, 1.5);
    EXPECT_NEAR (trace.bounds.getCentreY(), centreY, 1);
    EXPECT_LE (trace.bounds.getHeight(), 8); // the 6-unit glow, nothing more
}

TEST_F (BHScopeTest, PointsBeyondTheScaleLandOnThePlotEdge)
{
    using Edge = int (*) (juce::Rectangle<int>);
    const struct
    {
        corvane::ScopePair far;
        const char* name;
        Edge edge;
        int expected;
    } cases[] = {
        { { 50.0f, 0.0f }, "right", [] (juce::Rectangle<int> r) { return r.getRight(); }, plotRight },
        { { -50.0f, 0.0f }, "left", [] (juce::Rectangle<int> r) { return r.getX(); }, plotLeft },
        { { 0.0f, 50.0f }, "top", [] (juce::Rectangle<int> r) { return r.getY(); }, plotTop },
        { { 0.0f, -50.0f }, "bottom", [] (juce::Rectangle<int> r) { return r.getBottom(); }, plotBottom },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BHScopeComponent fresh { processor.getScope(), processor, [this] { return now; } };
        fresh.stopTimer();
        fresh.setSize (scopeWidth, scopeHeight);
        hearSignal();
        push ({ { 0.0f, 0.0f }, c.far });
        fresh.timerCallback();

        juce::Image image (juce::Image::RGB, scopeWidth, scopeHeight, true);
        {
            juce::Graphics g (image);
            fresh.paintEntireComponent (g, false);
        }
        const auto bounds = findTrace (image).bounds;
        ASSERT_FALSE (bounds.isEmpty());
        EXPECT_NEAR (c.edge (bounds), c.expected, 1);
    }
}

TEST_F (BHScopeTest, ShortGapsKeepTheTraceLongerOnesFadeInSixTicksAndClear)
{
    const struct
    {
        juce::uint32 gapMs;
        bool fades;
    } cases[] = { { 100, false }, { 149, false }, { 150, true }, { 151, true }, { 1000, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("gap " + std::to_string (c.gapMs) + " ms");
        BHScopeComponent fresh { processor.getScope(), processor, [this] { return now; } };
        fresh.stopTimer();
        fresh.setSize (scopeWidth, scopeHeight);
        const auto picture = [&]
        {
            juce::Image image (juce::Image::RGB, scopeWidth, scopeHeight, true);
            juce::Graphics g (image);
            fresh.paintEntireComponent (g, false);
            return findTrace (image);
        };

        hearSignal();
        push ({ { -0.5f, -0.2f }, { 0.0f, 0.1f }, { 0.5f, 0.2f } });
        fresh.timerCallback();
        const int full = picture().strength;
        ASSERT_GT (full, 0);

        silenceFor (c.gapMs);
        if (! c.fades)
        {
            for (int tick = 0; tick < 30; ++tick)
                fresh.timerCallback();
            EXPECT_EQ (picture().strength, full);
            continue;
        }

        int previous = full;
        for (int tick = 1; tick <= 5; ++tick)
        {
            fresh.timerCallback();
            const int strength = picture().strength;
            EXPECT_GT (strength, 0) << "tick " << tick;
            EXPECT_LT (strength, previous) << "tick " << tick;
            previous = strength;
        }
        fresh.timerCallback();
        EXPECT_TRUE (picture().bounds.isEmpty());

        // The history went with the fade: signal without new points shows nothing.
        now = processor.getLastSignalMs();
        fresh.timerCallback();
        EXPECT_TRUE (picture().bounds.isEmpty());
    }
}

TEST_F (BHScopeTest, AtRestItOnlyWatchesEmptiesTheRingAndPaintsNothingUntilSignalReturns)
{
    auto& log = RepaintLog::attachTo (scope); // shown: its timer runs
    ASSERT_TRUE (scope.isTimerRunning());
    EXPECT_EQ (scope.getTimerInterval(), BHScopeComponent::restingTickMs) << "nothing heard yet";

    hearSignal();
    push ({ { -0.5f, -0.2f }, { 0.0f, 0.1f }, { 0.5f, 0.2f } });
    scope.timerCallback();
    EXPECT_EQ (scope.getTimerInterval(), BHScopeComponent::tickMs);
    EXPECT_FALSE (log.areas().isEmpty());

    silenceFor (1000);
    for (int tick = 0; tick < 6; ++tick)
        scope.timerCallback();
    ASSERT_TRUE (findTrace (paint()).bounds.isEmpty()) << "faded";

    // Silence keeps arriving; the scope drains it at the slow rate and
    // asks for no paint.
    log.clear();
    for (int tick = 0; tick < 20; ++tick)
    {
        for (int i = 0; i < 300; ++i)
            fifo().push (0.01f, 0.01f);
        scope.timerCallback();
        EXPECT_EQ (scope.getTimerInterval(), BHScopeComponent::restingTickMs) << "tick " << tick;
    }
    EXPECT_TRUE (log.areas().isEmpty());
    corvane::ScopePair left;
    EXPECT_EQ (fifo().pop (&left, 1), 0) << "the ring was emptied";

    // The first new point wakes it.
    hearSignal();
    push ({ { -0.4f, -0.1f }, { 0.4f, 0.1f } });
    scope.timerCallback();
    EXPECT_EQ (scope.getTimerInterval(), BHScopeComponent::tickMs);
    EXPECT_FALSE (log.areas().isEmpty());
    EXPECT_FALSE (findTrace (paint()).bounds.isEmpty());
}

TEST_F (BHScopeTest, HiddenItRunsNothingAndShownAgainStartsFromAnEmptyRing)
{
    scope.setVisible (true);
    hearSignal();
    push ({ { -0.5f, -0.2f }, { 0.0f, 0.1f }, { 0.5f, 0.2f } });
    scope.timerCallback();
    ASSERT_FALSE (findTrace (paint()).bounds.isEmpty());

    scope.setVisible (false);
    EXPECT_FALSE (scope.isTimerRunning());
    for (int i = 0; i < corvane::ScopeFifo::capacity; ++i)
        fifo().push (0.3f, 0.3f); // the ring runs full while nobody drains it

    scope.setVisible (true);
    EXPECT_TRUE (scope.isTimerRunning());
    corvane::ScopePair left;
    EXPECT_EQ (fifo().pop (&left, 1), 0) << "stale pairs are dropped";
    EXPECT_TRUE (findTrace (paint()).bounds.isEmpty()) << "the old trace is gone";
}

TEST_F (BHScopeTest, QuietSignalsSettleBothScalesAtTheFloor)
{
    hearSignal();
    // A loop of half the floor's size: on a settled plot it spans the middle
    // half in both directions instead of being blown up to the edges.
    constexpr float radius = 0.05f;
    Trace trace;
    for (int round = 0; round < 100; ++round)
    {
        for (int i = 0; i < 40; ++i)
        {
            const float phase = juce::MathConstants<float>::twoPi * static_cast<float> (i) / 40.0f;
            push ({ { radius * std::cos (phase), radius * std::sin (phase) } });
        }
        scope.timerCallback();
        trace = findTrace (paint());
    }

    const float quarterW = (plotRight - plotLeft) / 4.0f;
    const float quarterH = (plotBottom - plotTop) / 4.0f;
    constexpr float glow = 4.0f; // half the glow's width, with antialiasing
    EXPECT_NEAR (trace.bounds.getX(), centreX - quarterW - glow, 2.0);
    EXPECT_NEAR (trace.bounds.getRight(), centreX + quarterW + glow, 2.0);
    EXPECT_NEAR (trace.bounds.getY(), centreY - quarterH - glow, 2.0);
    EXPECT_NEAR (trace.bounds.getBottom(), centreY + quarterH + glow, 2.0);
}

TEST_F (BHScopeTest, TakesAtMost128PairsATickAndKeepsTheLatest512)
{
    hearSignal();
    // One far point first, then 512 small ones: once all are drained the far
    // one has left the history and no longer stretches the trace.
    push ({ { 0.0f, -50.0f } });
    for (int i = 0; i < 512; ++i)
        push ({ { (i % 2 == 0 ? -0.5f : 0.5f), 0.0f } });

    scope.timerCallback();
    EXPECT_EQ (fifo().readIndex.load() - fifo().resetMark.load(), 128u);
    for (int tick = 0; tick < 4; ++tick)
        scope.timerCallback();
    EXPECT_EQ (fifo().readIndex.load(), fifo().writeIndex.load());

    const auto bounds = findTrace (paint()).bounds;
    ASSERT_FALSE (bounds.isEmpty());
    EXPECT_LT (bounds.getBottom(), centreY + 6);
}
} // namespace

// The scope is opaque and keeps a picture of the panel beneath it: that
// picture must follow the panel when the scope moves, is resized, or is shown
// again after a skin change.
TEST_F (BHScopeTest, ShowsThePanelBeneathItAfterMovesAndSkinChanges)
{
    struct Panel : juce::Component
    {
        juce::Colour left { 0xff203040 }, right { 0xff405020 };
        void paint (juce::Graphics& g) override
        {
            g.fillAll (right);
            g.setColour (left);
            g.fillRect (0, 0, 16, getHeight());
        }
    } panel;
    panel.setSize (700, 500);
    panel.addAndMakeVisible (scope);
    scope.setTopLeftPosition (10, 20);
    EXPECT_TRUE (scope.isOpaque());

    const auto corner = [this] { return paint().getPixelAt (2, 2); };
    EXPECT_EQ (corner(), panel.left);

    scope.setTopLeftPosition (20, 20);
    EXPECT_EQ (corner(), panel.right);

    panel.right = juce::Colour (0xff504030);
    scope.setSize (scopeWidth - 10, scopeHeight);
    scope.setSize (scopeWidth, scopeHeight);
    EXPECT_EQ (corner(), panel.right);

    // A skin change repaints the panel differently and shows the scope again.
    panel.right = juce::Colour (0xff102030);
    scope.setVisible (false);
    scope.setVisible (true);
    EXPECT_EQ (corner(), panel.right);

    panel.removeChildComponent (&scope);
}

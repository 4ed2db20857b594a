/*
 * Exercises the rule that the editor is a square whose side follows the width asked for, kept from
 * 450 to 1200 pixels. A width reaches the editor either from the host through setSize or from the
 * uiEditorWidth property when the editor opens, and a host resize is stored back in that property.
 * HostWatch counts property writes and host notifications, and since it counts from its
 * construction on, each test builds it right after the set-up steps that must not count.
 */
#include "editor/PanelLayout.h"
#include "tests/editor/EditorFixture.h"

namespace
{
const juce::Identifier widthProperty { "uiEditorWidth" };

// Counts what the editor tells the host and writes into the stored state.
struct HostWatch : juce::AudioProcessorListener,
                   juce::ValueTree::Listener
{
    HostWatch (juce::AudioProcessor& p, juce::ValueTree s) : processor (p), state (std::move (s))
    {
        processor.addListener (this);
        state.addListener (this);
    }
    ~HostWatch() override
    {
        processor.removeListener (this);
        state.removeListener (this);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++notifications;
    }
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == widthProperty)
            ++widthWrites;
    }

    juce::AudioProcessor& processor;
    // A ValueTree copy shares its data with the original, but a listener belongs to the ValueTree
    // object it was added to. This copy therefore has to live as long as the watch; a listener
    // added to a temporary would go with it.
    juce::ValueTree state;
    int notifications = 0;
    int widthWrites = 0;
};

class EditorLayoutTest : public EditorFixture
{
protected:
    juce::ValueTree& state() { return harness.processor->getValueTreeState().state; }
};

struct HostResize
{
    int width, height, expected;
};

void PrintTo (const HostResize& r, std::ostream* os)
{
    *os << r.width << " x " << r.height << " -> " << r.expected;
}

class ForcedSquareTest : public EditorLayoutTest,
                         public ::testing::WithParamInterface<HostResize>
{
};

TEST_P (ForcedSquareTest, AnyHostSizeBecomesASquareInsideTheLimits)
{
    // The width alone decides the side: 1000 x 700 gives 1000 and 700 x 900 gives 700, so neither
    // the smaller nor the larger edge is taken. 300 is raised to 450 and 1500 lowered to 1200.
    const auto [width, height, expected] = GetParam();
    auto& e = open (SkinId::modern);

    e.setSize (width, height);

    EXPECT_EQ (e.getWidth(), expected);
    EXPECT_EQ (e.getHeight(), expected);
    // Every control scales with the window.
    auto* skin = find ("skin");
    ASSERT_NE (skin, nullptr);
    // PanelLayout is measured on a 600 unit panel, so a side of 450 scales it by 0.75 and one of
    // 1200 by 2.
    const auto scale = static_cast<float> (expected) / 600.0f;
    const auto placed = e.getLocalArea (skin, skin->getLocalBounds().toFloat());
    const auto wanted = PanelLayout::skin.toFloat() * scale;
    EXPECT_NEAR (placed.getX(), wanted.getX(), 0.01f);
    EXPECT_NEAR (placed.getY(), wanted.getY(), 0.01f);
    EXPECT_NEAR (placed.getWidth(), wanted.getWidth(), 0.01f);
    EXPECT_NEAR (placed.getHeight(), wanted.getHeight(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (HostSizes, ForcedSquareTest,
                          ::testing::Values (HostResize { 1000, 700, 1000 },
                                             HostResize { 300, 300, 450 },
                                             HostResize { 1500, 1500, 1200 },
                                             HostResize { 700, 900, 700 }));

struct StoredWidth
{
    juce::var stored;
    int opensAt;
};

void PrintTo (const StoredWidth& w, std::ostream* os)
{
    *os << "stored " << (w.stored.isVoid() ? "none" : w.stored.toString().toStdString()) << " -> " << w.opensAt;
}

class StoredWidthTest : public EditorLayoutTest,
                        public ::testing::WithParamInterface<StoredWidth>
{
};

TEST_P (StoredWidthTest, OpensAtTheStoredWidthWithoutWritingOrNotifying)
{
    const auto& [stored, opensAt] = GetParam();
    // A void value stands for a project without the property. The write comes before the watch is
    // built, or it would be counted as one made by the editor.
    if (! stored.isVoid())
        state().setProperty (widthProperty, stored, nullptr);
    HostWatch watch (*harness.processor, state());

    auto& e = open (SkinId::modern);

    EXPECT_EQ (e.getWidth(), opensAt);
    EXPECT_EQ (e.getHeight(), opensAt);
    EXPECT_EQ (watch.widthWrites, 0);
    EXPECT_EQ (watch.notifications, 0);
    // Opening at the default of 600 must not add the property to a state that had none.
    EXPECT_EQ (state().hasProperty (widthProperty), ! stored.isVoid());
}

// Without a stored width the editor opens at 600. 2000 is cut to 1200, and "wide", which JUCE
// reads as the integer 0, ends at the lower limit of 450.
INSTANTIATE_TEST_SUITE_P (StoredWidths, StoredWidthTest,
                          ::testing::Values (StoredWidth { juce::var(), 600 },
                                             StoredWidth { 800, 800 },
                                             StoredWidth { 2000, 1200 },
                                             StoredWidth { "wide", 450 }));

TEST_F (EditorLayoutTest, TheFirstUserResizeStoresTheWidthAndTellsTheHostOnce)
{
    auto& e = open (SkinId::modern);
    HostWatch watch (*harness.processor, state());

    e.setSize (720, 720);

    EXPECT_EQ (static_cast<int> (state()[widthProperty]), 720);
    EXPECT_EQ (watch.widthWrites, 1);
    EXPECT_EQ (watch.notifications, 1);
}

TEST_F (EditorLayoutTest, AResizeToTheStoredWidthWritesNothing)
{
    auto& e = open (SkinId::modern);
    // The host restores a project that holds another width while the window is open.
    state().setProperty (widthProperty, 800, nullptr);
    HostWatch watch (*harness.processor, state());

    e.setSize (800, 800);

    EXPECT_EQ (e.getWidth(), 800);
    EXPECT_EQ (watch.widthWrites, 0);
    EXPECT_EQ (watch.notifications, 0);
}

TEST_F (EditorLayoutTest, ASkinSwitchKeepsTheSizeAndStoresNothingNew)
{
    auto& e = open (SkinId::modern);
    e.setSize (900, 900);
    // The resize to 900 has already been stored by now, so any count above zero comes from the
    // skin switch.
    HostWatch watch (*harness.processor, state());

    find<juce::Button> ("skin")->onClick();

    EXPECT_EQ (e.getWidth(), 900);
    EXPECT_EQ (watch.widthWrites, 0);
    EXPECT_EQ (watch.notifications, 0);
}
} // namespace

// The panel's rectangles are where the editor puts its controls, so the
// painters and the snapshot tool that read PanelLayout see the same panel.
TEST_F (EditorLayoutTest, EveryControlSitsOnItsPanelRectangle)
{
    auto& e = open (SkinId::modern);
    // At 600 pixels the scale is 1, so the integer rectangles can be compared exactly, without the
    // tolerance the scaled test needs.
    e.setSize (600, 600);

    const struct
    {
        const char* id;
        juce::Rectangle<int> area;
    } controls[] {
        { "skin", PanelLayout::skin },
        { "oversampling", PanelLayout::oversampling },
        { "character", PanelLayout::character },
        { "modernBypass", PanelLayout::bypass },
        { "bhScope", PanelLayout::scope },
        { "inputGain", PanelLayout::inputKnob },
        { "crossover", PanelLayout::hysteresisKnob },
        { "outputGain", PanelLayout::outputKnob },
    };
    for (const auto& control : controls)
    {
        auto* component = find (control.id);
        // Stops the test here, because the next line dereferences the pointer.
        ASSERT_NE (component, nullptr) << control.id;
        EXPECT_EQ (e.getLocalArea (component, component->getLocalBounds()), control.area) << control.id;
    }
}

#include "editor/SegmentedSelector.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/PictureDifference.h"
#include "tests/support/StandInWindow.h"

namespace
{
using FocusOutline = EditorFixture;

// Where a component of the editor sits in the editor's pixels.
juce::Rectangle<float> inEditor (juce::Component& editor, juce::Component& c, juce::Rectangle<float> area)
{
    return editor.getLocalArea (&c, area);
}

TEST_F (FocusOutline, AClickLeavesNoOutlineAndTabThenDrawsOneInBothSkins)
{
    for (const auto& skin : skins())
    {
        SCOPED_TRACE (skin.name);
        open (skin.id);
        finishFade();
        testsupport::StandInWindow window (*editor);
        const auto before = snapshot();

        // A click on the selected position ("4x" while 4x) and one on a knob
        // (a click without a drag) change nothing but the focus.
        auto& oversampling = *find<SegmentedSelector> ("oversampling");
        window.click (inEditor (*editor, oversampling, oversampling.toggleGeometry().firstLabel).getCentre());
        ASSERT_TRUE (oversampling.hasKeyboardFocus (false)) << "a click still focuses, so Tab can start from there";
        EXPECT_EQ (meanDifference (snapshot(), before), 0.0) << "no outline after a click on a selector";

        auto& hysteresis = knob (corvane::ParamID::Hysteresis);
        window.click (inEditor (*editor, hysteresis, hysteresis.getLocalBounds().toFloat()).getCentre());
        ASSERT_TRUE (hysteresis.hasKeyboardFocus (true));
        EXPECT_EQ (meanDifference (snapshot(), before), 0.0) << "no outline after a click on a knob";

        // Tab moves the focus on and outlines where it arrives.
        window.press (juce::KeyPress (juce::KeyPress::tabKey));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        ASSERT_NE (focused, &hysteresis);
        const auto area = inEditor (*editor, *focused, focused->getLocalBounds().toFloat()).getSmallestIntegerContainer();
        EXPECT_GT (meanDifference (snapshot(), before, [&] (int x, int y) { return area.contains (x, y); }), 0.0)
            << "an outline on " << focused->getComponentID();
    }
}
} // namespace

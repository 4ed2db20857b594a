/*
 * Checks that moving the Input knob by hand moves Output the opposite way by the same number of
 * decibels, and that automation of Input does not. A drag on the knob opens one gesture on the
 * Output parameter, every value in it adjusts Output, and the end of the drag closes it. Hosts
 * record automation by these begin and end pairs, so the tests count them as well as comparing
 * values.
 */
#include "tests/editor/EditorFixture.h"

namespace
{
using corvane::ParamID::InputGain;
using corvane::ParamID::OutputGain;

class GainLinkTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open (SkinId::modern);
    }

    // One gesture on the Input knob, as JUCE's slider brackets a mouse drag.
    void dragInput (std::initializer_list<double> values)
    {
        auto& input = knob (InputGain);
        // Sends the drag start here and the drag end when it leaves scope, so all the values fall
        // into one gesture.
        const juce::Slider::ScopedDragNotification drag (input);
        for (const double v : values)
            input.setValue (v, juce::sendNotificationSync);
    }
};

TEST_F (GainLinkTest, RaisingInputLowersOutputByTheSameDecibelsAsOneGesture)
{
    GestureCountingParameter gestures (harness.parameter (OutputGain));

    dragInput ({ 2.0, 4.0, 6.0 });

    EXPECT_FLOAT_EQ (parameterValue (InputGain), 6.0f);
    EXPECT_NEAR (parameterValue (OutputGain), -6.0f, 1.0e-4f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_FLOAT_EQ (static_cast<float> (knob (OutputGain).getValue()), parameterValue (OutputGain));

    // The next gesture starts from the new values.
    dragInput ({ 8.0 });
    EXPECT_NEAR (parameterValue (OutputGain), -8.0f, 1.0e-4f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
}

TEST_F (GainLinkTest, OutputPinnedAtItsLimitFollowsBackWithinTheGesture)
{
    harness.set (OutputGain, -38.0f);

    auto& input = knob (InputGain);
    const juce::Slider::ScopedDragNotification drag (input);
    input.setValue (6.0, juce::sendNotificationSync);
    // -38 - 6 would be -44, so Output stops at its limit of -40. Going back to 0 must give -38:
    // Output is worked out from where the gesture began, as adding 6 to the pinned value would
    // give -34.
    EXPECT_NEAR (parameterValue (OutputGain), -40.0f, 1.0e-4f);
    input.setValue (0.0, juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue (OutputGain), -38.0f, 1.0e-4f);
}

TEST_F (GainLinkTest, AutomationOfInputLeavesOutputAlone)
{
    GestureCountingParameter gestures (harness.parameter (OutputGain));

    // Sets the parameter without touching the knob, as a host does. The knob follows, but no
    // gesture starts.
    harness.set (InputGain, 6.0f);

    EXPECT_FLOAT_EQ (static_cast<float> (knob (InputGain).getValue()), 6.0f);
    EXPECT_FLOAT_EQ (parameterValue (OutputGain), 0.0f);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (GainLinkTest, TypingIntoInputMovesOutput)
{
    GestureCountingParameter gestures (harness.parameter (OutputGain));
    juce::Label* box = nullptr;
    // The slider's text box is a Label among its children.
    for (auto* child : knob (InputGain).getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);

    box->setText ("6", juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (parameterValue (InputGain), 6.0f);
    EXPECT_NEAR (parameterValue (OutputGain), -6.0f, 1.0e-4f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (GainLinkTest, ClosingTheEditorMidDragEndsTheOutputGesture)
{
    GestureCountingParameter gestures (harness.parameter (OutputGain));
    auto& input = knob (InputGain);
    // Starts the drag without a matching end, so only the editor's destruction can close the
    // gesture.
    input.onDragStart();
    input.setValue (3.0, juce::sendNotificationSync);
    ASSERT_EQ (gestures.begins, 1);
    ASSERT_EQ (gestures.ends, 0);

    // The knob goes with the editor, so input must not be used after this.
    editor.reset();

    EXPECT_EQ (gestures.ends, 1);
    EXPECT_NEAR (parameterValue (OutputGain), -3.0f, 1.0e-4f);
}
} // namespace

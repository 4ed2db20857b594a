/*
 * Checks how the editor's knobs are set up in the Modern skin: how typed text becomes a value, how
 * a value becomes text, and which range, reset value, tooltip and drawing hints a slider carries.
 * The fixture opens that skin before each test, and knobs are then looked up by parameter ID.
 * Three tests walk a table of expected results; the fourth writes into a value box and follows the
 * text through to the parameter.
 */
#include "tests/editor/EditorFixture.h"

namespace
{
using namespace corvane;

class KnobSetupTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open (SkinId::modern);
    }
};

struct TextToValue
{
    const char* parameterID;
    const char* text;
    double value;
};

TEST_F (KnobSetupTest, TypedTextReadsTheLeadingNumberWithADecimalComma)
{
    // Point and comma both serve as the decimal sign, a unit after the number is ignored, and text
    // without a number reads as 0. Only the conversion is asked for, so no parameter moves.
    const TextToValue table[] = {
        { "inputGain", "3,5", 3.5 },   { "inputGain", "-12 dB", -12.0 }, { "outputGain", "no number", 0.0 },
        { "crossover", "37.5 %", 37.5 }, { "crossover", "12,5", 12.5 },
    };
    for (const auto& row : table)
        EXPECT_DOUBLE_EQ (knob (row.parameterID).getValueFromText (row.text), row.value) << row.parameterID << " " << row.text;
}

TEST_F (KnobSetupTest, TypingIntoTheBoxSetsTheParameter)
{
    auto& hysteresis = knob (ParamID::Hysteresis);
    // The synchronous notification runs the label's listeners before setText returns, so the
    // parameter can be read straight after the loop without running the message queue.
    for (auto* child : hysteresis.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            box->setText ("42,5", juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (parameterValue (ParamID::Hysteresis), 42.5f);
}

struct ValueToText
{
    const char* parameterID;
    double value;
    const char* text;
};

TEST_F (KnobSetupTest, ValuesShowWithTheirUnit)
{
    // Gains keep one decimal even when whole, 6.0 giving "6.0 dB", while a whole percentage drops
    // it: 50.0 gives "50 %" but 12.5 gives "12.5 %".
    const ValueToText table[] = {
        { "inputGain", 6.0, "6.0 dB" }, { "outputGain", 0.0, "0.0 dB" }, { "inputGain", -12.5, "-12.5 dB" },
        { "crossover", 50.0, "50 %" },  { "crossover", 12.5, "12.5 %" }, { "crossover", 100.0, "100 %" },
    };
    for (const auto& row : table)
        EXPECT_EQ (knob (row.parameterID).getTextFromValue (row.value), juce::String (row.text)) << row.parameterID << " " << row.value;
}

struct KnobRow
{
    const char* parameterID;
    const char* name;
    bool zeroAtTop;
    juce::uint32 arc;
    const char* range;
};

TEST_F (KnobSetupTest, EachKnobIsBoundAndHintedForItsLookAndFeel)
{
    const KnobRow table[] = {
        { "inputGain", "Input", true, 0xfffcfdef, " (-40 to +20 dB)." },
        { "crossover", "Hysteresis", false, 0xffc7734b, " (0 to 100%)." },
        { "outputGain", "Output", true, 0xfffcfdef, " (-40 to +20 dB)." },
    };
    for (const auto& row : table)
    {
        auto& slider = knob (row.parameterID);
        auto& parameter = harness.parameter (row.parameterID);
        EXPECT_EQ (slider.getTitle(), juce::String (row.name));
        EXPECT_EQ (static_cast<bool> (slider.getProperties()["zeroAtTop"]), row.zeroAtTop) << row.name;
        // An opaque ARGB colour such as 0xffc7734b is too large for a signed 32-bit int, so it is
        // read from the property as 64 bits and then narrowed.
        EXPECT_EQ (static_cast<juce::uint32> (static_cast<juce::int64> (slider.getProperties()["arcColour"])), row.arc) << row.name;
        EXPECT_EQ (slider.getTooltip(),
                   juce::String (row.name) + row.range + " Drag to adjust; double-click to reset; click the value to type.");
        EXPECT_DOUBLE_EQ (slider.getMinimum(), parameter.getNormalisableRange().start) << row.name;
        EXPECT_DOUBLE_EQ (slider.getMaximum(), parameter.getNormalisableRange().end) << row.name;
        // The parameter gives its default normalised to 0..1, whereas the slider works in real
        // units, so it is converted before the two are compared.
        EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), parameter.convertFrom0to1 (parameter.getDefaultValue())) << row.name;
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    }
}
} // namespace

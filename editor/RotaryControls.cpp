#include "editor/PluginEditor.h"

#include "lookandfeel/UiColours.h"
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

void PluginEditor::setupRotary (RotarySlider& knob, const juce::String& parameterID, const juce::String& name, juce::Colour arcColour)
{
    using namespace corvane;
    // The range and unit are the parameter's own (ParameterTable.h).
    const auto* spec = findParameter (parameterID.toStdString());
    jassert (spec != nullptr && spec->kind == ParameterKind::number);
    const auto unit = spec != nullptr ? toJuceString (spec->unit) : juce::String();
    const bool gainKnob = unit == "dB"; // zero at the top, signed values
    auto& slider = knob.slider;

    slider.setName (name);
    slider.setTitle (name);
    slider.setComponentID (parameterID);
    slider.setWantsKeyboardFocus (true);

    // 288 degrees with the gap at the bottom.
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
    // The attachment below replaces the value with the parameter's default.
    slider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    const auto bound = [gainKnob] (float v) { return (gainKnob && v > 0.0f ? "+" : "") + juce::String (juce::roundToInt (v)); };
    const auto range = spec != nullptr ? bound (spec->minimum) + " to " + bound (spec->maximum) + (unit == "%" ? unit : " " + unit)
                                       : juce::String();
    slider.setTooltip (name + " (" + range + "). Drag to adjust; double-click to reset; click the value to type.");
    slider.setVelocityBasedMode (false);
    slider.setMouseDragSensitivity (300);

    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 68, 20);
    slider.setColour (juce::Slider::textBoxTextColourId, UiColours::textBoxText);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, UiColours::textBoxBg);

    slider.getProperties().set ("arcColour", static_cast<juce::int64> (arcColour.getARGB()));
    if (gainKnob)
        slider.getProperties().set ("zeroAtTop", true);
    skinContent.addAndMakeVisible (slider);

    knob.label.setText (name, juce::dontSendNotification);
    knob.label.setJustificationType (juce::Justification::centred);
    knob.label.setFont (juce::Font (juce::FontOptions (13.0f, juce::Font::bold)));
    knob.label.setColour (juce::Label::textColourId, UiColours::labelColour);
    skinContent.addAndMakeVisible (knob.label);

    // A parameter the state lacks leaves the knob free.
    auto& state = pluginProcessor.getValueTreeState();
    if (state.getParameter (parameterID) != nullptr)
        knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, slider);

    slider.textFromValueFunction = [gainKnob, unit] (double value) {
        const bool whole = std::floor (value) == value;
        return juce::String (value, whole && ! gainKnob ? 0 : 1) + " " + unit;
    };
    // Leading number only, so the unit is optional; a decimal comma counts.
    slider.valueFromTextFunction = [] (const juce::String& text)
    {
        return text.replace (",", ".").getDoubleValue();
    };
    slider.updateText();
}

void PluginEditor::setupGainLink()
{
    linkedOutputParameter = pluginProcessor.getValueTreeState().getParameter (corvane::ParamID::OutputGain);
    if (linkedOutputParameter == nullptr)
        return;

    // While Input is in a gesture, Output moves the opposite way as one host
    // gesture. The target always comes from the values at the gesture's
    // start, so Output follows back from a limit it was pinned at.
    auto& input = inputKnob.slider;
    input.onDragStart = [this]
    {
        linkStartInput = inputKnob.slider.getValue();
        linkStartOutput = linkedOutputParameter->convertFrom0to1 (linkedOutputParameter->getValue());
        linkedOutputParameter->beginChangeGesture();
        gainLinkActive = true;
    };
    input.onValueChange = [this]
    {
        if (! gainLinkActive)
            return;
        const auto target = static_cast<float> (static_cast<double> (linkStartOutput) - (inputKnob.slider.getValue() - linkStartInput));
        linkedOutputParameter->setValueNotifyingHost (linkedOutputParameter->convertTo0to1 (target));
    };
    input.onDragEnd = [this]
    {
        if (! gainLinkActive)
            return;
        gainLinkActive = false;
        linkedOutputParameter->endChangeGesture();
    };
}

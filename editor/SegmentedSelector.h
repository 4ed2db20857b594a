#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Where the selector's parts sit, in its own coordinates.
struct SelectorGeometry
{
    juce::Rectangle<float> firstLabel;
    juce::Rectangle<float> track;
    juce::Rectangle<float> lastLabel;
    juce::Rectangle<float> middleLabel;
};

// A switch of two or three positions bound to one parameter: a caption, a
// short track with a thumb, the first label left of it, the last one right
// of it and a middle one above it. A click on a label or the track, or an
// arrow key, sets the parameter as one complete gesture; the shown position
// follows the parameter.
class SegmentedSelector : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    SegmentedSelector() = default;
    ~SegmentedSelector() override;

    // Binds the selector: position i stands for values[i] in the parameter's
    // own units (or for i when the arrays differ in length).
    void attachTo (juce::RangedAudioParameter& parameterToUse, juce::StringArray labelsToUse, juce::Array<int> valuesToUse);

    SelectorGeometry toggleGeometry() const;

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;

    juce::StringArray labels;
    juce::String caption { "CHARACTER" };
    juce::Colour accent { 0xff3fc5c0 };
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::Array<int> values;
    int selectedIndex = 0;
    bool vintage = false;

private:
    void select (int target);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentedSelector)
};

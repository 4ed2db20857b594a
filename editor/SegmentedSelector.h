#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A switch of two or three positions bound to one parameter. This first form
// binds and follows its parameter; its drawing, clicks and keys come with the
// Vintage skin's work.
class SegmentedSelector : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    SegmentedSelector() = default;
    ~SegmentedSelector() override;

    // Binds the selector: position i stands for values[i] in the parameter's
    // own units (or for i when the arrays differ in length).
    void attachTo (juce::RangedAudioParameter& parameterToUse, juce::StringArray labelsToUse, juce::Array<int> valuesToUse);

    int getSelectedIndex() const noexcept { return selectedIndex; }

    juce::StringArray labels;
    juce::String caption { "CHARACTER" };
    juce::Colour accent { 0xff3fc5c0 };
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::Array<int> values;
    int selectedIndex = 0;
    bool vintage = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentedSelector)
};

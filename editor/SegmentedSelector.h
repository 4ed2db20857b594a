#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/SkinRegistry.h"

// Where a selector's parts sit, in its own coordinates.
struct SelectorGeometry
{
    juce::Rectangle<float> firstLabel;
    juce::Rectangle<float> track;
    juce::Rectangle<float> lastLabel;
    juce::Rectangle<float> middleLabel; // over the track; used with three positions
};

// A switch of two or three positions bound to one parameter: a 42-unit track
// under a caption, the first label to its left, the last to its right and,
// with three positions, the middle one above it. A click on a label or the
// track, or an arrow key, selects a position as one complete host gesture;
// the shown position always comes back from the parameter.
class SegmentedSelector : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    SegmentedSelector() = default;
    ~SegmentedSelector() override;

    // Binds the selector: position i stands for values[i] in the parameter's
    // own units (or for i when the arrays differ in length).
    void attachTo (juce::RangedAudioParameter& parameterToUse, juce::StringArray labelsToUse, juce::Array<int> valuesToUse);

    // First label, gap 5, track, gap 5, last label, centred as one row and
    // measured with the labels' real widths.
    SelectorGeometry toggleGeometry() const;

    // The position a click at `p` selects, or -1 for none: full-height
    // columns below the caption, so every position is easy to hit in the
    // smallest window without anything drawn moving.
    int positionAt (juce::Point<float> p) const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    // The focus outline comes and goes with the focus.
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    bool keyPressed (const juce::KeyPress&) override;

    juce::StringArray labels;
    juce::String caption { "CHARACTER" };
    juce::Colour accent { 0xff3fc5c0 };
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::Array<int> values;
    int selectedIndex = 0;
    // The skin whose selector style it is drawn in.
    SkinId skin = SkinId::modern;

private:
    int lastPosition() const noexcept;
    // Sets the parameter to the value of `position` unless it is shown already.
    void select (int position);
    // The caption's font for this context: legible, and clear of the edges.
    juce::Font captionFont (const juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentedSelector)
};

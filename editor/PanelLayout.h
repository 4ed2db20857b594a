#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's rectangles in design units of the 600 x 600 content, shared by
// the editor's layout and the faceplate painter.
namespace PanelLayout
{
inline const juce::Rectangle<int> title { 48, 26, 176, 23 };
inline const juce::Rectangle<int> logo { 48, 13, 80, 13 };
inline const juce::Rectangle<int> oversampling { 224, 8, 100, 44 };
inline const juce::Rectangle<int> character { 326, 8, 84, 44 };
inline const juce::Rectangle<int> skin { 410, 23, 158, 30 };
inline const juce::Rectangle<int> bypass { 526, 92, 52, 140 };
inline const juce::Rectangle<int> scope { 6, 244, 588, 350 };
// The three knobs left to right, each with its name above it.
inline const juce::Rectangle<int> inputKnob { 51, 78, 162, 157 };
inline const juce::Rectangle<int> hysteresisKnob { 210, 78, 162, 157 };
inline const juce::Rectangle<int> outputKnob { 369, 78, 162, 157 };
// A knob's name: 15 units above it, 3 in from each side.
inline juce::Rectangle<int> knobLabel (juce::Rectangle<int> knob)
{
    return { knob.getX() + 3, knob.getY() - 15, knob.getWidth() - 6, 24 };
}
} // namespace PanelLayout

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Layout of the skin switch, shared by both skins: "VINTAGE", a 42 x 14
// track and "MODERN", centred as one row in the switch component.
struct SkinToggleGeometry
{
    juce::Rectangle<float> vintageLabel;
    juce::Rectangle<float> track;
    juce::Rectangle<float> modernLabel;
};

// The font both skins set the switch's captions in.
juce::Font skinToggleFont();

SkinToggleGeometry skinToggleGeometry (const juce::Component& switchComponent);

// Draws "VINTAGE" and "MODERN" at their places beside the track; in a small
// window each may grow outward, away from the track, to the switch's edges.
void drawSkinToggleCaptions (juce::Graphics& g, const juce::Component& switchComponent,
                             juce::Colour vintageColour, juce::Colour modernColour);

#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), controls (p)
{
    addAndMakeVisible (controls);
    setResizable (true, true);
    setSize (600, 600);
}

void PluginEditor::resized()
{
    controls.setBounds (getLocalBounds());
}

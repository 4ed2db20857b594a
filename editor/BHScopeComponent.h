#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

// Placeholder for the B-H loop scope: takes its place in the editor's layout
// and draws nothing yet.
class BHScopeComponent : public juce::Component
{
public:
    explicit BHScopeComponent (PluginProcessor&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BHScopeComponent)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keyboard focus confined to the descendants of one layer (a card laid over
// the whole editor): Tab and Shift+Tab cycle through the layer's focusable
// components only, and a component that looks for a default to focus finds
// one inside the layer or none at all, never one beneath it.
class LayerFocusTraverser final : public juce::ComponentTraverser
{
public:
    explicit LayerFocusTraverser (juce::Component& layerToKeep) : layer (layerToKeep) {}

    juce::Component* getDefaultComponent (juce::Component*) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component*) override;

private:
    // The focusable component `step` places after `current` in the layer's
    // order, or null past either end (the caller then wraps around).
    juce::Component* neighbour (juce::Component* current, int step);

    juce::Component& layer;
};

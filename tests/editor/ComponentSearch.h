#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The first component below `parent`, depth first, whose component ID is `id`.
inline juce::Component* findComponentWithId (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findComponentWithId (*child, id))
            return found;
    }
    return nullptr;
}

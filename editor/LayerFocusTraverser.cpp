/*
 * Every query is answered from JUCE's own focus order, taken over the layer instead of the
 * component passed in, and a step is a move by one place in that list.
 */
#include "editor/LayerFocusTraverser.h"

#include <algorithm>

std::vector<juce::Component*> LayerFocusTraverser::getAllComponents (juce::Component*)
{
    return juce::KeyboardFocusTraverser().getAllComponents (&layer);
}

juce::Component* LayerFocusTraverser::getDefaultComponent (juce::Component*)
{
    const auto all = getAllComponents (nullptr);
    return all.empty() ? nullptr : all.front();
}

juce::Component* LayerFocusTraverser::getNextComponent (juce::Component* current)
{
    return neighbour (current, 1);
}

juce::Component* LayerFocusTraverser::getPreviousComponent (juce::Component* current)
{
    return neighbour (current, -1);
}

juce::Component* LayerFocusTraverser::neighbour (juce::Component* current, int step)
{
    const auto all = getAllComponents (nullptr);
    const auto at = std::find (all.begin(), all.end(), current);

    // From beneath the layer, the way in is its first or last stop.
    if (at == all.end())
        return all.empty() ? nullptr : (step > 0 ? all.front() : all.back());

    // With three stops, stepping on from index 2 gives 3 and stepping back from 0 gives -1; both
    // yield null. The index stays signed so that -1 can be tested.
    const auto index = std::distance (all.begin(), at) + step;
    return index >= 0 && index < static_cast<std::ptrdiff_t> (all.size()) ? all[static_cast<size_t> (index)] : nullptr;
}

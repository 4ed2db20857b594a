#include "lookandfeel/GridPhase.h"

#include <cmath>

juce::Point<float> gridPhase (const juce::Component& component, float scale)
{
    const auto* window = component.getTopLevelComponent();
    const auto origin = window->getLocalPoint (&component, juce::Point<float>());
    const float units = window->getLocalPoint (&component, juce::Point<float> (1.0f, 0.0f)).getDistanceFrom (origin);
    if (units <= 0.0f)
        return {};
    // Window units to physical pixels: what the component's own units
    // scale by in the window is not the display's.
    const auto physical = origin * (scale / units);
    return { physical.x - std::floor (physical.x), physical.y - std::floor (physical.y) };
}

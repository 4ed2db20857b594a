// A state block from a damaged or hostile project: loading must never crash,
// hang or let a value out of range, and what the next save writes must load
// back to the same parameters.
#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

namespace
{
juce::StringArray shownValues (PluginProcessor& processor)
{
    juce::StringArray values;
    for (auto* p : processor.getParameters())
    {
        const float v = p->getValue();
        if (! (v >= 0.0f && v <= 1.0f))
            __builtin_trap();
        values.add (p->getCurrentValueAsText());
    }
    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::ScopedJuceInitialiser_GUI juce;
    static PluginProcessor loaded, reloaded;

    loaded.setStateInformation (data, (int) std::min<size_t> (size, (size_t) std::numeric_limits<int>::max()));
    const auto values = shownValues (loaded);

    juce::MemoryBlock saved;
    loaded.getStateInformation (saved);
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    if (shownValues (reloaded) != values)
        __builtin_trap();
    return 0;
}

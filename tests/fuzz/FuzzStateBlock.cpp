// A state block from a damaged or hostile project: loading must never crash,
// hang or let a value out of range, and what the next save writes must pass
// the reader and load back to the same parameters.
#include "plugin/PluginProcessor.h"
#include "plugin/StateBlockReader.h"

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
    // Set up once and never torn down: libFuzzer ends the process with exit(),
    // and JUCE must not shut down under objects that still use it.
    [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto& loaded = *new PluginProcessor();
    static auto& reloaded = *new PluginProcessor();

    loaded.setStateInformation (data, (int) std::min<size_t> (size, (size_t) std::numeric_limits<int>::max()));
    const auto values = shownValues (loaded);

    juce::MemoryBlock saved;
    loaded.getStateInformation (saved);
    if (readStateBlock (saved.getData(), saved.getSize()) == nullptr)
        __builtin_trap();
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    if (shownValues (reloaded) != values)
        __builtin_trap();
    return 0;
}

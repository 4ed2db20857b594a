// The plug-in's entry points that need the editor: JUCE's wrappers create the
// processor here, and the processor asks here for its window.
#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

juce::AudioProcessorEditor* createPluginEditor (PluginProcessor& processor)
{
    return new PluginEditor (processor);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor (createPluginEditor);
}

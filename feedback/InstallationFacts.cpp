/*
 * Gathers build constants and JUCE's runtime answers into one InstallationFacts.
 */
#include "feedback/InstallationFacts.h"

namespace beta
{
InstallationFacts installationFacts (juce::AudioProcessor::WrapperType wrapperType)
{
    // Filled by position: all five are strings, so a swap would still compile.
    return { JucePlugin_Name,
             JucePlugin_VersionString,
             juce::AudioProcessor::getWrapperTypeDescription (wrapperType),
             juce::PluginHostType().getHostDescription(),
             juce::SystemStats::getOperatingSystemName() };
}
} // namespace beta

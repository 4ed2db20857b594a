#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace beta
{
// The facts about this installation that travel with every feedback message.
struct InstallationFacts
{
    juce::String plugin;  // the plug-in's name
    juce::String version; // the plug-in's version
    juce::String format;  // the plug-in format as JUCE names it
    juce::String host;    // the host's name, "Unknown" when JUCE does not recognise it
    juce::String os;      // the operating system's name and version
};

InstallationFacts installationFacts (juce::AudioProcessor::WrapperType wrapperType);
} // namespace beta

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The six host parameters, in the order hosts list them.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

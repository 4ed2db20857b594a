#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The host parameters of the table (ParameterTable.h), in its order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

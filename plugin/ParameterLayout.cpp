#include "plugin/ParameterLayout.h"
#include "plugin/ParamIDs.h"

#include "dsp/Characters.h"

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace corvane;
    const auto gainRange = juce::NormalisableRange<float> (-40.0f, 20.0f, 0.1f);
    const auto dbAttributes = juce::AudioParameterFloatAttributes().withLabel ("dB");

    juce::StringArray characterChoices;
    for (const auto& character : characters)
        characterChoices.add (juce::String (character.choiceName.data(), character.choiceName.size()));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParamID::InputGain, 1 },
                                                             "Input Gain", gainRange, 0.0f, dbAttributes));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParamID::OutputGain, 1 },
                                                             "Output Gain", gainRange, 0.0f, dbAttributes));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParamID::Hysteresis, 1 },
                                                             "Hysteresis",
                                                             juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f),
                                                             0.0f,
                                                             juce::AudioParameterFloatAttributes().withLabel ("%")));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParamID::Preset, 1 },
                                                              "Character",
                                                              characterChoices,
                                                              0));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParamID::Bypass, 1 },
                                                            "Bypass", false));
    // Switching the oversampling changes the latency, which hosts cannot follow
    // under automation; hence not automatable.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParamID::Oversampling, 1 },
                                                              "Oversampling",
                                                              juce::StringArray { "4x", "Off" },
                                                              0,
                                                              juce::AudioParameterChoiceAttributes().withAutomatable (false)));
    return layout;
}

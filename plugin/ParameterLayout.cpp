/*
 * Turns each row of the compile-time table into the JUCE parameter class for its kind; the
 * processor's constructor hands the resulting layout to its value tree state.
 */
#include "plugin/ParameterLayout.h"
#include "plugin/ParamIDs.h"

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace corvane;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& p : parameters)
    {
        const juce::ParameterID id { toJuceString (p.id), 1 };
        const auto name = toJuceString (p.name);
        switch (p.kind)
        {
            case ParameterKind::number:
                // For the gains, -40 to 20 in steps of 0.1 gives 601 positions.
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    id, name, juce::NormalisableRange<float> (p.minimum, p.maximum, p.step), p.defaultValue,
                    juce::AudioParameterFloatAttributes().withLabel (toJuceString (p.unit)).withAutomatable (p.automatable)));
                break;
            case ParameterKind::choice:
            {
                juce::StringArray choices;
                for (const auto choice : p.choices)
                    choices.add (toJuceString (choice));
                // The default is an index held as a float, so 0.0f selects the first name. The
                // table's range is not passed on, because JUCE derives it from the number of
                // choices.
                layout.add (std::make_unique<juce::AudioParameterChoice> (
                    id, name, choices, static_cast<int> (p.defaultValue),
                    juce::AudioParameterChoiceAttributes().withLabel (toJuceString (p.unit)).withAutomatable (p.automatable)));
                break;
            }
            case ParameterKind::toggle:
                // A toggle's default is a float in the table; 0.5 and above means on, the
                // threshold bypassParameterOn also uses.
                layout.add (std::make_unique<juce::AudioParameterBool> (
                    id, name, p.defaultValue >= 0.5f,
                    juce::AudioParameterBoolAttributes().withLabel (toJuceString (p.unit)).withAutomatable (p.automatable)));
                break;
        }
    }
    return layout;
}

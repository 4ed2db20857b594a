#include "plugin/LoadedState.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
// The parameters the layout made, in its order: what a state can restore.
juce::StringArray knownParameterIds (const juce::AudioProcessorValueTreeState& apvts)
{
    juce::StringArray ids;
    for (const auto* parameter : apvts.processor.getParameters())
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
            ids.add (withId->paramID);
    return ids;
}

bool isParamFor (const juce::ValueTree& child, const juce::String& id)
{
    return child.hasType ("PARAM") && child.getProperty ("id").toString() == id;
}

// The value the parameter takes for a stored number, in its own units.
float effectiveValue (const juce::RangedAudioParameter& parameter, double stored)
{
    const auto& range = parameter.getNormalisableRange();
    const auto clamped = std::clamp (stored, (double) range.start, (double) range.end);
    return range.snapToLegalValue ((float) clamped);
}

// Leaves one "PARAM" for `id` where its first entry was (or at the end).
void settleParameter (juce::ValueTree& tree, const juce::String& id, const juce::AudioProcessorValueTreeState& apvts)
{
    const auto* parameter = apvts.getParameter (id);
    std::optional<float> value;
    int firstIndex = -1;
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto child = tree.getChild (i);
        if (! isParamFor (child, id))
            continue;
        if (firstIndex < 0)
            firstIndex = i;
        if (! value)
            if (const auto stored = parseStateNumber (child.getProperty ("value").toString()))
                value = effectiveValue (*parameter, *stored);
    }
    for (int i = tree.getNumChildren(); --i >= std::max (firstIndex, 0);)
        if (isParamFor (tree.getChild (i), id))
            tree.removeChild (i, nullptr);

    juce::ValueTree param ("PARAM");
    param.setProperty ("id", id, nullptr);
    param.setProperty ("value", value ? *value : apvts.getRawParameterValue (id)->load(), nullptr);
    tree.addChild (param, firstIndex, nullptr);
}

void removeEvery (juce::ValueTree& tree, const juce::Identifier& property)
{
    while (tree.hasProperty (property))
        tree.removeProperty (property, nullptr);
}
} // namespace

LoadedState readLoadedState (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& apvts)
{
    LoadedState loaded;
    // Like atoi: leading decimal digits, 0 when absent or not numeric.
    loaded.storedVersion = root.getStringAttribute (kStateVersionAttr).getIntValue();
    loaded.tree = juce::ValueTree::fromXml (root);
    loaded.future = juce::ValueTree ("FUTURE_PARAMS");

    const auto knownIds = knownParameterIds (apvts);
    auto& tree = loaded.tree;
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        const bool known = knownIds.contains (child.getProperty ("id").toString());
        if (child.hasType ("PARAM") && ! known)
        {
            if (loaded.storedVersion > 1)
                loaded.future.addChild (child.createCopy(), 0, nullptr);
            tree.removeChild (i, nullptr);
        }
        else if (! child.hasType ("PARAM") && known)
        {
            // JUCE binds a parameter to the first child holding its id,
            // whatever the element is called: only the settled PARAM may.
            tree.removeChild (i, nullptr);
        }
    }
    for (const auto& id : knownIds)
        settleParameter (tree, id, apvts);

    removeEvery (tree, kStateVersionAttr);
    removeEvery (tree, kPluginVersionAttr);
    removeEvery (tree, kWriterStateVersionAttr);
    return loaded;
}

std::optional<double> parseStateNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    const char* first = trimmed.data();
    const char* const last = first + trimmed.size();
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    double value = 0.0;
    // from_chars: locale-independent, no hex without asking, no trailing junk.
    const auto [end, error] = std::from_chars (first, last, value);
    if (error != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// The state block hosts keep in their projects: JUCE's binary XML wrapper
// around the parameter tree, with version attributes, and parameters of newer
// builds carried through unchanged so a round trip through this build loses
// nothing.
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
const juce::Identifier kStateVersionAttr { "stateVersion" };
const juce::Identifier kPluginVersionAttr { "pluginVersion" };
const juce::Identifier kWriterStateVersionAttr { "writerStateVersion" };

constexpr int ownStateVersion = 1;

const std::array<const juce::String*, 6>& knownParameterIds()
{
    using namespace corvane::ParamID;
    static const std::array<const juce::String*, 6> ids { &InputGain, &OutputGain, &Preset, &Crossover, &Bypass, &Oversampling };
    return ids;
}

bool isKnownParameterId (const juce::String& id)
{
    const auto& ids = knownParameterIds();
    return std::any_of (ids.begin(), ids.end(), [&] (const auto* known) { return id == *known; });
}

bool hasFiniteValue (const juce::ValueTree& param)
{
    const auto& value = param.getProperty ("value");
    return ! value.isVoid() && std::isfinite (static_cast<double> (value));
}

juce::ValueTree findParam (const juce::ValueTree& tree, const juce::String& id)
{
    for (auto child : tree)
        if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id)
            return child;
    return {};
}
} // namespace

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto tree = apvts.copyState(); // flushes the current values first
    auto xml = tree.createXml();
    if (xml == nullptr)
        return;

    int version = ownStateVersion;
    {
        const juce::ScopedLock lock (stateLock);
        if (futureStateVersion >= 2)
        {
            for (const auto& carried : futureParams)
                if (auto carriedXml = carried.createXml())
                    xml->addChildElement (carriedXml.release());
            xml->setAttribute (kWriterStateVersionAttr, juce::String (ownStateVersion));
            version = futureStateVersion;
        }
    }
    xml->setAttribute (kStateVersionAttr, juce::String (version));
    xml->setAttribute (kPluginVersionAttr, "1.0.0");

    destData.reset();
    copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    // Like atoi: leading decimal digits, 0 when absent or not numeric.
    const int stored = xml->getStringAttribute (kStateVersionAttr).getIntValue();
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    juce::ValueTree future ("FUTURE_PARAMS");
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (! child.hasType ("PARAM"))
            continue;
        if (! isKnownParameterId (child.getProperty ("id").toString()))
        {
            if (stored > 1)
                future.addChild (child.createCopy(), 0, nullptr);
            tree.removeChild (i, nullptr);
        }
    }

    // A parameter the block leaves out, or stores as something other than a
    // finite number, keeps its current value (the value tree state alone would
    // reset a missing one to its default, and pass NaN on to the host).
    for (const auto* id : knownParameterIds())
    {
        const float current = apvts.getRawParameterValue (*id)->load();
        if (auto param = findParam (tree, *id); param.isValid())
        {
            if (! hasFiniteValue (param))
                param.setProperty ("value", current, nullptr);
        }
        else
        {
            juce::ValueTree fresh ("PARAM");
            fresh.setProperty ("id", *id, nullptr);
            fresh.setProperty ("value", current, nullptr);
            tree.appendChild (fresh, nullptr);
        }
    }

    tree.removeProperty (kStateVersionAttr, nullptr);
    tree.removeProperty (kPluginVersionAttr, nullptr);
    tree.removeProperty (kWriterStateVersionAttr, nullptr);

    {
        const juce::ScopedLock lock (stateLock);
        futureStateVersion = stored >= 2 ? stored : 0;
        futureParams = future;
    }
    apvts.replaceState (tree);
}

// The state block hosts keep in their projects: JUCE's binary XML wrapper
// around the parameter tree, with version attributes, and parameters of newer
// builds carried through unchanged so a round trip through this build loses
// nothing.
#include "plugin/LoadedState.h"
#include "plugin/PluginProcessor.h"
#include "plugin/StateBlockReader.h"

namespace
{
constexpr int ownStateVersion = 1;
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
    if (sizeInBytes < 0)
        return;
    const auto xml = readStateBlock (data, static_cast<size_t> (sizeInBytes));
    if (xml == nullptr)
        return;
    auto loaded = readLoadedState (*xml, apvts);

    {
        const juce::ScopedLock lock (stateLock);
        futureStateVersion = loaded.storedVersion >= 2 ? loaded.storedVersion : 0;
        futureParams = loaded.future;
    }
    apvts.replaceState (loaded.tree);
}

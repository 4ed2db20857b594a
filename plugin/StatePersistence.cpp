#include "plugin/StatePersistence.h"

#include "plugin/LoadedState.h"
#include "plugin/StateBlockReader.h"

namespace
{
constexpr int ownStateVersion = 1;
// The project's version, as the build gives it to every format; for people
// reading a saved block (the reader ignores it).
constexpr const char* pluginVersion = JucePlugin_VersionString;

void writeBlock (const juce::XmlElement& xml, juce::MemoryBlock& destData)
{
    destData.reset();
    juce::AudioProcessor::copyXmlToBinary (xml, destData);
}

// Whether the block passes the reader's bounded scan, so it loads again.
bool loadsAgain (const juce::MemoryBlock& block)
{
    return block.getSize() > 9 && isBoundedStateXml (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
}

// The state without anything carried: the parameters and the editor's width.
std::unique_ptr<juce::XmlElement> parametersOnly (const juce::XmlElement& full, const juce::AudioProcessorValueTreeState& apvts)
{
    auto xml = std::make_unique<juce::XmlElement> (full.getTagName());
    if (full.hasAttribute ("uiEditorWidth"))
        xml->setAttribute ("uiEditorWidth", full.getIntAttribute ("uiEditorWidth"));
    for (const auto* param : full.getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        if (apvts.getParameter (id) == nullptr)
            continue;
        auto* kept = xml->createNewChildElement ("PARAM");
        kept->setAttribute ("id", id);
        kept->setAttribute ("value", param->getStringAttribute ("value"));
    }
    xml->setAttribute (kStateVersionAttr, juce::String (ownStateVersion));
    xml->setAttribute (kPluginVersionAttr, pluginVersion);
    return xml;
}
} // namespace

void StatePersistence::write (juce::AudioProcessorValueTreeState& apvts, juce::MemoryBlock& destData)
{
    const auto tree = apvts.copyState(); // flushes the current values first
    auto xml = tree.createXml();
    if (xml == nullptr)
        return;

    int version = ownStateVersion;
    {
        const juce::ScopedLock carriedLock (lock);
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
    xml->setAttribute (kPluginVersionAttr, pluginVersion);

    writeBlock (*xml, destData);

    // What a loaded state carries can come out longer than it went in (JUCE
    // writes a tab as "&#9;", a quote as "&quot;"), and settling the
    // parameters can add elements. A block the reader would refuse loses
    // every setting at the next load, so then only the parameters and the
    // width are saved.
    if (! loadsAgain (destData))
        writeBlock (*parametersOnly (*xml, apvts), destData);
}

std::optional<juce::ValueTree> StatePersistence::read (const void* data, int sizeInBytes, const juce::AudioProcessorValueTreeState& apvts)
{
    if (sizeInBytes < 0)
        return std::nullopt;
    const auto xml = readStateBlock (data, static_cast<size_t> (sizeInBytes));
    if (xml == nullptr)
        return std::nullopt;
    auto loaded = readLoadedState (*xml, apvts);

    const juce::ScopedLock carriedLock (lock);
    futureStateVersion = loaded.storedVersion >= 2 ? loaded.storedVersion : 0;
    futureParams = loaded.future;
    return loaded.tree;
}

/*
 * Checks a host's state block in steps: the header first, then a bounded scan of the text, and the
 * XML parser last, so juce::parseXML gets no text that isBoundedStateXml has refused.
 */
#include "plugin/StateBlockReader.h"

#include <algorithm>

std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, size_t sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    // Nine bytes are the header's eight and at least one of text, so sizeInBytes - 8 below cannot
    // wrap around.
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};
    const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4));
    if (length <= 0)
        return {};

    // A length field larger than the data: only the bytes present count.
    const auto* text = static_cast<const char*> (data) + 8;
    // A stated length of 500 in a block of 108 bytes gives 100.
    const auto numBytes = std::min (static_cast<size_t> (length), sizeInBytes - 8);
    if (! isBoundedStateXml (text, numBytes))
        return {};

    auto xml = juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (numBytes)));
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("Parameters"))
        return {};
    return xml;
}

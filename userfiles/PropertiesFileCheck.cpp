#include "userfiles/PropertiesFileCheck.h"

#include "userfiles/BoundedStateXml.h"
#include "userfiles/SettingsFileCheck.h"
#include "userfiles/Utf8Check.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <limits>

namespace
{
// JUCE's PropertiesFile writes its binary layouts after one of these
// (the bytes of a little-endian int).
constexpr std::string_view binaryMagic = "PROP";
constexpr std::string_view compressedMagic = "CPRP";

bool isAsciiWhitespace (char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// JUCE's XML parser gives up at once on text whose first character after
// whitespace is not '<'. Anything else that could be whitespace to it
// (bytes of a non-ASCII character) counts as possibly XML.
bool mayParseAsXml (std::string_view value)
{
    for (const char c : value)
        if (! isAsciiWhitespace (c))
            return c == '<' || static_cast<unsigned char> (c) >= 0x80;
    return false;
}

bool isSafeValue (std::string_view key, std::string_view value)
{
    if (! isValidUtf8 (key) || ! isValidUtf8 (value))
        return false;
    if (mayParseAsXml (value) && ! isBoundedStateXml (value.data(), value.size()))
        return false;
    return key != "filterState" || isBoundedBase64Block (value, maxStateBlockBytes);
}

// count, then count pairs of zero-terminated key and value, as
// PropertiesFile::loadAsBinary reads them: the end of the data ends a string
// and the list. JUCE counts down with `--count >= 0`, so it reads no pair for
// a negative count, but the lowest count overflows there, and wraps round in
// practice: every pair to the end is checked for it.
bool isSafeBinaryProperties (std::string_view data)
{
    if (data.size() < 4)
        return true; // JUCE reads a count of zero
    const auto count = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (data.data()));
    auto remaining = count == std::numeric_limits<juce::int32>::min() ? std::numeric_limits<juce::int64>::max() : static_cast<juce::int64> (count);
    data.remove_prefix (4);

    const auto nextString = [&data] {
        const auto end = data.find ('\0');
        const auto text = data.substr (0, end);
        data.remove_prefix (end == std::string_view::npos ? data.size() : end + 1);
        return text;
    };
    while (--remaining >= 0 && ! data.empty())
    {
        const auto key = nextString();
        const auto value = nextString();
        if (! isSafeValue (key, value))
            return false;
    }
    return true;
}

// Inflated no further than a settings file may be long.
bool isSafeCompressedProperties (std::string_view data)
{
    juce::MemoryInputStream compressed (data.data(), data.size(), false);
    juce::GZIPDecompressorInputStream inflating (compressed);
    juce::MemoryBlock inflated;
    inflated.setSize (maxSettingsBytes + 1);
    size_t got = 0;
    while (got < inflated.getSize())
    {
        const auto n = inflating.read (static_cast<char*> (inflated.getData()) + got, static_cast<int> (inflated.getSize() - got));
        if (n <= 0)
            break;
        got += static_cast<size_t> (n);
    }
    return got <= maxSettingsBytes
        && isSafeBinaryProperties ({ static_cast<const char*> (inflated.getData()), got });
}

// The values as PropertiesFile::loadAsXml takes them: a VALUE's first child
// element as one line of XML, or else its "val" attribute.
bool isSafeXmlProperties (std::string_view text)
{
    if (! isBoundedStateXml (text.data(), text.size()))
        return false;
    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return true; // JUCE reads no values from it
    for (const auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
    {
        const auto* child = entry->getFirstChildElement();
        const auto value = child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                            : entry->getStringAttribute ("val");
        if (! isSafeValue (entry->getStringAttribute ("name").toRawUTF8(), value.toRawUTF8()))
            return false;
    }
    return true;
}
} // namespace

bool isSafePropertiesFile (std::string_view bytes)
{
    const auto magic = bytes.substr (0, 4);
    if (magic == binaryMagic)
        return isSafeBinaryProperties (bytes.substr (4));
    if (magic == compressedMagic)
        return isSafeCompressedProperties (bytes.substr (4));
    return isSafeXmlProperties (bytes);
}

bool isBoundedBase64Block (std::string_view text, size_t maxBytes)
{
    // JUCE reads up to the first zero byte.
    text = text.substr (0, text.find ('\0'));
    const auto dot = text.find ('.');
    if (dot == std::string_view::npos)
        return true;
    if (dot == 0 || dot > 10)
        return false;
    unsigned long long declared = 0;
    for (const char c : text.substr (0, dot))
    {
        if (c < '0' || c > '9')
            return false;
        declared = declared * 10 + static_cast<unsigned long long> (c - '0');
    }
    return declared <= maxBytes && declared <= (text.size() - dot - 1) * 3 / 4;
}

/*
 * Builds XML state texts that a loader has to refuse, and the binary block such a text can travel
 * in. damagedStates() glues most of its texts from a common head, parameter and tail, with
 * repeated() and attributes() supplying the bulk. The texts come back unwrapped, and
 * rawStateBlock() copies one byte for byte, so malformed XML or UTF-8 stays as it is. The helpers
 * share no state and can be called in any order.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// State blocks as hosts and files may hand them over: damaged, truncated or
// hostile. Every one of them must be ignored without a change. Where it can,
// each carries a "PARAM" setting Input Gain to 7 dB, so a block that gets
// through by mistake shows.

// The binary wrapper ("VC2!", length, text, zero byte) around any text,
// without parsing it.
inline juce::MemoryBlock rawStateBlock (const std::string& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // The length counts the text alone, not the header or the closing zero: 10 bytes of text give
    // "10" here and a block of 4 + 4 + 10 + 1 = 19 bytes.
    out.writeInt (static_cast<int> (xml.size()));
    out.write (xml.data(), xml.size());
    out.writeByte (0);
    return block;
}

inline std::string repeated (const std::string& s, size_t times)
{
    std::string result;
    result.reserve (s.size() * times);
    for (size_t i = 0; i < times; ++i)
        result += s;
    return result;
}

// ` a0="" a1="" ...`
inline std::string attributes (int count)
{
    std::string result;
    // Numbered names keep the attributes distinct. XML forbids a repeated name in one tag, so
    // equal names would make the text malformed for a reason other than their number.
    for (int i = 0; i < count; ++i)
        result += " a" + std::to_string (i) + "=\"\"";
    return result;
}

// The text is a std::string because some cases hold bytes that are not UTF-8.
struct DamagedState
{
    const char* name;
    std::string xml;
};

inline std::vector<DamagedState> damagedStates()
{
    // Ends with the '>' of the root's start tag. Cases that add attributes to the root cut that
    // one character off with substr and close the tag again themselves.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Parameters stateVersion=\"1\" pluginVersion=\"1.0.0\">";
    const std::string param = "<PARAM id=\"inputGain\" value=\"7\"/>";
    const std::string tail = "</Parameters>";
    // The counts include what the frame adds: 32 nested <a> inside <Parameters> are 33 open
    // elements, 4095 <b/> plus the root and PARAM are 4097 elements, and 8189 attributes plus two
    // on the root and two on PARAM are 8193. The quoted "/>" and "</a>" are attribute text and
    // close nothing, so a depth count that ignores quotes comes out too low.
    return {
        { "nested 100000 deep", head + param + repeated ("<a>", 100000) + repeated ("</a>", 100000) + tail },
        { "nested 100000 deep, never closed", head + param + repeated ("<a>", 100000) },
        { "nested one level too deep", head + param + repeated ("<a>", 32) + repeated ("</a>", 32) + tail },
        { "nested behind quoted closers", head + param + repeated ("<a x=\"/>\">", 100000) + tail },
        { "nested behind quoted end tags", head + param + repeated ("<a x=\"</a>\">", 100000) + tail },
        { "nested behind entities", head + param + repeated ("&amp;<a>", 40) + repeated ("</a>", 40) + tail },
        { "processing instruction then text", head + "<?pi x?>text" + param + tail },
        { "processing instruction", head + "<?pi x?>" + param + tail },
        { "processing instruction before the root", "<?pi x?>" + head + param + tail },
        { "DTD with an entity", "<!DOCTYPE Parameters [<!ENTITY e '" + param + "'>]>" + head + "&e;" + tail },
        { "unknown entity", head + param + "&e;" + tail },
        { "entity swallowing end tags", head + "&</a></a>;" + repeated ("<a>", 40) + param + repeated ("</a>", 40) + tail },
        { "unknown entity in an attribute", head + "<PARAM id=\"inputGain\" value=\"7&x\"/><b c=\";\"/>" + tail },
        { "too many elements", head + param + repeated ("<b/>", 4095) + tail },
        { "too many attributes", head.substr (0, head.size() - 1) + attributes (8189) + ">" + param + tail },
        { "too many entities", head + "<PARAM id=\"inputGain\" value=\"7\" note=\"" + repeated ("&amp;", 4097) + "\"/>" + tail },
        { "larger than any state", head + param + "<!--" + std::string (1 << 20, ' ') + "-->" + tail },
        { "invalid UTF-8", head.substr (0, head.size() - 1) + " name=\"\xc3\x28\">" + param + tail },
        { "overlong UTF-8", head.substr (0, head.size() - 1) + " name=\"\xc0\xaf\">" + param + tail },
        { "UTF-8 surrogate", head.substr (0, head.size() - 1) + " name=\"\xed\xa0\x80\">" + param + tail },
        { "UTF-8 cut short", head + param + tail + "\xe2\x82" },
        { "markup inside a tag", head + "<PARAM <!-- x --> id=\"inputGain\" value=\"7\"/>" + tail },
        { "unquoted attribute", head + "<PARAM id=inputGain value=\"7\"/>" + tail },
        { "other root", "<Preset>" + param + "</Preset>" },
        { "text only", "inputGain 7" },
    };
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Settings files of the Standalone (JUCE's properties files) whose file as a
// whole looks harmless but whose values JUCE would parse or decode into a
// hang, a stack overflow or an abort at start-up or when it saves. Each must
// be set aside.
namespace testsupport
{
struct DamagedSettings
{
    const char* name;
    std::string bytes;
};

inline std::string repeatedText (const std::string& s, size_t times)
{
    std::string result;
    result.reserve (s.size() * times);
    for (size_t i = 0; i < times; ++i)
        result += s;
    return result;
}

// JUCE's XML layout with one value in a "val" attribute, escaped as JUCE writes it.
inline std::string xmlSettings (const std::string& key, const std::string& escapedValue)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n  <VALUE name=\""
        + key + "\" val=\"" + escapedValue + "\"/>\n</PROPERTIES>\n";
}

// The binary layout with another count (little-endian) before the same pairs.
inline std::string withDeclaredCount (std::string binary, std::uint32_t count)
{
    for (size_t i = 0; i < 4; ++i)
        binary[4 + i] = static_cast<char> ((count >> (8 * i)) & 0xff);
    return binary;
}

// JUCE's binary layout: "PROP", a little-endian count, then zero-terminated
// keys and values.
inline std::string binarySettings (const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string bytes = "PROP" + std::string (4, '\0');
    for (const auto& [key, value] : values)
        bytes += key + '\0' + value + '\0';
    return withDeclaredCount (bytes, static_cast<std::uint32_t> (values.size()));
}

inline std::vector<DamagedSettings> damagedSettings()
{
    const std::string deep = repeatedText ("<a>", 170'000);
    return {
        { "audioSetup nested 170000 deep, escaped", xmlSettings ("audioSetup", repeatedText ("&lt;a>", 170'000)) },
        { "audioSetup with a processing instruction, escaped", xmlSettings ("audioSetup", "&lt;?pi x?&gt;text&lt;DEVICESETUP/&gt;") },
        { "audioSetup with a DTD, escaped", xmlSettings ("audioSetup", "&lt;!DOCTYPE a [&lt;!ENTITY e 'x'&gt;]&gt;&lt;a&gt;&amp;e;&lt;/a&gt;") },
        { "another value nested deep, escaped", xmlSettings ("lastStateFile", repeatedText ("&lt;a>", 170'000)) },
        { "filterState declaring -1 bytes", xmlSettings ("filterState", "-1.AAAA") },
        { "filterState declaring 2 GB", xmlSettings ("filterState", "2000000000.AAAA") },
        { "filterState declaring more than its text", xmlSettings ("filterState", "64.AAAA") },
        { "binary, audioSetup nested 170000 deep", binarySettings ({ { "audioSetup", deep } }) },
        { "binary, a processing instruction", binarySettings ({ { "audioSetup", "<?pi x?>text<DEVICESETUP/>" } }) },
        { "binary, filterState declaring -1 bytes", binarySettings ({ { "filterState", "-1.AAAA" } }) },
        { "binary, a key that is not UTF-8", binarySettings ({ { "caf\xe9", "1" } }) },
        { "binary, a value that is not UTF-8", binarySettings ({ { "lastStateFile", "/home/\x80\x80" } }) },
    };
}
} // namespace testsupport

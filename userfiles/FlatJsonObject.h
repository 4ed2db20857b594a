#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>
#include <vector>

namespace beta
{
// One member of a flat JSON object: a string (decoded), a number (its
// literal, unchanged), a boolean or null.
struct JsonMember
{
    enum class Kind { string, number, boolean, null };

    juce::String key;
    Kind kind = Kind::null;
    juce::String text; // the decoded string, or the number's literal
    bool flag = false; // the boolean

    // The number as a 64-bit integer when its literal is a plain integer
    // that fits; nothing otherwise.
    std::optional<juce::int64> integer() const;
};

// The feedback files are flat JSON objects (strings, numbers, booleans), and
// they are read as input: this reader takes exactly that and nothing it could
// recurse or loop on. It gives the members in file order for strict JSON
// (RFC 8259) in valid UTF-8 holding one object with at most maxJsonMembers
// members whose keys differ and whose values are no arrays or objects, and
// nothing for anything else. JUCE's JSON parser recurses once per nesting
// level and overflows on long integers.
constexpr int maxJsonMembers = 64;
std::optional<std::vector<JsonMember>> parseFlatJsonObject (std::string_view text);

// The member with this key, or null.
const JsonMember* findMember (const std::vector<JsonMember>& members, const juce::String& key);
} // namespace beta

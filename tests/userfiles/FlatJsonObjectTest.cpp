/*
 * Pins down what the parser for one flat JSON object accepts and what it hands back. A text either
 * fails as a whole, with no value returned, or gives its members in the order written, each with a
 * kind and its decoded text or flag. Whether a number is a usable integer is decided later, by
 * integer(), and not by the parser.
 */
#include "userfiles/FlatJsonObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using beta::JsonMember;
using beta::parseFlatJsonObject;

struct Refused
{
    const char* name;
    // A std::string rather than a plain pointer, because one row holds a zero byte, which would
    // otherwise end the text early, and others are built at run time.
    std::string text;
};

TEST (FlatJsonObject, RefusesAnythingButOneFlatObjectOfStrictJson)
{
    const Refused table[] {
        { "empty", "" },
        { "array", "[]" },
        { "string", "\"text\"" },
        { "nested object", R"({"a": {"b": 1}})" },
        { "nested array", R"({"a": [1]})" },
        { "deep nesting", "{\"a\": " + std::string (100'000, '[') + std::string (100'000, ']') + "}" },
        { "cut short", R"({"a": "b)" },
        { "no closing brace", R"({"a": 1)" },
        { "trailing text", R"({"a": 1} x)" },
        { "second object", R"({"a": 1}{"b": 2})" },
        { "trailing comma", R"({"a": 1,})" },
        { "duplicate key", R"({"a": 1, "a": 2})" },
        { "single quotes", R"({'a': 1})" },
        { "bare word", R"({"a": yes})" },
        { "leading zero", R"({"a": 01})" },
        { "plus sign", R"({"a": +1})" },
        { "bare fraction", R"({"a": .5})" },
        { "exponent without digits", R"({"a": 1e})" },
        { "hexadecimal", R"({"a": 0x10})" },
        { "raw control character", "{\"a\": \"x\ty\"}" },
        { "unknown escape", R"({"a": "\q"})" },
        { "short unicode escape", R"({"a": "\u12"})" },
        { "lone high surrogate", R"({"a": "\ud800"})" },
        { "lone low surrogate", R"({"a": "\udc00x"})" },
        { "invalid UTF-8", "{\"a\": \"\xc3\x28\"}" },
        { "overlong UTF-8", "{\"a\": \"\xc0\xaf\"}" },
        { "zero byte", std::string ("{\"a\": 1}\0", 9) },
        { "too many members", [] {
              // Counting up to and including the limit gives one member too many. The keys k0, k1
              // and so on all differ, so the row cannot fail as a duplicate instead.
              std::string many = "{";
              for (int i = 0; i <= beta::maxJsonMembers; ++i)
                  many += (i > 0 ? ", \"k" : "\"k") + std::to_string (i) + "\": 1";
              return many + "}";
          }() },
    };
    for (const auto& row : table)
        EXPECT_FALSE (parseFlatJsonObject (row.text).has_value()) << row.name;
}

TEST (FlatJsonObject, ReadsMembersInOrderWithStringsDecoded)
{
    // The escapes d83d and de00 are a surrogate pair for the single character 1F600, which comes
    // out as the four bytes F0 9F 98 80.
    const auto members = parseFlatJsonObject (
        " {\r\n \"s\": \"caf\xc3\xa9 \\\"q\\\" \\\\ \\/ \\b\\f\\n\\r\\t \\u00e9 \\ud83d\\ude00\",\n"
        " \"n\": -12.5e+3, \"i\": 1700000000123, \"t\": true, \"f\": false, \"z\": null } \n");
    ASSERT_TRUE (members.has_value());
    ASSERT_EQ (members->size(), 6u);

    const auto& s = (*members)[0];
    EXPECT_EQ (s.key, "s");
    EXPECT_EQ (s.kind, JsonMember::Kind::string);
    EXPECT_EQ (s.text, juce::String::fromUTF8 ("caf\xc3\xa9 \"q\" \\ / \b\f\n\r\t \xc3\xa9 \xf0\x9f\x98\x80"));
    EXPECT_EQ ((*members)[1].kind, JsonMember::Kind::number);
    // A number keeps its text as written, with nothing rounded or normalised.
    EXPECT_EQ ((*members)[1].text, "-12.5e+3");
    EXPECT_EQ ((*members)[2].integer(), 1'700'000'000'123);
    EXPECT_TRUE ((*members)[3].flag);
    EXPECT_EQ ((*members)[3].kind, JsonMember::Kind::boolean);
    EXPECT_FALSE ((*members)[4].flag);
    EXPECT_EQ ((*members)[5].kind, JsonMember::Kind::null);
    // The result points into the parsed list and is no copy, so it is valid only as long as the
    // list is.
    EXPECT_EQ (beta::findMember (*members, "t"), &(*members)[3]);
    EXPECT_EQ (beta::findMember (*members, "missing"), nullptr);
    EXPECT_TRUE (parseFlatJsonObject ("{}").has_value());
}

// Only a plain integer that fits is one: no rounding, no overflow.
TEST (FlatJsonObject, IntegersAreExactOrNothing)
{
    // The lowest value fits although its digits without the sign do not. 1.0 and 1e3 are whole in
    // value but not written as plain integers.
    const std::pair<const char*, std::optional<juce::int64>> table[] {
        { "0", 0 },
        { "-9223372036854775808", std::numeric_limits<juce::int64>::min() },
        { "9223372036854775807", std::numeric_limits<juce::int64>::max() },
        { "9223372036854775808", std::nullopt },
        { "100000000000000000000000000000000000000000", std::nullopt },
        { "1.0", std::nullopt },
        { "1e3", std::nullopt },
    };
    for (const auto& [literal, expected] : table)
    {
        const auto members = parseFlatJsonObject (std::string ("{\"n\": ") + literal + "}");
        // Even the literals with no integer value must parse, so the refusal comes from integer().
        ASSERT_TRUE (members.has_value()) << literal;
        EXPECT_EQ (members->front().integer(), expected) << literal;
    }
}
} // namespace
